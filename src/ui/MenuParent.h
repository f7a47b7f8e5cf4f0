#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Where a menu opened from one of the program's windows is drawn: null for a window of
    its own on the desktop (the framework's default), or the component to draw it in.

    On X11 the framework closes every open menu whenever the window manager says the
    window it belongs to was configured, taking that for a drag of the title bar. It says
    so often when nobody moved anything: after three seconds without a repaint the
    framework drops the window's drawing image, and the next repaint (the menu bar's own
    highlight, at the click that opens a menu) makes a new one and sends the window's
    unchanged bounds again, which the window manager answers with a configure notice. The
    first click after a pause then opened a menu that closed at once. A menu drawn inside
    the window is no separate window, and a notice about the window leaves it open.
    Menus with no component to belong to (the notification-area icon's) stay windows of
    their own.

    On Windows nothing closes a menu that way: menus stay windows of their own.
*/
juce::Component* menuParentFor (const juce::PopupMenu::Options& options);
