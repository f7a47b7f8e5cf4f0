#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** For a window whose width never changes: where the window manager has maximised it in
    width too, that part is taken back, so the window keeps its place at the full height
    instead of becoming a strip at the screen's left edge. Some window managers (openbox)
    offer a maximise whatever the window asks. Nothing on Windows, where a window without
    a maximise box is not maximised by the user.
*/
void keepMaximiseToHeight (juce::ComponentPeer& peer);
