#include "ui/HotspotFailureBox.h"

#include "common/Constants.h"
#include "ui/MessageBox.h"
#include "ui/WebPageOpening.h"

juce::String describeHotspotRefusal (HotspotRefusal refusal, HotspotBackend backend)
{
    // Has to come before the switch, which looks at the refusal alone and whose sentence for
    // timedOut names Windows.
    if (backend == HotspotBackend::networkManager && refusal == HotspotRefusal::timedOut)
        return "NetworkManager did not finish switching the hotspot within a minute.";

    // There is no default case, so a compiler that warns about switches can point out an
    // enumerator added later without a sentence; until it gets one, it falls through to the empty
    // string at the end.
    switch (refusal)
    {
        case HotspotRefusal::wifiDeviceOff:
            return "Wi-Fi is turned off on this PC. Turn Wi-Fi on, then switch the hotspot on again.";
        case HotspotRefusal::noConnectionProfile:
            return "This PC has no connection to the internet for the hotspot to share. Windows Mobile Hotspot shares an "
                   "existing connection: connect this PC to a Wi-Fi or Ethernet network first, then switch the hotspot on again.";
        case HotspotRefusal::networkLimitedConnectivity:
            return "This PC's connection has limited connectivity, so Windows will not share it. Windows Mobile Hotspot "
                   "shares an existing connection to the internet: check that connection, then try again.";
        case HotspotRefusal::mobileBroadbandDeviceOff:
            return "The mobile broadband connection that Windows would share is turned off. Turn it on, or connect this PC "
                   "to a Wi-Fi or Ethernet network to share instead.";
        case HotspotRefusal::bluetoothDeviceOff:
            return "Bluetooth is turned off, and Windows is set to share the hotspot over Bluetooth. Turn Bluetooth on, or "
                   "choose Wi-Fi in the Mobile hotspot settings (the Configure button).";
        // Both results of the operator's check lead to the same remedy, so they share one
        // sentence.
        case HotspotRefusal::entitlementCheckTimeout:
        case HotspotRefusal::entitlementCheckFailure:
            return "Your mobile network operator did not allow this connection to be shared. Share another connection "
                   "(Wi-Fi or Ethernet), or ask your operator about tethering.";
        case HotspotRefusal::operationInProgress:
            return "Windows is still busy with another change to the hotspot. Wait a moment, then try again.";
        case HotspotRefusal::timedOut:
            return "Windows did not finish switching the hotspot within a minute.";
        case HotspotRefusal::unknown:
            return "Windows could not switch the hotspot and did not say why. This device or its Wi-Fi driver may not "
                   "support it.";
        case HotspotRefusal::powerShellMissing:
            return "Windows PowerShell could not be started on this PC, and the hotspot is switched through it. Check "
                   "that PowerShell is installed and allowed to run.";
        case HotspotRefusal::nmcliMissing:
            return "This system has no nmcli, the NetworkManager tool that switches the hotspot here. Install "
                   "NetworkManager, or start a hotspot from the system's own network settings.";
        case HotspotRefusal::networkManagerNotRunning:
            return "NetworkManager is not running, and the hotspot is switched through it. Start NetworkManager (for "
                   "example with \"systemctl start NetworkManager\"), then switch the hotspot on again.";
        // Neither value says anything specific, so both reach the empty string, and the box then
        // shows the general advice alone.
        case HotspotRefusal::none:
        case HotspotRefusal::failed:
            break;
    }

    return {};
}

juce::MessageBoxOptions createHotspotFailureBoxOptions (HotspotRefusal refusal, HotspotBackend backend)
{
    // Any backend other than windowsPowerShell gets the NetworkManager wording, in the advice and
    // in the title.
    const auto onWindows = backend == HotspotBackend::windowsPowerShell;
    const juce::String advice = onWindows
        ? "To use the Wi-Fi Direct Hotspot feature of Tessaline, your PC must support the Windows Mobile "
          "Hotspot feature. If you cannot find the Mobile Hotspot settings in Windows Settings > Network & "
          "internet, then your computer does not support this feature. If you believe your PC does support "
          "Windows Mobile hotspot, but you still received this error, please contact " + supportEmailAddress + "."
        : "To use the Wi-Fi Direct Hotspot feature of Tessaline, NetworkManager must be running and manage a "
          "Wi-Fi adapter that can act as an access point, with its radio turned on (\"nmcli radio wifi on\"). "
          "If you believe your PC does support this, but you still received this error, please contact "
          + supportEmailAddress + ".";
    // Empty when there is no specific reason; the message then has no leading blank lines. With
    // bluetoothDeviceOff, for example, it is the Bluetooth sentence, an empty line, then the
    // advice.
    const auto reason = describeHotspotRefusal (refusal, backend);

    // The order of the buttons is part of the contract: "OK" is added first and has index 0,
    // "Contact Support" has index 1, the number hotspotFailureBoxClosed() tests for. A button put
    // in front of them would shift both.
    return juce::MessageBoxOptions()
        .withIconType (juce::MessageBoxIconType::WarningIcon)
        .withTitle (onWindows ? "Failed to enable Windows Mobile Hotspot" : "Failed to enable the Wi-Fi hotspot")
        .withMessage (reason.isNotEmpty() ? reason + "\n\n" + advice : advice)
        .withButton ("OK")
        .withButton ("Contact Support");
}

// Any index other than 1 does nothing. The function is tested as well because calling an empty
// std::function throws.
void hotspotFailureBoxClosed (int buttonIndex, const std::function<void (const juce::URL&)>& openWebPage)
{
    if (buttonIndex == 1 && openWebPage)
        openWebPage (juce::URL (supportPageAddress));
}

void showHotspotFailureBox (HotspotRefusal refusal, HotspotBackend backend)
{
    showMessageBox (createHotspotFailureBoxOptions (refusal, backend), [] (int buttonIndex)
    {
        // A box closed by a quit request reports whatever the system makes of it: the
        // user chose nothing, and no page opens as the program ends.
        if (juce::MessageManager::getInstance()->hasStopMessageBeenSent())
            return;

        hotspotFailureBoxClosed (buttonIndex, [] (const juce::URL& url) { openWebPageOrShowAddress (url); });
    });
}
