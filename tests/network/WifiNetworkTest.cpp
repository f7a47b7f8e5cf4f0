// The network name read from `netsh wlan show interfaces`, whose labels are in the
// language of Windows: only "SSID" is the same everywhere.

#include "network/WifiNetwork.h"

#include <gtest/gtest.h>

namespace
{
    // The profile is "HomeNet 2" while the SSID is "HomeNet", so a lookup that takes the profile
    // although an SSID line is present fails on this listing.
    const char* const englishListing =
        "\r\n"
        "There is 1 interface on the system:\r\n"
        "\r\n"
        "    Name                   : Wi-Fi\r\n"
        "    Description            : Intel(R) Wi-Fi 6 AX201 160MHz\r\n"
        "    GUID                   : 5f1c2d3e-4a5b-6c7d-8e9f-0a1b2c3d4e5f\r\n"
        "    Physical address       : 3c:a9:f4:12:34:56\r\n"
        "    State                  : connected\r\n"
        "    SSID                   : HomeNet\r\n"
        "    BSSID                  : 9c:3d:cf:aa:bb:cc\r\n"
        "    Network type           : Infrastructure\r\n"
        "    Radio type             : 802.11ax\r\n"
        "    Authentication         : WPA2-Personal\r\n"
        "    Channel                : 36\r\n"
        "    Signal                 : 92%\r\n"
        "    Profile                : HomeNet 2\r\n"
        "\r\n"
        "    Hosted network status  : Not available\r\n";

    // "AP BSSID" stands before "SSID" here, so a search for "SSID" anywhere in a line would return
    // the access point's address. The literal is split after \xbc because "d" is a hex digit and
    // would otherwise be read as part of the escape.
    const char* const germanListing =
        "\r\n"
        "Es ist 1 Schnittstelle auf dem System vorhanden:\r\n"
        "\r\n"
        "    Name                   : WLAN\r\n"
        "    Beschreibung           : Intel(R) Wireless-AC 9560 160MHz\r\n"
        "    Physische Adresse      : 3c:a9:f4:12:34:56\r\n"
        "    Status                 : Verbunden\r\n"
        "    AP BSSID               : 9c:3d:cf:aa:bb:cc\r\n"
        "    SSID                   : Wohnung S\xc3\xbc" "d\r\n"
        "    Netzwerktyp            : Infrastruktur\r\n"
        "    Profil                 : Wohnung S\xc3\xbc" "d\r\n";

    // The order of the blocks matters: taking the last SSID would give "Second", and cutting at
    // the last colon would give "5 GHz".
    const char* const twoInterfaces =
        "There are 2 interfaces on the system:\r\n"
        "\r\n"
        "    Name                   : Wi-Fi\r\n"
        "    State                  : disconnected\r\n"
        "\r\n"
        "    Name                   : Wi-Fi 2\r\n"
        "    State                  : connected\r\n"
        "    SSID                   : Studio: 5 GHz\r\n"
        "    Profile                : Studio: 5 GHz\r\n"
        "\r\n"
        "    Name                   : Wi-Fi 3\r\n"
        "    State                  : connected\r\n"
        "    SSID                   : Second\r\n";

    struct ListingCase
    {
        // Becomes the end of the test's name, so it must be unique among the rows and hold only
        // letters, digits or underscores.
        const char* name;
        const char* listing;
        // UTF-8, like the listing; empty where no network name may be found.
        const char* expected;
    };

    // GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
    // ListingCase; without it a failure would print the struct's raw bytes.
    void PrintTo (const ListingCase& c, std::ostream* os) { *os << c.name; }

    class NetshListing : public ::testing::TestWithParam<ListingCase> {};

    TEST_P (NetshListing, NamesTheNetworkTheHeadsetShouldJoin)
    {
        // Both sides are decoded as UTF-8, since juce::String's plain char constructor is meant
        // for ASCII. The comparison is exact: a leftover "\r" or padding space fails it.
        EXPECT_EQ (findWifiNetworkName (juce::String::fromUTF8 (GetParam().listing)),
                   juce::String::fromUTF8 (GetParam().expected));
    }

    // "Profile" alone yields "Lab Network", yet "Profil : X" yields nothing: the fallback is
    // expected to know the English label only.
    INSTANTIATE_TEST_SUITE_P (Cases, NetshListing, ::testing::Values (
        // The SSID, not the profile's own name, is what the headset lists.
        ListingCase { "English",                 englishListing, "HomeNet" },
        ListingCase { "GermanLabels",            germanListing,  "Wohnung S\xc3\xbc" "d" },
        // A disconnected interface has no SSID line; a colon inside the name stays.
        ListingCase { "FirstConnectedInterface", twoInterfaces,  "Studio: 5 GHz" },
        ListingCase { "ProfileWhenNoSsidLine",   "    Profile : Lab Network\r\n", "Lab Network" },
        ListingCase { "BssidIsNotSsid",          "    BSSID : 9c:3d:cf:aa:bb:cc\r\n    Profil : X\r\n", "" },
        ListingCase { "NoWirelessInterface",     "There is no wireless interface on the system.\r\n", "" },
        ListingCase { "Nothing",                 "", "" }
    ), [] (const auto& info) { return std::string (info.param.name); });
}
