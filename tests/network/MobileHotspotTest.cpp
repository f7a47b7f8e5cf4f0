#include "network/MobileHotspot.h"
#include "network/WifiNetwork.h"
#include "support/FakeTools.h"

#include <gtest/gtest.h>

namespace
{
    constexpr auto windows = HotspotBackend::windowsPowerShell;
    constexpr auto networkManager = HotspotBackend::networkManager;

    struct StatusCase
    {
        const char* name;
        const char* output;
        int exitCode;
        bool on;
    };

    void PrintTo (const StatusCase& c, std::ostream* os) { *os << c.name; }

    class HotspotStatusOnWindows : public ::testing::TestWithParam<StatusCase> {};

    TEST_P (HotspotStatusOnWindows, IsOnOnlyForExactlyOn)
    {
        testsupport::FakeTools fakes;
        fakes.set ("FAKE_STATUS_OUT", GetParam().output);
        fakes.set ("FAKE_STATUS_EXIT", std::to_string (GetParam().exitCode));

        EXPECT_EQ (isMobileHotspotOn (windows), GetParam().on);
        ASSERT_EQ (fakes.numPowerShellCalls(), 1);
        EXPECT_TRUE (fakes.powerShellCommand (1).contains ("TetheringOperationalState"));
    }

    INSTANTIATE_TEST_SUITE_P (Cases, HotspotStatusOnWindows, ::testing::Values (
        StatusCase { "OnWithCrLf",      "On\\r\\n", 0, true },
        StatusCase { "LowerCase",       "on",       0, false },
        StatusCase { "LeadingBlank",    " On",      0, false },
        StatusCase { "Off",             "Off",      0, false },
        StatusCase { "InTransition",    "InTransition", 0, false },
        StatusCase { "OnButFailed",     "On",       1, false },
        StatusCase { "Nothing",         "",         0, false }
    ), [] (const auto& info) { return std::string (info.param.name); });

    TEST (HotspotOnWindows, SwitchingRunsTheEmbeddedScriptsAndReportsFailure)
    {
        testsupport::FakeTools fakes;
        int failuresReported = 0;
        const auto report = [&] { ++failuresReported; };

        EXPECT_TRUE (setMobileHotspot (true, windows, report));
        EXPECT_TRUE (fakes.powerShellCommand (1).contains ("StartTetheringAsync"));
        EXPECT_TRUE (fakes.powerShellCommand (1).contains ("\r\n"));
        EXPECT_EQ (failuresReported, 0);

        fakes.set ("FAKE_TOGGLE_EXIT", "1");
        EXPECT_FALSE (setMobileHotspot (false, windows, report));
        EXPECT_TRUE (fakes.powerShellCommand (2).contains ("StopTetheringAsync"));
        EXPECT_EQ (failuresReported, 1);
    }

    TEST (HotspotOnWindows, WithoutPowerShellSwitchingFailsAndNamesAreEmpty)
    {
        testsupport::FakeTools fakes;
        fakes.hideEveryProgram();
        int failuresReported = 0;

        EXPECT_FALSE (setMobileHotspot (true, windows, [&] { ++failuresReported; }));
        EXPECT_EQ (failuresReported, 1);
        EXPECT_FALSE (isMobileHotspotOn (windows));
        EXPECT_EQ (getMobileHotspotSsid (windows), "");
        EXPECT_EQ (getWifiProfileName (windows), "");
    }

