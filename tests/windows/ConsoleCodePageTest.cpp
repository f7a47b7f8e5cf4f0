// Windows PowerShell writes into a pipe in the console's OEM code page, not in UTF-8, and
// so does the fake PowerShell these tests start (FakePowerShell.cpp). Network names
// must come through whole all the same. CTest runs this suite again under a Western
// European (850) and a Japanese (932) code page, which Wine takes from LC_ALL.

#include "network/MobileHotspot.h"
#include "network/WifiNetwork.h"
#include "support/FakeTools.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <initializer_list>

namespace
{
    constexpr auto windows = HotspotBackend::windowsPowerShell;

    /** The code page this run was started for, if CTest named one. */
    int expectedCodePage()
    {
        return juce::SystemStats::getEnvironmentVariable ("TESSALINE_EXPECTED_OEM_CP", "0").getIntValue();
    }

    void expectNamesComeThroughWhole (std::initializer_list<const char*> utf8Names)
    {
        for (const auto* utf8 : utf8Names)
        {
            const auto name = juce::String::fromUTF8 (utf8);
            testsupport::FakeTools fakes;
            fakes.set ("FAKE_NETSH_OUT", ("    SSID                   : " + name + "\\r\\n").toStdString());
            fakes.set ("FAKE_SSID_OUT", (name + "\\r\\n").toStdString());

            EXPECT_EQ (getWifiProfileName (windows), name);
            EXPECT_EQ (getMobileHotspotSsid (windows), name);
        }
    }

    TEST (ConsoleCodePage, RunsUnderTheCodePageItWasStartedFor)
    {
        if (expectedCodePage() == 0)
            GTEST_SKIP() << "started without a code page to check";

        EXPECT_EQ ((int) GetOEMCP(), expectedCodePage());
    }

    TEST (ConsoleCodePage, AccentedNamesComeThroughWhole)
    {
        if (GetOEMCP() == 932)
            GTEST_SKIP() << "the Japanese code page has no accented letters";

        expectNamesComeThroughWhole ({ "Caf\xc3\xa9", "Wohnung S\xc3\xbc" "d", "\xc3\x91" "and\xc3\xba N\xc3\xa4tverk" });
    }

    TEST (ConsoleCodePage, JapaneseNamesComeThroughWhole)
    {
        if (GetOEMCP() != 932)
            GTEST_SKIP() << "runs under the Japanese code page (CTest's ConsoleCodePageJapanese)";

        expectNamesComeThroughWhole ({ "\xe6\x9d\xb1\xe4\xba\xac\xe3\x81\xae\xe5\xae\xb6 5G",
                                       "\xe3\x82\xb9\xe3\x82\xbf\xe3\x82\xb8\xe3\x82\xaa" });
    }
}
