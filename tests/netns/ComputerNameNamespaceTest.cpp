// The computer name of the discovery answers and the instructions, for host names up to
// the longest the system allows. run-in-netns.sh gives the tests a host-name namespace
// of their own, so renaming the machine here changes nothing outside.

#include "netns/NetnsGuard.h"
#include "network/ComputerName.h"

#include <climits>
#include <string>
#include <unistd.h>

namespace
{
    TEST (ComputerNameInNamespace, HostNamesUpToTheLongestAllowedAreReadWhole)
    {
        TESSALINE_REQUIRE_TEST_NETNS();

        for (const auto length : { 1, 15, HOST_NAME_MAX - 1, HOST_NAME_MAX })
        {
            const std::string name ((size_t) length, 'k');
            ASSERT_EQ (::sethostname (name.c_str(), name.size()), 0);
            EXPECT_EQ (getComputerName(), juce::String (name)) << length << " characters";
        }
    }
}
