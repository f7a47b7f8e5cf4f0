#pragma once

#include "network/FirewallCheck.h"
#include "network/HotspotBackend.h"
#include "network/MobileHotspot.h"

#include <juce_core/juce_core.h>

/** What the bridge knows now, as plain facts for whoever shows it (BridgeEngine keeps it
    and tells its listeners when it changes). Words are the window's to choose.
*/
struct BridgeState
{
    using FirewallFindings = FirewallCheck::Findings;

    enum class HotspotActivity { reading, switching, idle };

    /** The port the receiver is bound to, or -1 when it is bound to none. */
    int listeningPort = -1;
    /** The port last asked for (the settings file's, the user's, or the default). */
    int requestedPort = -1;
    /** The machine's IPv4 addresses other than 127.0.0.1, joined with CR LF. */
    juce::String localAddressesText;
    /** Whether the discovery port is held, so the headset's search finds this computer. */
    bool discoveryBound = false;
    /** The computer's name as the headset's search shows it. */
    juce::String computerName;
    /** What the last firewall check found (none where there is no check). */
    FirewallFindings firewall;

    /** Which system the hotspot is switched through. */
    HotspotBackend hotspotBackend = getPlatformHotspotBackend();
    bool hotspotOn = false;
    HotspotActivity hotspotActivity = HotspotActivity::reading;
    /** The network the headset should join, and its password where the system told it;
        empty while being looked up or unknown.
    */
    juce::String networkName, networkPassword;

    /** Bound, with an address the headset can send to. */
    bool isListening() const noexcept   { return listeningPort != -1 && localAddressesText.isNotEmpty(); }
    /** Listening, and the headset can find it. */
    bool isReachable() const noexcept   { return isListening() && discoveryBound; }
    /** Bound, but to a port the system picked because the one asked for was taken. */
    bool isOnFallbackPort() const noexcept   { return listeningPort != -1 && listeningPort != requestedPort; }
    /** The port as it is saved: the one asked for, so a port taken today is tried again
        at the next start rather than a picked one kept for good.
    */
    juce::String getPortText() const    { return juce::String (requestedPort); }
};
