#include "network/MobileHotspot.h"
#include "network/NetworkManagerCli.h"
#include "network/WifiNetwork.h"
#include "ui/HotspotFailureBox.h"
#include "support/FakeTools.h"

#include <gtest/gtest.h>

namespace
{
    // The backend is an argument and not a property of the build, so the tests that pass windows
    // are compiled on other systems too, with a fake in place of PowerShell.
    constexpr auto windows = HotspotBackend::windowsPowerShell;
    constexpr auto networkManager = HotspotBackend::networkManager;

    struct StatusCase
    {
        // Becomes the last part of the test's name, where GoogleTest accepts letters, digits and
        // underscores and needs each name to be unique within the suite.
        const char* name;
        const char* output;
        int exitCode;
        bool on;
    };

    // GoogleTest finds PrintTo through the namespace of its argument, so it has to stay beside
    // StatusCase. Without it a failing case would be shown as the raw bytes of the struct.
    void PrintTo (const StatusCase& c, std::ostream* os) { *os << c.name; }

    class HotspotStatusOnWindows : public ::testing::TestWithParam<StatusCase> {};

    TEST_P (HotspotStatusOnWindows, IsOnOnlyForExactlyOn)
    {
        testsupport::FakeTools fakes;
        fakes.set ("FAKE_STATUS_OUT", GetParam().output);
        fakes.set ("FAKE_STATUS_EXIT", std::to_string (GetParam().exitCode));

        EXPECT_EQ (isMobileHotspotOn (windows), GetParam().on);
        // Calls are numbered from 1. The count is asserted before call 1 is read, and it also
        // shows that a failed query is not tried again.
        ASSERT_EQ (fakes.numPowerShellCalls(), 1);
        EXPECT_TRUE (fakes.powerShellCommand (1).contains ("TetheringOperationalState"));
    }

    // The comparison is exact and case-sensitive: a line break after On is dropped, but a blank
    // before it is not. OnButFailed shows that the exit code counts as well, since the right word
    // with exit code 1 still means off. The doubled backslashes keep the escapes as plain
    // characters in the setting.
    INSTANTIATE_TEST_SUITE_P (Cases, HotspotStatusOnWindows, ::testing::Values (
        StatusCase { "OnWithCrLf",      "On\\r\\n", 0, true },
        StatusCase { "LowerCase",       "on",       0, false },
        StatusCase { "LeadingBlank",    " On",      0, false },
        StatusCase { "Off",             "Off",      0, false },
        StatusCase { "InTransition",    "InTransition", 0, false },
        StatusCase { "OnButFailed",     "On",       1, false },
        StatusCase { "Nothing",         "",         0, false }
    ), [] (const auto& info) { return std::string (info.param.name); });

    // What Windows PowerShell prints for the operation result object the start and stop
    // scripts end with: a table of its two properties, Windows' status in the first column.
    std::string tetheringResult (const std::string& status, const std::string& message = "")
    {
        // The status stands between blanks on the third line of text, below the headings and the
        // dashes, and a blank follows it even when the message is empty. Whatever reads it has to
        // pick the status out of the row and cannot compare the whole output.
        return "\\r\\n                    Status AdditionalErrorMessage\\r\\n"
               "                    ------ ----------------------\\r\\n"
               "              " + status + " " + message + "\\r\\n\\r\\n\\r\\n";
    }

    TEST (HotspotOnWindows, OnlyWindowsOwnSuccessCounts)
    {
        testsupport::FakeTools fakes;

        fakes.set ("FAKE_TOGGLE_OUT", tetheringResult ("Success"));
        EXPECT_EQ (switchMobileHotspot (true, windows), HotspotRefusal::none);
        EXPECT_TRUE (fakes.powerShellCommand (1).contains ("StartTetheringAsync"));
        EXPECT_TRUE (fakes.powerShellCommand (1).contains ("\r\n"));
        // The guard has to come first in the script, so that a PC with no connection to share is
        // noticed before the start is attempted.
        EXPECT_TRUE (fakes.powerShellCommand (1).startsWith (noConnectionProfileGuard));

        EXPECT_EQ (switchMobileHotspot (false, windows), HotspotRefusal::none);
        // The stop script being command 2 shows that the start before it took a single PowerShell
        // run.
        EXPECT_TRUE (fakes.powerShellCommand (2).contains ("StopTetheringAsync"));

        // A script that ends without error but prints no answer, or fails, is no success.
        fakes.set ("FAKE_TOGGLE_OUT", "");
        EXPECT_EQ (switchMobileHotspot (true, windows), HotspotRefusal::failed);
        fakes.set ("FAKE_TOGGLE_OUT", tetheringResult ("Success"));
        // The output still says Success here, so this shows that a non-zero exit code outweighs
        // what was printed.
        fakes.set ("FAKE_TOGGLE_EXIT", "1");
        EXPECT_EQ (switchMobileHotspot (false, windows), HotspotRefusal::failed);
    }

