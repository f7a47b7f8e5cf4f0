#include "network/MobileHotspot.h"

#include "platform/CommandRunner.h"
#include "network/NetworkManagerCli.h"

#include <BinaryData.h>

const char* const noConnectionProfileMarker = "NoConnectionProfile";
const char* const noConnectionProfileGuard =
    "if ($null -eq [Windows.Networking.Connectivity.NetworkInformation,Windows.Networking.Connectivity,"
    "ContentType=WindowsRuntime]::GetInternetConnectionProfile()) { 'NoConnectionProfile'; exit 0 }\r\n";

namespace
{
    // Each embedded script is whole, with the same WinRT preamble at its top, so that it
    // runs as it is in a PowerShell window (which is how they are tried on a Windows PC)
    // and each run is one self-contained command.
    juce::String script (const char* data, int size)
    {
        return juce::String::fromUTF8 (data, size);
    }

    /** The active access-point connection, if NetworkManager runs one; listingExitCode,
        when given, gets nmcli's (see listActiveWifiConnections).
    */
    bool findActiveHotspot (ActiveWifiConnection& hotspot, int* listingExitCode = nullptr)
    {
        juce::Array<ActiveWifiConnection> connections;
        const auto exitCode = listActiveWifiConnections (connections);

        if (listingExitCode != nullptr)
            *listingExitCode = exitCode;

        if (const auto* running = findWifiConnection (connections, true))
        {
            hotspot = *running;
            return true;
        }

        return false;
    }

    HotspotRefusal fromExitCode (int exitCode)
    {
        if (exitCode == CommandResult::timedOut)
            return HotspotRefusal::timedOut;

        return exitCode == 0 ? HotspotRefusal::none : HotspotRefusal::failed;
    }

    // nmcli's own exit code for "NetworkManager is not running".
    constexpr int nmcliNetworkManagerNotRunning = 8;

    HotspotRefusal fromNmcliExitCode (int exitCode)
    {
        if (exitCode == CommandResult::failedToStart)
            return HotspotRefusal::nmcliMissing;

        if (exitCode == nmcliNetworkManagerNotRunning)
            return HotspotRefusal::networkManagerNotRunning;

        return fromExitCode (exitCode);
    }

    /** Without a band NetworkManager picks 5 GHz on a dual-band adapter, and where no
        country is set (no regulatory domain) 5 GHz forbids starting a network: the
        supplicant then times out after half a minute. 2.4 GHz is allowed everywhere and
        every headset speaks it, so it is asked for first; an adapter without it gets a
        second try on the band NetworkManager picks, within the same time limit.
    */
    HotspotRefusal startNetworkManagerHotspot()
    {
        const auto started = juce::Time::getMillisecondCounter();
        const auto first = fromNmcliExitCode (runCommand ({ "nmcli", "device", "wifi", "hotspot", "band", "bg" },
                                                          toolChangeTimeoutMs).exitCode);

        if (first != HotspotRefusal::failed)
            return first;

        const auto left = toolChangeTimeoutMs - (int) (juce::Time::getMillisecondCounter() - started);

        if (left <= 0)
            return HotspotRefusal::timedOut;

        return fromNmcliExitCode (runCommand ({ "nmcli", "device", "wifi", "hotspot" }, left).exitCode);
    }
}

bool isMobileHotspotOn (HotspotBackend backend)
{
    if (backend == HotspotBackend::windowsPowerShell)
    {
        const auto result = runPowerShellCommand (script (BinaryData::windows_get_mobile_hotspot_status_ps1,
                                                          BinaryData::windows_get_mobile_hotspot_status_ps1Size));
        return result.exitCode == 0 && result.output == "On";
    }

    ActiveWifiConnection hotspot;
    return findActiveHotspot (hotspot);
}

