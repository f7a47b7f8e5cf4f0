#include "network/WifiNetwork.h"

#include "platform/CommandRunner.h"
#include "network/MobileHotspot.h"
#include "network/NetworkManagerCli.h"

const char* const wifiInterfacesCommand = "netsh wlan show interfaces";

namespace
{
    /** The value of the first "label : value" line whose label is exactly this one. */
    juce::String findLabelledValue (const juce::StringArray& lines, const char* label)
    {
        for (const auto& line : lines)
        {
            // Labels never hold a colon; values (a network name, an address) may.
            const auto colon = line.indexOfChar (':');

            // The whole label must match, so "BSSID" is not taken for "SSID". Cutting at the first
            // colon keeps later ones: `SSID : a:b` gives `a:b`.
            if (colon > 0 && line.substring (0, colon).trim().equalsIgnoreCase (label))
                return line.substring (colon + 1).trim();
        }

        return {};
    }
}

juce::String findWifiNetworkName (const juce::String& netshListing)
{
    const auto lines = juce::StringArray::fromLines (netshListing);
    const auto ssid = findLabelledValue (lines, "SSID");
    return ssid.isNotEmpty() ? ssid : findLabelledValue (lines, "Profile");
}

juce::String getWifiProfileName (HotspotBackend backend)
{
    if (backend == HotspotBackend::windowsPowerShell)
    {
        const auto result = runPowerShellCommand (wifiInterfacesCommand);
        return result.exitCode == 0 ? findWifiNetworkName (result.output) : juce::String();
    }

    juce::Array<ActiveWifiConnection> connections;
    // The exit code can be ignored: a failed listing leaves the array empty, which ends as an
    // empty name.
    listActiveWifiConnections (connections);

    const auto* joined = findWifiConnection (connections, false);
    return joined != nullptr ? joined->ssid : juce::String();
}

NetworkSnapshot readNetworkSnapshot (HotspotBackend backend)
{
    if (backend == HotspotBackend::windowsPowerShell)
    {
        if (! isMobileHotspotOn (backend))
            return { false, getWifiProfileName (backend), {} };

        const auto accessPoint = readMobileHotspotAccessPoint (backend);
        return { true, accessPoint.ssid, accessPoint.passphrase };
    }

    // One listing answers both questions.
    juce::Array<ActiveWifiConnection> connections;
    listActiveWifiConnections (connections);

    if (const auto* hotspot = findWifiConnection (connections, true))
        return { true, hotspot->ssid, readWifiPassword (hotspot->name) };

    const auto* joined = findWifiConnection (connections, false);
    return { false, joined != nullptr ? joined->ssid : juce::String(), {} };
}