    // The output is a std::string because tetheringResult builds it at run time; a const char*
    // into that temporary would dangle once the table row was made.
    struct RefusalCase
    {
        const char* name;
        std::string output;   // what the start script printed
        HotspotRefusal refusal;
        const char* sentenceStart;   // how the failure box opens
    };

    void PrintTo (const RefusalCase& c, std::ostream* os) { *os << c.name; }

    class HotspotRefusedByWindows : public ::testing::TestWithParam<RefusalCase> {};

    TEST_P (HotspotRefusedByWindows, IsAFailureWhoseBoxNamesTheReason)
    {
        testsupport::FakeTools fakes;
        // No exit code is set, so the rows differ in nothing but the printed text, and the refusal
        // has to be read from that.
        fakes.set ("FAKE_TOGGLE_OUT", GetParam().output);

        const auto refusal = switchMobileHotspot (true, windows);
        EXPECT_EQ (refusal, GetParam().refusal);

        // Called without a backend, the box uses the wording for Windows. The start and the end of
        // the message are checked separately, which leaves the advice between them free to change.
        const auto message = createHotspotFailureBoxOptions (refusal).getMessage();
        EXPECT_TRUE (message.startsWith (GetParam().sentenceStart)) << message;
        EXPECT_TRUE (message.endsWith ("please contact support@kalvetrix.com.")) << message;
    }

    // The two entitlement rows give different refusals but share one opening sentence, and the
    // extra message in the second must not be taken for a status. AsAList gives the same object in
    // PowerShell's list layout, where the status follows a colon, and must yield the same refusal
    // as the table. NoConnectionProfile is a bare word without any table, and empty output falls
    // back to the general failure.
    INSTANTIATE_TEST_SUITE_P (Cases, HotspotRefusedByWindows, ::testing::Values (
        RefusalCase { "WiFiDeviceOff",          tetheringResult ("WiFiDeviceOff"),            HotspotRefusal::wifiDeviceOff,              "Wi-Fi is turned off on this PC. Turn Wi-Fi on" },
        RefusalCase { "MobileBroadbandOff",     tetheringResult ("MobileBroadbandDeviceOff"), HotspotRefusal::mobileBroadbandDeviceOff,   "The mobile broadband connection" },
        RefusalCase { "BluetoothOff",           tetheringResult ("BluetoothDeviceOff"),       HotspotRefusal::bluetoothDeviceOff,         "Bluetooth is turned off" },
        RefusalCase { "EntitlementTimeout",     tetheringResult ("EntitlementCheckTimeout"),  HotspotRefusal::entitlementCheckTimeout,    "Your mobile network operator did not allow" },
        RefusalCase { "EntitlementFailure",     tetheringResult ("EntitlementCheckFailure", "Plan does not include tethering"),
                                                                                              HotspotRefusal::entitlementCheckFailure,    "Your mobile network operator did not allow" },
        RefusalCase { "InProgress",             tetheringResult ("OperationInProgress"),      HotspotRefusal::operationInProgress,        "Windows is still busy with another change" },
        RefusalCase { "LimitedConnectivity",    tetheringResult ("NetworkLimitedConnectivity"), HotspotRefusal::networkLimitedConnectivity, "This PC's connection has limited connectivity" },
        RefusalCase { "Unknown",                tetheringResult ("Unknown"),                  HotspotRefusal::unknown,                    "Windows could not switch the hotspot and did not say why" },
        RefusalCase { "AsAList",                "\\r\\nStatus                 : WiFiDeviceOff\\r\\nAdditionalErrorMessage : \\r\\n",
                                                                                              HotspotRefusal::wifiDeviceOff,              "Wi-Fi is turned off" },
        RefusalCase { "NoConnectionProfile",    "NoConnectionProfile\\r\\n",                  HotspotRefusal::noConnectionProfile,        "This PC has no connection to the internet for the hotspot to share" },
        RefusalCase { "NoAnswerAtAll",          "",                                           HotspotRefusal::failed,                     "To use the Wi-Fi Direct Hotspot feature" }
    ), [] (const auto& info) { return std::string (info.param.name); });