HotspotRefusal readTetheringResult (const juce::String& output)
{
    // Windows' answer is one of these names, in the Status column (or after "Status :");
    // the column headings and an operator's message hold none of them as a whole word.
    static const std::pair<const char*, HotspotRefusal> statuses[] =
    {
        { "Success",                    HotspotRefusal::none },
        { "Unknown",                    HotspotRefusal::unknown },
        { "MobileBroadbandDeviceOff",   HotspotRefusal::mobileBroadbandDeviceOff },
        { "WiFiDeviceOff",              HotspotRefusal::wifiDeviceOff },
        { "EntitlementCheckTimeout",    HotspotRefusal::entitlementCheckTimeout },
        { "EntitlementCheckFailure",    HotspotRefusal::entitlementCheckFailure },
        { "OperationInProgress",        HotspotRefusal::operationInProgress },
        { "BluetoothDeviceOff",         HotspotRefusal::bluetoothDeviceOff },
        { "NetworkLimitedConnectivity", HotspotRefusal::networkLimitedConnectivity }
    };

    for (const auto& line : juce::StringArray::fromLines (output))
    {
        auto words = juce::StringArray::fromTokens (line, " \t:", "");
        words.removeEmptyStrings();

        if (words.size() == 1 && words[0] == noConnectionProfileMarker)
            return HotspotRefusal::noConnectionProfile;

        for (const auto& [name, refusal] : statuses)
            if (words.contains (name))   // case-sensitive, as Windows writes them
                return refusal;
    }

    return HotspotRefusal::failed;
}

HotspotRefusal switchMobileHotspot (bool shouldBeOn, HotspotBackend backend)
{
    if (backend == HotspotBackend::windowsPowerShell)
    {
        const auto body = shouldBeOn ? script (BinaryData::windows_mobile_hotspot_toggle_on_ps1,
                                               BinaryData::windows_mobile_hotspot_toggle_on_ps1Size)
                                     : script (BinaryData::windows_mobile_hotspot_toggle_off_ps1,
                                               BinaryData::windows_mobile_hotspot_toggle_off_ps1Size);
        const auto result = runPowerShellCommand (noConnectionProfileGuard + body, toolChangeTimeoutMs);

        if (result.exitCode == CommandResult::failedToStart)
            return HotspotRefusal::powerShellMissing;

        if (result.exitCode != 0)
            return fromExitCode (result.exitCode);

        return readTetheringResult (result.output);
    }

    if (shouldBeOn)
        return startNetworkManagerHotspot();

    ActiveWifiConnection hotspot;
    int listing = 0;

    if (findActiveHotspot (hotspot, &listing))
        return fromNmcliExitCode (runCommand ({ "nmcli", "connection", "down", "id", hotspot.name }, toolChangeTimeoutMs).exitCode);

    if (listing == 0)
        return HotspotRefusal::none;   // nothing to stop

    return fromNmcliExitCode (listing);
}

bool openMobileHotspotSettings (HotspotBackend backend)
{
    if (backend == HotspotBackend::windowsPowerShell)
        return launchCommand ({ "PowerShell", "-NoProfile", "-NonInteractive", "-Command", "start ms-settings:network-mobilehotspot" });

    // NetworkManager's own editor, else the Wi-Fi page of GNOME's or KDE's settings.
    return launchCommand ({ "nm-connection-editor" })
        || launchCommand ({ "gnome-control-center", "wifi" })
        || launchCommand ({ "systemsettings", "kcm_networkmanagement" });
}

HotspotAccessPoint readMobileHotspotAccessPoint (HotspotBackend backend)
{
    if (backend == HotspotBackend::windowsPowerShell)
    {
        const auto result = runPowerShellCommand (script (BinaryData::windows_mobile_hotspot_get_ssid_ps1,
                                                          BinaryData::windows_mobile_hotspot_get_ssid_ps1Size));

        if (result.exitCode != 0)
            return {};

        // The name, then the password, a line each; a Windows that keeps no password
        // prints none.
        const auto lines = juce::StringArray::fromLines (result.output);
        return { lines[0].trim(), lines[1] };
    }

    ActiveWifiConnection hotspot;

    if (! findActiveHotspot (hotspot))
        return {};

    return { hotspot.ssid, readWifiPassword (hotspot.name) };
}

juce::String getMobileHotspotSsid (HotspotBackend backend)
{
    if (backend == HotspotBackend::windowsPowerShell)
        return readMobileHotspotAccessPoint (backend).ssid;

    // The name alone: the password would be one more run of nmcli.
    ActiveWifiConnection hotspot;
    return findActiveHotspot (hotspot) ? hotspot.ssid : juce::String();
}
