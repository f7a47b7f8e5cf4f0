#pragma once

#include <juce_core/juce_core.h>

/** What nmcli tells about the Wi-Fi connections NetworkManager has active. */
constexpr int maxWifiConnectionsRead = 4;

struct ActiveWifiConnection
{
    juce::String name;    // the connection's name, to address it with "id"
    juce::String mode;    // "infrastructure", "ap", "adhoc", ...
    juce::String ssid;
};

/** The active Wi-Fi connections in nmcli's order, the first maxWifiConnectionsRead of
    them at most (each costs one more nmcli run). Returns the listing's exit code: 0 when
    nmcli answered, CommandResult::failedToStart when there is no nmcli to run.
*/
int listActiveWifiConnections (juce::Array<ActiveWifiConnection>& connections);

/** The first connection that runs as an access point (a hotspot), or the first that does
    not (the Wi-Fi network this computer has joined); null if there is none.
*/
const ActiveWifiConnection* findWifiConnection (const juce::Array<ActiveWifiConnection>& connections, bool accessPoint);

/** The password of a Wi-Fi connection NetworkManager keeps (a hotspot's, which it made
    up itself), or empty when there is none or it may not be read.
*/
juce::String readWifiPassword (const juce::String& connectionName);

/** Undoes nmcli's terse-mode escaping of ':' and '\'. */
juce::String unescapeNmcliField (const juce::String& field);