    TEST (HotspotOnWindows, NamesAreTrimmedOrEmptyOnFailure)
    {
        testsupport::FakeTools fakes;
        fakes.set ("FAKE_SSID_OUT", "Studio Hotspot \\r\\n");
        fakes.set ("FAKE_NETSH_OUT", "    SSID                   : Caf\xc3\xa9 Net\\r\\n");

        EXPECT_EQ (getMobileHotspotSsid (windows), "Studio Hotspot");
        EXPECT_EQ (getWifiProfileName (windows), juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 Net")));
        EXPECT_EQ (fakes.powerShellCommand (2), "netsh wlan show interfaces");

        fakes.set ("FAKE_SSID_EXIT", "1");
        fakes.set ("FAKE_NETSH_EXIT", "1");
        EXPECT_EQ (getMobileHotspotSsid (windows), "");
        EXPECT_EQ (getWifiProfileName (windows), "");
    }

    // A profile that prints something (a greeting, an execution-policy error) must not
    // reach any result: PowerShell is started without it.
    TEST (HotspotOnWindows, TheUsersPowerShellProfileIsNotRun)
    {
        testsupport::FakeTools fakes;
        fakes.set ("FAKE_PROFILE_OUT", "Loading personal and system profiles took 812ms.\\r\\n");
        fakes.set ("FAKE_STATUS_OUT", "On\\r\\n");
        fakes.set ("FAKE_SSID_OUT", "PC-Hotspot\\r\\n");

        EXPECT_TRUE (isMobileHotspotOn (windows));
        EXPECT_EQ (getMobileHotspotSsid (windows), "PC-Hotspot");
        EXPECT_EQ (fakes.powerShellArguments (1), (juce::StringArray { "-NoProfile", "-NonInteractive", "-Command",
                                                                       fakes.powerShellCommand (1) }));
    }

    TEST (HotspotOnWindows, NetworkForTheHeadsetIsTheHotspotsWhileItRuns)
    {
        testsupport::FakeTools fakes;
        fakes.set ("FAKE_NETSH_OUT", "    SSID                   : HomeNet\\r\\n");
        fakes.set ("FAKE_SSID_OUT", "PC-Hotspot");

        fakes.set ("FAKE_STATUS_OUT", "Off");
        EXPECT_EQ (getNetworkNameForHeadset (windows), "HomeNet");

        fakes.set ("FAKE_STATUS_OUT", "On");
        EXPECT_EQ (getNetworkNameForHeadset (windows), "PC-Hotspot");

        // With the hotspot on but its name unreadable, the PC's own Wi-Fi is not used instead.
        fakes.set ("FAKE_SSID_EXIT", "1");
        EXPECT_EQ (getNetworkNameForHeadset (windows), "");
    }

    TEST (HotspotFailureBox, SaysWhatFailedAndOffersSupport)
    {
        const auto options = createHotspotFailureBoxOptions();

        EXPECT_EQ (options.getIconType(), juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (options.getTitle(), "Failed to enable Windows Mobile Hotspot");
        EXPECT_TRUE (options.getMessage().startsWith ("To use the Wi-Fi Direct Hotspot feature of Tessaline, your PC must support"));
        EXPECT_TRUE (options.getMessage().endsWith ("but you still received this error, please contact support@kalvetrix.com."));
        ASSERT_EQ (options.getNumButtons(), 2);
        EXPECT_EQ (options.getButtonText (0), "OK");
        EXPECT_EQ (options.getButtonText (1), "Contact Support");

        juce::StringArray opened;
        const auto open = [&] (const juce::URL& url) { opened.add (url.toString (false)); };
        hotspotFailureBoxClosed (0, open);
        hotspotFailureBoxClosed (-1, open);
        EXPECT_TRUE (opened.isEmpty());
        hotspotFailureBoxClosed (1, open);
        EXPECT_EQ (opened, juce::StringArray { "https://www.kalvetrix.com/support" });
    }

   #if ! JUCE_WINDOWS   // the fake nmcli is a shell script
    // NetworkManager: the small layer that gives Linux the same features.

    TEST (HotspotWithNetworkManager, OnWhileAWifiConnectionRunsAsAccessPoint)
    {
        testsupport::FakeTools fakes;
        fakes.set ("FAKE_NMCLI_ACTIVE", "Wired 1:802-3-ethernet\\nHome\\\\:Net:802-11-wireless\\nHotspot:802-11-wireless\\n");
        fakes.setNmcliDetails ("Home:Net", "infrastructure", "Home:Net SSID");
        fakes.setNmcliDetails ("Hotspot", "ap", "PC Hotspot");

        EXPECT_TRUE (isMobileHotspotOn (networkManager));
        EXPECT_EQ (getMobileHotspotSsid (networkManager), "PC Hotspot");
        EXPECT_EQ (getWifiProfileName (networkManager), "Home:Net SSID");
        EXPECT_EQ (getNetworkNameForHeadset (networkManager), "PC Hotspot");

        fakes.setNmcliDetails ("Hotspot", "infrastructure", "Other");
        EXPECT_FALSE (isMobileHotspotOn (networkManager));
        EXPECT_EQ (getNetworkNameForHeadset (networkManager), "Home:Net SSID");
    }

    TEST (HotspotWithNetworkManager, SwitchingOnStartsAHotspotAndOffBringsItDown)
    {
        testsupport::FakeTools fakes;
        fakes.set ("FAKE_NMCLI_ACTIVE", "My Hotspot:802-11-wireless\\n");
        fakes.setNmcliDetails ("My Hotspot", "ap", "PC");
        int failuresReported = 0;
        const auto report = [&] { ++failuresReported; };

        EXPECT_TRUE (setMobileHotspot (true, networkManager, report));
        EXPECT_TRUE (setMobileHotspot (false, networkManager, report));
        EXPECT_TRUE (fakes.nmcliCalls().contains ("device wifi hotspot"));
        EXPECT_TRUE (fakes.nmcliCalls().contains ("connection down id My Hotspot"));

        fakes.set ("FAKE_NMCLI_HOTSPOT_EXIT", "4");
        EXPECT_FALSE (setMobileHotspot (true, networkManager, report));
        fakes.set ("FAKE_NMCLI_DOWN_EXIT", "4");
        EXPECT_FALSE (setMobileHotspot (false, networkManager, report));
        EXPECT_EQ (failuresReported, 2);
    }

    TEST (HotspotWithNetworkManager, WithoutNmcliEverythingIsOffAndSwitchingFails)
    {
        testsupport::FakeTools fakes;
        fakes.hideEveryProgram();
        int failuresReported = 0;

        EXPECT_FALSE (isMobileHotspotOn (networkManager));
        EXPECT_EQ (getMobileHotspotSsid (networkManager), "");
        EXPECT_EQ (getWifiProfileName (networkManager), "");
        EXPECT_FALSE (setMobileHotspot (true, networkManager, [&] { ++failuresReported; }));
        EXPECT_FALSE (setMobileHotspot (false, networkManager, [&] { ++failuresReported; }));
        EXPECT_EQ (failuresReported, 2);
    }
   #endif
}
