#include "network/WifiNetwork.h"

#include "network/CommandRunner.h"
#include "network/MobileHotspot.h"
#include "network/NetworkManagerCli.h"

const char* const wifiProfileNameCommand =
    "netsh wlan show int | Select-String -Pattern \"^\\s*Profile\\s*:\\s*(.*)$\" | "
    "ForEach-Object { $_.Matches[0].Groups[1].Value } | Select-Object -First 1";

juce::String getWifiProfileName (HotspotBackend backend)
{
    if (backend == HotspotBackend::windowsPowerShell)
    {
        const auto result = runPowerShellCommand (wifiProfileNameCommand);
        return result.exitCode == 0 ? result.output : juce::String();
    }

    juce::Array<ActiveWifiConnection> connections;
    listActiveWifiConnections (connections);

    for (const auto& connection : connections)
        if (connection.mode != "ap")
            return connection.ssid;

    return {};
}

juce::String getNetworkNameForHeadset (HotspotBackend backend)
{
    if (backend == HotspotBackend::windowsPowerShell)
        return isMobileHotspotOn (backend) ? getMobileHotspotSsid (backend)
                                           : getWifiProfileName (backend);

    // One listing answers both questions; each nmcli run blocks the message thread.
    juce::Array<ActiveWifiConnection> connections;
    listActiveWifiConnections (connections);

    for (const auto& connection : connections)
        if (connection.mode == "ap")
            return connection.ssid;

    for (const auto& connection : connections)
        if (connection.mode != "ap")
            return connection.ssid;

    return {};
}
