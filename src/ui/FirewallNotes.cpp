#include "ui/FirewallNotes.h"

juce::StringArray describeFirewallFindings (const BridgeState::FirewallFindings& findings)
{
    juce::StringArray notes;

    if (findings.publicNetwork)
    {
        const auto network = findings.publicNetworkName.isNotEmpty() ? "\"" + findings.publicNetworkName + "\""
                                                                     : juce::String ("this computer is connected to");
        notes.add ("Windows treats the network " + network + " as Public and blocks the headset's messages on it. "
                   "If you trust this network, open Windows Settings > Network & internet, open the network's "
                   "properties and set its network profile type to Private.");
    }

    if (findings.noAllowingRule)
    {
        notes.add ("Windows Defender Firewall does not let Tessaline receive from the network, so the headset's "
                   "messages are blocked. Reinstall Tessaline, or open Control Panel > Windows Defender Firewall > "
                   "Allow an app through Windows Defender Firewall and tick Tessaline for Private networks.");
    }

    return notes;
}
