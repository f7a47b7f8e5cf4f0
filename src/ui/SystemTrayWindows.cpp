#include "ui/SystemTray.h"

#include <juce_gui_basics/juce_gui_basics.h>

bool isSystemTrayAvailable()
{
    return true;
}

bool systemTrayShowsBalloons()
{
    return true;
}

void placeTrayIconWindow (juce::Component& trayIcon)
{
    // Far left and up of any display arrangement Windows allows.
    trayIcon.setTopLeftPosition (-32000, -32000);
}
