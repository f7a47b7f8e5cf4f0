#pragma once

#include <juce_core/juce_core.h>

/** How the hotspot and the Wi-Fi network names are reached: the Windows Mobile Hotspot
    through PowerShell scripts, or NetworkManager through nmcli (Linux). The program
    uses the one of its platform; tests drive either with fake executables.
*/
enum class HotspotBackend
{
    windowsPowerShell,
    networkManager
};

/** The backend of the platform the program was built for. */
HotspotBackend getPlatformHotspotBackend();
