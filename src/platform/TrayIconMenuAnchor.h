#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** While a menu of the tray icon is up, the framework closes it at once unless one of the
    program's windows has the keyboard focus, and an icon of the system's tray (Linux) is
    not one of them: this window, 1 pixel off every display, takes the focus for as long
    as it exists.
*/
class TrayIconMenuAnchor : public juce::Component
{
public:
    TrayIconMenuAnchor();

private:
    JUCE_DECLARE_NON_COPYABLE (TrayIconMenuAnchor)
};
