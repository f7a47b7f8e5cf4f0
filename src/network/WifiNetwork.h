#pragma once

#include "network/HotspotBackend.h"

#include <juce_core/juce_core.h>

/** The netsh pipeline that prints the profile of the first wireless interface listed. */
extern const char* const wifiProfileNameCommand;

/** The name of the Wi-Fi network this computer is connected to, or empty. */
juce::String getWifiProfileName (HotspotBackend backend = getPlatformHotspotBackend());

/** The network the headset should join: the hotspot's while it runs (empty if its name
    cannot be read), otherwise the Wi-Fi network this computer is on.
*/
juce::String getNetworkNameForHeadset (HotspotBackend backend = getPlatformHotspotBackend());
