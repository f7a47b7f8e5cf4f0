#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Shows a box with the options' title, message, icon and buttons without waiting for it
    (the system's own task dialog on Windows; on Linux, which has none, a window of the
    program's look with the window manager's title bar). onClosed, if given, gets the
    index of the button clicked, in the order the options name them, or -1 when the box
    was closed any other way (its close button, Escape).
*/
void showMessageBox (const juce::MessageBoxOptions& options, std::function<void (int buttonIndex)> onClosed = {});