    TEST (HotspotOnWindows, WithoutPowerShellSwitchingFailsAndNamesAreEmpty)
    {
        testsupport::FakeTools fakes;
        fakes.hideEveryProgram();

        // A PowerShell that cannot be started has its own refusal, apart from failed, so that the
        // box can name the cause. The queries below have no such channel and answer with off or an
        // empty name.
        EXPECT_EQ (switchMobileHotspot (true, windows), HotspotRefusal::powerShellMissing);
        EXPECT_TRUE (describeHotspotRefusal (HotspotRefusal::powerShellMissing).contains ("PowerShell could not be started"));
        EXPECT_FALSE (isMobileHotspotOn (windows));
        EXPECT_EQ (getMobileHotspotSsid (windows), "");
        EXPECT_EQ (getWifiProfileName (windows), "");
    }

    TEST (HotspotOnWindows, NamesAreTrimmedOrEmptyOnFailure)
    {
        testsupport::FakeTools fakes;
        fakes.set ("FAKE_SSID_OUT", "Studio Hotspot \\r\\n");
        // The name is what follows the colon, without the padding. The bytes c3 a9 are one letter
        // in UTF-8, so the expected value goes through CharPointer_UTF8, as juce::String's plain
        // char constructor is meant for ASCII.
        fakes.set ("FAKE_NETSH_OUT", "    SSID                   : Caf\xc3\xa9 Net\\r\\n");

        EXPECT_EQ (getMobileHotspotSsid (windows), "Studio Hotspot");
        EXPECT_EQ (getWifiProfileName (windows), juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 Net")));
        // netsh is run through PowerShell as well, so it appears as the second recorded command
        // after the query for the hotspot's name.
        EXPECT_EQ (fakes.powerShellCommand (2), "netsh wlan show interfaces");

        // Both outputs remain set and only the exit codes change: text from a failed run must be
        // dropped and not shown as a name.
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
        // If this greeting got in front of the status, the exact comparison with On would fail and
        // a running hotspot would be reported as off.
        fakes.set ("FAKE_PROFILE_OUT", "Loading personal and system profiles took 812ms.\\r\\n");
        fakes.set ("FAKE_STATUS_OUT", "On\\r\\n");
        fakes.set ("FAKE_SSID_OUT", "PC-Hotspot\\r\\n");

        EXPECT_TRUE (isMobileHotspotOn (windows));
        EXPECT_EQ (getMobileHotspotSsid (windows), "PC-Hotspot");
        // The whole argument list is compared because order matters: PowerShell takes everything
        // after -Command as part of the command, so the switches must stand before it.
        EXPECT_EQ (fakes.powerShellArguments (1), (juce::StringArray { "-NoProfile", "-NonInteractive", "-Command",
                                                                       fakes.powerShellCommand (1) }));
    }

    TEST (HotspotOnWindows, NetworkForTheHeadsetIsTheHotspotsWhileItRuns)
    {
        testsupport::FakeTools fakes;
        // Both names can be read from the start, so the status alone decides which one the
        // snapshot gives. It is read anew on each call, with nothing kept from the snapshot
        // before.
        fakes.set ("FAKE_NETSH_OUT", "    SSID                   : HomeNet\\r\\n");
        fakes.set ("FAKE_SSID_OUT", "PC-Hotspot");

        fakes.set ("FAKE_STATUS_OUT", "Off");
        EXPECT_FALSE (readNetworkSnapshot (windows).hotspotOn);
        EXPECT_EQ (readNetworkSnapshot (windows).networkName, "HomeNet");

        fakes.set ("FAKE_STATUS_OUT", "On");
        EXPECT_TRUE (readNetworkSnapshot (windows).hotspotOn);
        EXPECT_EQ (readNetworkSnapshot (windows).networkName, "PC-Hotspot");

        // With the hotspot on but its name unreadable, the PC's own Wi-Fi is not used instead.
        fakes.set ("FAKE_SSID_EXIT", "1");
        EXPECT_EQ (readNetworkSnapshot (windows).networkName, "");
    }

    // The tethering manager's configuration holds the password too: the instructions name
    // it on Windows as they do with NetworkManager; a Windows that gives none gives none.
    TEST (HotspotOnWindows, TheHotspotsPasswordComesWithItsName)
    {
        testsupport::FakeTools fakes;
        fakes.set ("FAKE_STATUS_OUT", "On");

        fakes.set ("FAKE_SSID_OUT", "PC-Hotspot\r\nmy pass phrase 7\r\n");
        auto snapshot = readNetworkSnapshot (windows);
        EXPECT_EQ (snapshot.networkName, "PC-Hotspot");
        EXPECT_EQ (snapshot.networkPassword, "my pass phrase 7");

        fakes.set ("FAKE_SSID_OUT", "PC-Hotspot\r\n");
        snapshot = readNetworkSnapshot (windows);
        EXPECT_EQ (snapshot.networkName, "PC-Hotspot");
        EXPECT_EQ (snapshot.networkPassword, "");

        fakes.set ("FAKE_SSID_EXIT", "1");
        snapshot = readNetworkSnapshot (windows);
        EXPECT_EQ (snapshot.networkName, "");
        EXPECT_EQ (snapshot.networkPassword, "");

        // Off, the PC's own network has no password to tell.
        fakes.set ("FAKE_SSID_EXIT", "0");
        fakes.set ("FAKE_STATUS_OUT", "Off");
        fakes.set ("FAKE_NETSH_OUT", "    SSID                   : HomeNet\r\n");
        snapshot = readNetworkSnapshot (windows);
        EXPECT_EQ (snapshot.networkName, "HomeNet");
        EXPECT_EQ (snapshot.networkPassword, "");
    }

    TEST (HotspotFailureBox, SaysWhatFailedAndOffersSupport)
    {
        const auto options = createHotspotFailureBoxOptions (HotspotRefusal::failed);

        EXPECT_EQ (options.getIconType(), juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (options.getTitle(), "Failed to enable Windows Mobile Hotspot");
        EXPECT_TRUE (options.getMessage().startsWith ("To use the Wi-Fi Direct Hotspot feature of Tessaline, your PC must support"));
        EXPECT_TRUE (options.getMessage().endsWith ("but you still received this error, please contact support@kalvetrix.com."));
        // Asserted, not just expected, because the buttons are then read by index. Their order is
        // part of the contract with hotspotFailureBoxClosed, which gets the index of the button
        // pressed: 1 must remain Contact Support.
        ASSERT_EQ (options.getNumButtons(), 2);
        EXPECT_EQ (options.getButtonText (0), "OK");
        EXPECT_EQ (options.getButtonText (1), "Contact Support");

        juce::StringArray opened;
        // The function that opens a link is passed in, so the test can collect the URLs without
        // starting a browser. Results 0 and -1 must open nothing; 1 opens the support page exactly
        // once.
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
        // The lines have the form name:type. nmcli's terse output puts a backslash before a colon
        // that belongs to a name, so the second line has to be read as Home:Net with type
        // 802-11-wireless and not be split at its first colon. The wired line has another type and
        // must be passed over.
        fakes.set ("FAKE_NMCLI_ACTIVE", "Wired 1:802-3-ethernet\\nHome\\\\:Net:802-11-wireless\\nHotspot:802-11-wireless\\n");
        // The arguments are the connection's name, its mode and its SSID. Name and SSID differ on
        // purpose, so that returning the connection's name in place of the SSID would be noticed.
        // Mode ap marks a hotspot, infrastructure a network the PC has joined.
        fakes.setNmcliDetails ("Home:Net", "infrastructure", "Home:Net SSID");
        fakes.setNmcliDetails ("Hotspot", "ap", "PC Hotspot");

        EXPECT_TRUE (isMobileHotspotOn (networkManager));
        EXPECT_EQ (getMobileHotspotSsid (networkManager), "PC Hotspot");
        EXPECT_EQ (getWifiProfileName (networkManager), "Home:Net SSID");
        EXPECT_EQ (readNetworkSnapshot (networkManager).networkName, "PC Hotspot");
        EXPECT_TRUE (readNetworkSnapshot (networkManager).hotspotOn);
        EXPECT_EQ (readNetworkSnapshot (networkManager).networkPassword, "") << "no password stored, none shown";

        // The password NetworkManager made up is told with the hotspot's name; one that is
        // no WPA passphrase is not shown, nor any password of a network the PC has joined.
        const auto psk = [&] (const char* name, const char* text) { fakes.folder().getChildFile (juce::String ("psk-") + name).replaceWithText (text); };
        // A WPA passphrase has 8 to 63 printable ASCII characters. The first text has 15 with a
        // blank inside, and loses just its final line break. The second has 5 and is too short;
        // the third is long enough but has a line break in the middle.
        psk ("Hotspot", "m1x3d-Pass word\n");
        EXPECT_EQ (readNetworkSnapshot (networkManager).networkPassword, "m1x3d-Pass word");
        psk ("Hotspot", "short\n");
        EXPECT_EQ (readNetworkSnapshot (networkManager).networkPassword, "");
        psk ("Hotspot", "line one\nline two\n");
        EXPECT_EQ (readNetworkSnapshot (networkManager).networkPassword, "");
        psk ("Home:Net", "home password\n");

        // With no connection left in mode ap the hotspot is off, and of the two joined networks
        // the first one listed gives the name. Its password was stored just above, so the empty
        // result shows that it is withheld, not missing.
        fakes.setNmcliDetails ("Hotspot", "infrastructure", "Other");
        EXPECT_FALSE (isMobileHotspotOn (networkManager));
        EXPECT_EQ (readNetworkSnapshot (networkManager).networkName, "Home:Net SSID");
        EXPECT_EQ (readNetworkSnapshot (networkManager).networkPassword, "");
    }

    TEST (HotspotWithNetworkManager, SwitchingOnStartsAHotspotAndOffBringsItDown)
    {
        testsupport::FakeTools fakes;
        // Switching off needs this listing and the mode below, as the connection to bring down is
        // the one that runs as access point. The blank checks that its name reaches nmcli whole.
        fakes.set ("FAKE_NMCLI_ACTIVE", "My Hotspot:802-11-wireless\\n");
        fakes.setNmcliDetails ("My Hotspot", "ap", "PC");

        EXPECT_EQ (switchMobileHotspot (true, networkManager), HotspotRefusal::none);
        EXPECT_EQ (switchMobileHotspot (false, networkManager), HotspotRefusal::none);
        EXPECT_TRUE (fakes.nmcliCalls().contains ("device wifi hotspot band bg"));
        EXPECT_TRUE (fakes.nmcliCalls().contains ("connection down id My Hotspot"));

        // The first try on 2.4 GHz has no exit code of its own here, so this one makes both tries
        // fail, and the start with them.
        fakes.set ("FAKE_NMCLI_HOTSPOT_EXIT", "4");
        EXPECT_EQ (switchMobileHotspot (true, networkManager), HotspotRefusal::failed);
        fakes.set ("FAKE_NMCLI_DOWN_EXIT", "4");
        EXPECT_EQ (switchMobileHotspot (false, networkManager), HotspotRefusal::failed);
    }

    // The box speaks of the system that refused, never of Windows on Linux.
    TEST (HotspotWithNetworkManager, TheFailureBoxSpeaksOfNetworkManager)
    {
        for (const auto refusal : { HotspotRefusal::failed, HotspotRefusal::timedOut, HotspotRefusal::networkManagerNotRunning })
        {
            // The backend has to be passed on to the box as well: the same refusal, such as
            // timedOut, opens with a different system's name for each backend, as the checks after
            // the loop show.
            const auto options = createHotspotFailureBoxOptions (refusal, networkManager);
            EXPECT_EQ (options.getTitle(), "Failed to enable the Wi-Fi hotspot");
            EXPECT_FALSE (options.getMessage().contains ("Windows")) << options.getMessage();
            EXPECT_TRUE (options.getMessage().endsWith ("please contact support@kalvetrix.com.")) << options.getMessage();
        }

        EXPECT_TRUE (createHotspotFailureBoxOptions (HotspotRefusal::timedOut, networkManager).getMessage()
                         .startsWith ("NetworkManager did not finish switching the hotspot within a minute."));
        EXPECT_TRUE (createHotspotFailureBoxOptions (HotspotRefusal::networkManagerNotRunning, networkManager).getMessage()
                         .startsWith ("NetworkManager is not running"));
        EXPECT_TRUE (createHotspotFailureBoxOptions (HotspotRefusal::timedOut, windows).getMessage()
                         .startsWith ("Windows did not finish switching the hotspot within a minute."));
    }

    // A start asks for 2.4 GHz (allowed without a country set), then lets NetworkManager
    // pick the band when that fails; what it cannot change is not tried twice.
    struct BandCase
    {
        const char* name;
        const char* bgExit;
        const char* anyBandExit;
        HotspotRefusal refusal;
        // The nmcli calls expected, in order and joined with a bar. Comparing the whole text also
        // rules out further calls, such as a listing before the start.
        const char* calls;
    };

    void PrintTo (const BandCase& c, std::ostream* os) { *os << c.name; }

    class HotspotBands : public ::testing::TestWithParam<BandCase> {};

    TEST_P (HotspotBands, TwoPointFourFirstThenNetworkManagersChoice)
    {
        testsupport::FakeTools fakes;
        fakes.set ("FAKE_NMCLI_HOTSPOT_BG_EXIT", GetParam().bgExit);
        // Exit code for the second try, the one that names no band.
        fakes.set ("FAKE_NMCLI_HOTSPOT_EXIT", GetParam().anyBandExit);

        EXPECT_EQ (switchMobileHotspot (true, networkManager), GetParam().refusal);
        EXPECT_EQ (fakes.nmcliCalls().joinIntoString ("|"), GetParam().calls);
    }

    // The code for the try that should not happen is chosen to expose it: in the first row a
    // second try would turn success into failure, and in the last it would turn the refusal into
    // success. Exit code 8 is nmcli's answer when NetworkManager is not running, which another
    // band cannot change, so one call is enough. Exit code 4 leads on to the second try.
    INSTANTIATE_TEST_SUITE_P (Cases, HotspotBands, ::testing::Values (
        BandCase { "TwoPointFourWorks",   "0",  "4", HotspotRefusal::none,   "device wifi hotspot band bg" },
        BandCase { "OnlyTheOtherBand",    "4",  "0", HotspotRefusal::none,   "device wifi hotspot band bg|device wifi hotspot" },
        BandCase { "NeitherBand",         "4",  "4", HotspotRefusal::failed, "device wifi hotspot band bg|device wifi hotspot" },
        BandCase { "NetworkManagerAbsent", "8", "0", HotspotRefusal::networkManagerNotRunning, "device wifi hotspot band bg" }
    ), [] (const auto& info) { return std::string (info.param.name); });

    TEST (HotspotWithNetworkManager, WithoutNmcliEverythingIsOffAndSwitchingFails)
    {
        testsupport::FakeTools fakes;
        fakes.hideEveryProgram();

        EXPECT_FALSE (isMobileHotspotOn (networkManager));
        EXPECT_EQ (getMobileHotspotSsid (networkManager), "");
        EXPECT_EQ (getWifiProfileName (networkManager), "");
        EXPECT_EQ (switchMobileHotspot (true, networkManager), HotspotRefusal::nmcliMissing);
        // Switching off without nmcli is a refusal too, although the query above reports the
        // hotspot as off.
        EXPECT_EQ (switchMobileHotspot (false, networkManager), HotspotRefusal::nmcliMissing);
        EXPECT_TRUE (describeHotspotRefusal (HotspotRefusal::nmcliMissing).contains ("This system has no nmcli"));
    }
    // However many Wi-Fi connections nmcli lists, only a few are looked at more closely.
    TEST (HotspotWithNetworkManager, AHugeListingCostsAFewRunsNotOnePerLine)
    {
        testsupport::FakeTools fakes;
        std::string listing;
        // None of these connections is given a mode, so no access point turns up that could end
        // the search early, and the limit itself is what gets tested.
        for (int i = 0; i < 2000; ++i)
            listing += "Saved " + std::to_string (i) + ":802-11-wireless\\n";
        fakes.set ("FAKE_NMCLI_ACTIVE", listing);

        readNetworkSnapshot (networkManager);
        // One run for the listing and one for each connection looked at. Without the limit it
        // would come to 2001 runs.
        EXPECT_EQ (fakes.nmcliCalls().size(), 1 + maxWifiConnectionsRead);
    }
   #endif
}
