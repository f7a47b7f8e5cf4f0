// Finds the tray by asking the X server who owns its selection. The define must precede the JUCE
// header, which then exposes the X11 wrappers used here.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "ui/SystemTray.h"

#include <juce_gui_basics/juce_gui_basics.h>

bool isSystemTrayAvailable()
{
    // The selection the tray icon docks through (the XEmbed system tray protocol).
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return false;

    auto& x = *juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto screen = x.xScreenNumberOfScreen (x.xDefaultScreenOfDisplay (display));
    // Each screen has its own selection: screen 0 gives _NET_SYSTEM_TRAY_S0. False creates the
    // atom if no program has yet.
    const auto selection = x.xInternAtom (display, ("_NET_SYSTEM_TRAY_S" + juce::String (screen)).toRawUTF8(), False);
    return x.xGetSelectionOwner (display, selection) != None;
}

bool systemTrayShowsBalloons()
{
    return false;
}

void placeTrayIconWindow (juce::Component&)
{
}
