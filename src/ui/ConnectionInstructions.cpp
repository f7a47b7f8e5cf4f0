#include "ui/ConnectionInstructions.h"

#include "ui/FirewallNotes.h"

namespace
{
    std::vector<InstructionRun> buildInstructionsWithoutNotes (int listeningPort,
                                                                 const juce::String& localAddressesText,
                                                                 int requestedPort,
                                                                 bool discoverySocketBound,
                                                                 const std::function<juce::String()>& networkName,
                                                                 const std::function<juce::String()>& computerName,
                                                                 const juce::String& networkPassword)
    {
        if (! discoverySocketBound)
        {
            return { { "AUTOMATIC CONNECTION DISCOVERY FAILED", true },
                     { "\nYour computer is blocking UDP port 14001, so Tessaline is invisible to the VR app. You can still "
                       "connect using the Manual VR Connection Settings below or you can unblock the port to find this "
                       "computer in the VR app menu.", false } };
        }

        if (listeningPort == -1 || localAddressesText.isEmpty())
        {
            return { { "Failed to listen on UDP port " + juce::String (requestedPort) + ". Make sure your Wi-Fi is on or "
                       "router connected via ethernet. Next, try changing the UDP port number in the Manual VR Connection "
                       "Settings below to a port available on your computer (1 to 65535). If this message still shows, you "
                       "may need to modify firewall settings on your computer to open a UDP port and/or restart your "
                       "computer.", false } };
        }

        const auto network = networkName();
        const auto computer = computerName();

        std::vector<InstructionRun> runs {
            { network.isNotEmpty() ? "1. Open Wi-Fi settings on your VR headset and connect to "
                                   : "1. Open Wi-Fi settings on your VR headset and connect to the network this computer is connected to.",
              false },
            { network, true } };

        if (network.isNotEmpty() && networkPassword.isNotEmpty())
        {
            runs.push_back ({ " with the password ", false });
            runs.push_back ({ networkPassword, true });
        }

        runs.push_back ({ "\n2. Open Kalvetrix VR, go to the Main Menu Tessaline tab, click Find Connection, and select ", false });
        runs.push_back ({ computer, true });
        return runs;
    }
}

std::vector<InstructionRun> buildConnectionInstructions (int listeningPort,
                                                         const juce::String& localAddressesText,
                                                         int requestedPort,
                                                         bool discoverySocketBound,
                                                         const std::function<juce::String()>& networkName,
                                                         const std::function<juce::String()>& computerName,
                                                         const juce::StringArray& notes,
                                                         const juce::String& networkPassword)
{
    auto runs = buildInstructionsWithoutNotes (listeningPort, localAddressesText, requestedPort, discoverySocketBound,
                                               networkName, computerName, networkPassword);

    for (const auto& note : notes)
        runs.push_back ({ "\n\n" + note, false });

    return runs;
}

std::vector<InstructionRun> buildConnectionInstructions (const BridgeState& state)
{
    return buildConnectionInstructions (state.listeningPort, state.localAddressesText, state.requestedPort, state.discoveryBound,
                                        [&state] { return state.networkName; },
                                        [&state] { return state.computerName; },
                                        describeFirewallFindings (state.firewall), state.networkPassword);
}
