/*
 * Feeds address and prefix pairs through IPv4Interfaces::make and checks the broadcast address
 * that comes out, then checks how a list of such entries is turned into text. A row of the case
 * table goes through one parameterised test, which compares the address, the prefix length and the
 * broadcast address. The tests share no state, so their order does not matter.
 */
#include "network/IPv4Interfaces.h"

#include <gtest/gtest.h>

namespace
{
    struct PrefixCase
    {
        const char* name;
        const char* address;
        int prefixLength;
        const char* broadcast;   // empty: the subnet has none
    };

    void PrintTo (const PrefixCase& c, std::ostream* os) { *os << c.name; }

    // Arithmetic on IPv4Interfaces::make only: no socket is opened and nothing is sent,
    // so addresses outside 127.0.0.0/8 (even 255.255.255.255) are safe here.
    class IPv4InterfacePrefix : public ::testing::TestWithParam<PrefixCase> {};

    TEST_P (IPv4InterfacePrefix, GivesTheSubnetDirectedBroadcastAddress)
    {
        const auto& c = GetParam();
        const auto entry = IPv4Interfaces::make (juce::IPAddress (c.address), c.prefixLength);

        EXPECT_EQ (entry.address.toString(), c.address);
        EXPECT_EQ (entry.prefixLength, juce::jlimit (0, 32, c.prefixLength));
        EXPECT_EQ (entry.broadcast.isNull() ? juce::String() : entry.broadcast.toString(), juce::String (c.broadcast));
    }

    INSTANTIATE_TEST_SUITE_P (Cases, IPv4InterfacePrefix, ::testing::Values (
        PrefixCase { "Home24",         "192.168.1.37",  24, "192.168.1.255" },
        PrefixCase { "Hotspot24",      "192.168.137.1", 24, "192.168.137.255" },
        PrefixCase { "Office16",       "172.20.5.9",    16, "172.20.255.255" },
        PrefixCase { "Small30",        "10.201.0.5",    30, "10.201.0.7" },
        PrefixCase { "OddBoundary23",  "10.0.3.200",    23, "10.0.3.255" },
        PrefixCase { "Wide8",          "10.1.2.3",       8, "10.255.255.255" },
        PrefixCase { "Everything0",    "10.1.2.3",       0, "255.255.255.255" },
        PrefixCase { "PointToPoint31", "10.9.9.8",      31, "" },
        PrefixCase { "Host32",         "10.9.9.9",      32, "" },
        PrefixCase { "OutOfRange",     "10.9.9.9",      40, "" }
    ), [] (const auto& info) { return std::string (info.param.name); });

    TEST (IPv4Interfaces, AddressesTextIsOneAddressPerCrLfLine)
    {
        const juce::Array<IPv4Interface> interfaces { IPv4Interfaces::make (juce::IPAddress ("10.0.0.2"), 24),
                                                      IPv4Interfaces::make (juce::IPAddress ("192.168.137.1"), 24) };

        // The line break stands between addresses, with none after the last.
        EXPECT_EQ (IPv4Interfaces::toAddressesText (interfaces), "10.0.0.2\r\n192.168.137.1");
        EXPECT_EQ (IPv4Interfaces::toAddressesText ({}), "");
    }
}
