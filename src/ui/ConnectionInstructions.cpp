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
                     { "\nAnother program on this PC uses UDP port 14001, so the headset cannot find this PC by itself. "
                       "Close that program, or connect with the Manual VR Connection Settings below.", false } };
        }

        // Each reason the receiver does not listen is told apart: advice about the port
        // helps nobody whose computer has no network.
        if (localAddressesText.isEmpty())
            return { { "This PC has no network connection: connect it to a Wi-Fi or Ethernet network, or switch the "
                       "hotspot on.", false } };

        if (listeningPort == -1 && (requestedPort < 1 || requestedPort > 65535))
            return { { juce::String (requestedPort) + " is not a port: type a number from 1 to 65535.", false } };

        if (listeningPort == -1)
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

        if (listeningPort != requestedPort)
            runs.push_back ({ "\n\nUDP port " + juce::String (requestedPort) + " is in use by another program, so Tessaline listens on "
                              + juce::String (listeningPort) + " instead.", false });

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
    // Messages from another computer on this network have come through: whatever the
    // firewall check found, nothing blocks them, and a note saying otherwise would send
    // the user chasing a fault they do not have.
    const auto notes = state.messagesFromTheNetwork ? juce::StringArray() : describeFirewallFindings (state.firewall);

    return buildConnectionInstructions (state.listeningPort, state.localAddressesText, state.requestedPort, state.discoveryBound,
                                        [&state] { return state.networkName; },
                                        [&state] { return state.computerName; },
                                        notes, state.networkPassword);
}
