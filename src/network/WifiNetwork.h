#pragma once

#include "network/HotspotBackend.h"

#include <juce_core/juce_core.h>

/** The netsh command, run through PowerShell, that lists the wireless interfaces. */
extern const char* const wifiInterfacesCommand;

/** The network name in a `netsh wlan show interfaces` listing: the value of the first
    line labelled exactly "SSID" (the one label netsh does not translate, and the name
    the headset lists), else of the first labelled "Profile" (English Windows only);
    empty if there is neither.
*/
juce::String findWifiNetworkName (const juce::String& netshListing);

/** The name of the Wi-Fi network this computer is connected to, or empty. */
juce::String getWifiProfileName (HotspotBackend backend = getPlatformHotspotBackend());

/** What one look at the system tells: whether the hotspot runs, and the network the
    headset should join.
*/
struct NetworkSnapshot
{
    bool hotspotOn = false;
    juce::String networkName;
    juce::String networkPassword;   // the hotspot's, where the system tells it
};

/** Whether the hotspot runs, and the network the headset should join: the hotspot's
    while it runs (empty if its name cannot be read), otherwise the Wi-Fi network this
    computer is on (empty if none). Two tool runs on Windows; with NetworkManager one
    listing and a few follow-ups. Blocks while the tools run.
*/
NetworkSnapshot readNetworkSnapshot (HotspotBackend backend = getPlatformHotspotBackend());
