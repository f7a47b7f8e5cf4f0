#include "network/MobileHotspot.h"

#include "app/Constants.h"
#include "network/CommandRunner.h"
#include "network/NetworkManagerCli.h"

#include <BinaryData.h>

namespace
{
    // Each embedded script is whole, with the same WinRT preamble at its top, so that it
    // runs as it is in a PowerShell window (which is how they are tried on a Windows PC)
    // and each run is one self-contained command.
    juce::String script (const char* data, int size)
    {
        return juce::String::fromUTF8 (data, size);
    }

    /** The active access-point connection, if NetworkManager runs one. */
    bool findActiveHotspot (ActiveWifiConnection& hotspot, bool& nmcliWorked)
    {
        juce::Array<ActiveWifiConnection> connections;
        nmcliWorked = listActiveWifiConnections (connections);

        if (const auto* running = findWifiConnection (connections, true))
        {
            hotspot = *running;
            return true;
        }

        return false;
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
    bool nmcliWorked = false;
    return findActiveHotspot (hotspot, nmcliWorked);
}

bool setMobileHotspot (bool shouldBeOn, HotspotBackend backend, const std::function<void()>& reportFailure)
{
    bool succeeded = false;

    if (backend == HotspotBackend::windowsPowerShell)
    {
        const auto result = shouldBeOn
            ? runPowerShellCommand (script (BinaryData::windows_mobile_hotspot_toggle_on_ps1,
                                            BinaryData::windows_mobile_hotspot_toggle_on_ps1Size))
            : runPowerShellCommand (script (BinaryData::windows_mobile_hotspot_toggle_off_ps1,
                                            BinaryData::windows_mobile_hotspot_toggle_off_ps1Size));
        succeeded = result.exitCode == 0;
    }
    else if (shouldBeOn)
    {
        succeeded = runCommand ({ "nmcli", "device", "wifi", "hotspot" }).exitCode == 0;
    }
    else
    {
        ActiveWifiConnection hotspot;
        bool nmcliWorked = false;

        if (findActiveHotspot (hotspot, nmcliWorked))
            succeeded = runCommand ({ "nmcli", "connection", "down", "id", hotspot.name }).exitCode == 0;
        else
            succeeded = nmcliWorked;   // nothing to stop
    }

    if (! succeeded && reportFailure)
        reportFailure();

    return succeeded;
}

void openMobileHotspotSettings (HotspotBackend backend)
{
    if (backend == HotspotBackend::windowsPowerShell)
        runPowerShellCommand ("start ms-settings:network-mobilehotspot");
    else
        launchCommand ({ "nm-connection-editor" });
}

juce::String getMobileHotspotSsid (HotspotBackend backend)
{
    if (backend == HotspotBackend::windowsPowerShell)
    {
        const auto result = runPowerShellCommand (script (BinaryData::windows_mobile_hotspot_get_ssid_ps1,
                                                          BinaryData::windows_mobile_hotspot_get_ssid_ps1Size));
        return result.exitCode == 0 ? result.output : juce::String();
    }

    ActiveWifiConnection hotspot;
    bool nmcliWorked = false;
    return findActiveHotspot (hotspot, nmcliWorked) ? hotspot.ssid : juce::String();
}

juce::MessageBoxOptions createHotspotFailureBoxOptions()
{
    return juce::MessageBoxOptions()
        .withIconType (juce::MessageBoxIconType::WarningIcon)
        .withTitle ("Failed to enable Windows Mobile Hotspot")
        .withMessage ("To use the Wi-Fi Direct Hotspot feature of Tessaline, your PC must support the Windows Mobile "
                      "Hotspot feature. If you cannot find the Mobile Hotspot settings in Windows Settings > Network & "
                      "internet, then your computer does not support this feature. If you believe your PC does support "
                      "Windows Mobile hotspot, but you still received this error, please contact "
                      + supportEmailAddress + ".")
        .withButton ("OK")
        .withButton ("Contact Support");
}

void hotspotFailureBoxClosed (int buttonIndex, const std::function<void (const juce::URL&)>& openWebPage)
{
    if (buttonIndex == 1 && openWebPage)
        openWebPage (juce::URL (supportPageAddress));
}

void showHotspotFailureBox()
{
    juce::NativeMessageBox::showAsync (createHotspotFailureBoxOptions(), [] (int buttonIndex)
    {
        hotspotFailureBoxClosed (buttonIndex, [] (const juce::URL& url) { url.launchInDefaultBrowser(); });
    });
}
