// What the connection instructions say of the firewall check's findings.

#include "ui/FirewallNotes.h"

#include <gtest/gtest.h>

namespace
{
    TEST (FirewallNotes, SayWhatIsWrongAndWhatToDo)
    {
        EXPECT_TRUE (describeFirewallFindings ({}).isEmpty());

        const auto named = describeFirewallFindings ({ true, "HomeNet", false });
        ASSERT_EQ (named.size(), 1);
        EXPECT_TRUE (named[0].startsWith ("Windows treats the network \"HomeNet\" as Public"));
        EXPECT_TRUE (named[0].contains ("set its network profile type to Private"));

        const auto unnamed = describeFirewallFindings ({ true, "", false });
        EXPECT_TRUE (unnamed[0].startsWith ("Windows treats the network this computer is connected to as Public"));

        const auto both = describeFirewallFindings ({ true, "HomeNet", true });
        ASSERT_EQ (both.size(), 2);
        EXPECT_TRUE (both[1].startsWith ("Windows Defender Firewall does not let Tessaline receive"));
        EXPECT_TRUE (both[1].contains ("Allow an app through Windows Defender Firewall"));
    }
}
