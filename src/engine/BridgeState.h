#pragma once

#include "network/FirewallCheck.h"
#include "network/HotspotBackend.h"
#include "network/MobileHotspot.h"

#include <juce_core/juce_core.h>

#include <map>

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

    //==============================================================================
    // What the bridge saw of the headset. The times are Time::getMillisecondCounter's,
    // which never jumps with the clock; 0 is never.

    /** The last searcher the discovery responder answered, and when. */
    juce::IPAddress lastSearcher;
    juce::uint32 lastSearchMs = 0;
    /** Where the last OSC datagram came from, and when; the wall clock then too, to say
        when that was.
    */
    juce::IPAddress lastSender;
    juce::uint32 lastMessageMs = 0;
    juce::Time lastMessageTime;
    /** Each sender of OSC seen, with the time of its last datagram; at most maxSenders. */
    std::map<juce::IPAddress, juce::uint32> senders;
    /** OSC datagrams seen so far (a flood skips some: they are not counted). */
    juce::uint32 numMessages = 0;
    /** When the last datagram came that held notes or control changes. */
    juce::uint32 lastMidiMs = 0;
    /** OSC came from another computer on this network since it was joined: whatever
        the firewall check found, the headset's messages are not blocked.
    */
    bool messagesFromTheNetwork = false;

    static constexpr int maxSenders = 4096;
    /** How long after its last datagram a sender still counts as sending. */
    static constexpr juce::uint32 sendingWindowMs = 10000;

    /** Whether something happened within windowMs before nowMs (wrap-around safe). */
    static bool isWithin (juce::uint32 atMs, juce::uint32 nowMs, juce::uint32 windowMs) noexcept
    {
        return atMs != 0 && nowMs - atMs < windowMs;
    }

    /** How many senders sent within windowMs before nowMs. */
    int countSendersWithin (juce::uint32 nowMs, juce::uint32 windowMs) const
    {
        int count = 0;

        for (const auto& sender : senders)
            if (isWithin (sender.second, nowMs, windowMs))
                ++count;

        return count;
    }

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
