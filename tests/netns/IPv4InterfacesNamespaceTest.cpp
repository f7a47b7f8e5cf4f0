// The machine's interfaces as the program lists them, against what the kernel reports
// for the namespace of run-in-netns.sh: a /24, a /16 and a /30 that are up, and an
// interface that is down. Built for Linux and for Windows (run under Wine, inside the
// same namespace), where the listing comes from GetAdaptersAddresses.

#include "netns/NetnsGuard.h"
#include "network/IPv4Interfaces.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
    std::string describe (const juce::String& address, int prefixLength, const juce::String& broadcast)
    {
        return (address + "/" + juce::String (prefixLength) + "/" + broadcast).toStdString();
    }

    TEST (IPv4InterfacesInNamespace, ListsEveryAddressThatIsUpWithTheKernelsBroadcast)
    {
        TESSALINE_REQUIRE_TEST_NETNS();

        // ADDRESS/PREFIX/BROADCAST, as the kernel reports them (see run-in-netns.sh).
        std::vector<std::string> expected;
        std::set<int> prefixes;

        auto items = juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("TESSALINE_TEST_INTERFACES", {}), " ", {});
        items.removeEmptyStrings();

        for (const auto& item : items)
        {
            const auto parts = juce::StringArray::fromTokens (item, "/", {});
            ASSERT_EQ (parts.size(), 3) << item;
            expected.push_back (describe (parts[0], parts[1].getIntValue(), parts[2]));
            prefixes.insert (parts[1].getIntValue());
        }

        ASSERT_EQ (prefixes, (std::set<int> { 16, 24, 30 }));

        const auto listed = IPv4Interfaces::findAll();
        std::vector<std::string> found;

        for (const auto& entry : listed)
            found.push_back (describe (entry.address.toString(), entry.prefixLength, entry.broadcast.toString()));

        // Windows lists adapters in an order of its own.
       #if JUCE_WINDOWS
        std::sort (expected.begin(), expected.end());
        std::sort (found.begin(), found.end());
       #endif
        EXPECT_EQ (found, expected);

        const juce::IPAddress down (juce::SystemStats::getEnvironmentVariable ("TESSALINE_TEST_DOWN_ADDRESS", {}));
        ASSERT_FALSE (down.isNull());

        for (const auto& entry : listed)
        {
            EXPECT_NE (entry.address, down) << "an interface that is down";
            EXPECT_NE (entry.address, juce::IPAddress ("127.0.0.1"));
            EXPECT_FALSE (entry.address.address[0] >= 224 && entry.address.address[0] <= 239)
                << "a multicast group: " << entry.address.toString();
        }
    }
}
