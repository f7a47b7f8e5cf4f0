#include "network/ComputerName.h"
#include "ui/ConnectionInstructions.h"
#include "support/FakeTools.h"

#include <gtest/gtest.h>

namespace
{
    const juce::String step1Named ("1. Open Wi-Fi settings on your VR headset and connect to ");
    const juce::String step1Unnamed ("1. Open Wi-Fi settings on your VR headset and connect to the network this computer is connected to.");
    const juce::String step2 ("\n2. Open Kalvetrix VR, go to the Main Menu Tessaline tab, click Find Connection, and select ");

    struct InstructionsCase
    {
        const char* name;
        int listeningPort;
        const char* addresses;
        int requestedPort;
        bool discoveryBound;
        const char* network;
        std::vector<InstructionRun> expected;
        bool looksUpNames;
        const char* password = "";
    };

    void PrintTo (const InstructionsCase& c, std::ostream* os) { *os << c.name; }

    class ConnectionInstructionsText : public ::testing::TestWithParam<InstructionsCase> {};

    TEST_P (ConnectionInstructionsText, HasTheTextsAndBoldRunsOfItsState)
    {
        const auto& c = GetParam();
        int lookups = 0;

        const auto runs = buildConnectionInstructions (c.listeningPort, c.addresses, c.requestedPort, c.discoveryBound,
                                                       [&] { ++lookups; return juce::String::fromUTF8 (c.network); },
                                                       [&] { ++lookups; return juce::String ("DESKTOP-7"); },
                                                       {}, c.password);

        EXPECT_EQ (runs, c.expected);
        EXPECT_EQ (lookups > 0, c.looksUpNames);
    }

    const auto listeningFailed = [] (int port)
    {
        return InstructionRun { "Failed to listen on UDP port " + juce::String (port) + ". Make sure your Wi-Fi is on or router "
                                "connected via ethernet. Next, try changing the UDP port number in the Manual VR Connection "
                                "Settings below to a port available on your computer (1 to 65535). If this message still "
                                "shows, you may need to modify firewall settings on your computer to open a UDP port and/or "
                                "restart your computer.", false };
    };

    const std::vector<InstructionRun> discoveryFailed {
        { "AUTOMATIC CONNECTION DISCOVERY FAILED", true },
        { "\nAnother program on this PC uses UDP port 14001, so the headset cannot find this PC by itself. Close that "
          "program, or connect with the Manual VR Connection Settings below.", false } };

    const InstructionRun noNetwork { "This PC has no network connection: connect it to a Wi-Fi or Ethernet network, or "
                                     "switch the hotspot on.", false };

    INSTANTIATE_TEST_SUITE_P (States, ConnectionInstructionsText, ::testing::Values (
        InstructionsCase { "ListeningWithNetworkName", 9001, "192.168.1.20", 9001, true, "Home Net \xc3\xa9",
                           { { step1Named, false }, { juce::String (juce::CharPointer_UTF8 ("Home Net \xc3\xa9")), true },
                             { step2, false }, { "DESKTOP-7", true } }, true },
        InstructionsCase { "ListeningWithoutNetworkName", 9001, "192.168.1.20", 9001, true, "",
                           { { step1Unnamed, false }, { "", true }, { step2, false }, { "DESKTOP-7", true } }, true },
        InstructionsCase { "HotspotWithItsPassword", 9001, "10.42.0.1", 9001, true, "Hotspot-lab",
                           { { step1Named, false }, { "Hotspot-lab", true }, { " with the password ", false },
                             { "s3cret-pass", true }, { step2, false }, { "DESKTOP-7", true } }, true, "s3cret-pass" },
        InstructionsCase { "PasswordWithoutANetworkName", 9001, "10.42.0.1", 9001, true, "",
                           { { step1Unnamed, false }, { "", true }, { step2, false }, { "DESKTOP-7", true } }, true, "s3cret-pass" },
        InstructionsCase { "PortCouldNotBeBound", -1, "192.168.1.20", 9001, true, "Home",
                           { listeningFailed (9001) }, false },
        InstructionsCase { "PortAboveTheRange", -1, "192.168.1.20", 70000, true, "Home",
                           { { "70000 is not a port: type a number from 1 to 65535.", false } }, false },
        InstructionsCase { "PortZero", -1, "192.168.1.20", 0, true, "Home",
                           { { "0 is not a port: type a number from 1 to 65535.", false } }, false },
        InstructionsCase { "BoundWithoutAddresses", 9001, "", 9001, true, "Home",
                           { noNetwork }, false },
        InstructionsCase { "NotBoundWithoutAddresses", -1, "", 9001, true, "Home",
                           { noNetwork }, false },
        InstructionsCase { "ListeningOnAPortThePCPicked", 37267, "192.168.1.20", 9001, true, "Home",
                           { { step1Named, false }, { "Home", true }, { step2, false }, { "DESKTOP-7", true },
                             { "\n\nUDP port 9001 is in use by another program, so Tessaline listens on 37267 instead.", false } }, true },
        InstructionsCase { "DiscoveryUnboundWhileListening", 9001, "192.168.1.20", 9001, false, "Home",
                           discoveryFailed, false },
        InstructionsCase { "DiscoveryUnboundNotListening", -1, "", 0, false, "Home",
                           discoveryFailed, false }
    ), [] (const auto& info) { return std::string (info.param.name); });
}
