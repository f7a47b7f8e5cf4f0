// The Windows firewall check: what it reads out of PowerShell's report, the notes it
// gives, and that a failed check says nothing.

#include "ui/ConnectionInstructions.h"
#include "network/FirewallCheck.h"
#include "ui/FirewallNotes.h"
#include "support/FakeTools.h"
#include "support/MessageThread.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    using Findings = FirewallCheck::Findings;

    // Rules as Windows writes them: the installer's, and the pair the firewall's own
    // prompt leaves when the user cancels it (block, for the network kind in use).
    const char* const installerRule = "rule\tTrue\tInbound\tAllow\tDomain, Private\tUDP\n";
    // After "rule" the tab-separated fields are enabled, direction, action, profiles and protocol.
    // This rule differs from the installer's in its action and in naming Private alone, so
    // together they give a Private network both an allow and a block.
    const char* const promptBlockRule = "rule\tTrue\tInbound\tBlock\tPrivate\tUDP\n";

    // One report with the findings expected from it. The report is a std::string so that rows can
    // join the shared rule lines to their own text.
    struct ReportCase
    {
        const char* name;
        std::string report;
        // True when a connected Public network has its firewall on and no rule that lets UDP in
        // there; a rule for all profiles, or a firewall that is off, makes it false.
        bool publicNetwork;
        const char* publicNetworkName;   // UTF-8
        // Separate from publicNetwork: an allow rule for Domain and Private makes this false even
        // when the connected network is Public. It stays false when no connected network has its
        // firewall on, as then no rule is needed.
        bool noAllowingRule;
    };

    void PrintTo (const ReportCase& c, std::ostream* os) { *os << c.name; }

    class FirewallReport : public ::testing::TestWithParam<ReportCase> {};

    TEST_P (FirewallReport, FindsTheReasonsNothingArrives)
    {
        const auto findings = FirewallCheck::readReport (juce::String::fromUTF8 (GetParam().report.c_str()));
        // Stops the test here when the report is refused, because the lines below dereference the
        // findings.
        ASSERT_TRUE (findings.has_value());
        EXPECT_EQ (findings->publicNetwork, GetParam().publicNetwork);
        EXPECT_EQ (findings->publicNetworkName, juce::String::fromUTF8 (GetParam().publicNetworkName));
        EXPECT_EQ (findings->noAllowingRule, GetParam().noAllowingRule);
    }

    // In PublicWithTheInstallersRule the network is Public with its firewall on, and the rule
    // covers Domain and Private: the network is reported by name, but an allowing rule exists, so
    // the result is true and false. With the prompt's block rule added on a Private network, the
    // allow no longer counts and noAllowingRule turns true. The row with Windows line ends expects
    // an empty name, so the carriage return must not become part of it.
    INSTANTIATE_TEST_SUITE_P (Cases, FirewallReport, ::testing::Values (
        ReportCase { "PrivateWithTheInstallersRule",
                     std::string ("network\tPrivate\tTrue\tHomeNet\n") + installerRule + "end\n", false, "", false },
        ReportCase { "PublicWithTheInstallersRule",
                     std::string ("network\tPublic\tTrue\tCaf\xc3\xa9 Wi-Fi\n") + installerRule + "end\n",
                     true, "Caf\xc3\xa9 Wi-Fi", false },
        ReportCase { "PublicWithoutAnyRule", "network\tPublic\tTrue\tAirport\nend\n", true, "Airport", true },
        ReportCase { "PrivateWithoutAnyRule", "network\tPrivate\tTrue\tHomeNet\nend\n", false, "", true },
        ReportCase { "DomainWithTheInstallersRule",
                     std::string ("network\tDomainAuthenticated\tTrue\tcorp.example\n") + installerRule + "end\n", false, "", false },
        ReportCase { "BlockRuleWinsOverAllow",
                     std::string ("network\tPrivate\tTrue\tHomeNet\n") + installerRule + promptBlockRule + "end\n",
                     false, "", true },
        ReportCase { "TcpOnlyRule", "network\tPrivate\tTrue\tHomeNet\nrule\tTrue\tInbound\tAllow\tAny\tTCP\nend\n",
                     false, "", true },
        ReportCase { "DisabledRule", "network\tPrivate\tTrue\tHomeNet\nrule\tFalse\tInbound\tAllow\tAny\tUDP\nend\n",
                     false, "", true },
        ReportCase { "OutboundRule", "network\tPrivate\tTrue\tHomeNet\nrule\tTrue\tOutbound\tAllow\tAny\tUDP\nend\n",
                     false, "", true },
        ReportCase { "AnyProfileAnyProtocolCoversPublic",
                     "network\tPublic\tTrue\tAirport\nrule\tTrue\tInbound\tAllow\tAny\tAny\nend\n", false, "", false },
        ReportCase { "FirewallOffForPublic", "network\tPublic\tFalse\tAirport\nend\n", false, "", false },
        ReportCase { "FirewallNotConfiguredCountsAsOn", "network\tPrivate\tNotConfigured\tHomeNet\nend\n",
                     false, "", true },
        ReportCase { "NoConnectedNetwork", "end\n", false, "", false },
        ReportCase { "WindowsLineEndsAndAUnnamedPublicNetwork", "network\tPublic\tTrue\t\r\nend\r\n",
                     true, "", true },
        ReportCase { "SecondPublicNetworkKeepsTheFirstName",
                     std::string ("network\tPublic\tTrue\tOne\nnetwork\tPublic\tTrue\tTwo\n") + installerRule + "end\n",
                     true, "One", false }
    ), [] (const auto& info) { return std::string (info.param.name); });

    // The "end" line has to be there and has to come last. Without that rule a script that broke
    // off after the network line would look like a Public network with no allowing rule.
    TEST (FirewallReport, AnIncompleteReportIsNoReport)
    {
        for (const auto* text : { "", "network\tPublic\tTrue\tAirport\n", "Get-NetConnectionProfile : Access is denied.\n",
                                  "end\nnetwork\tPublic\tTrue\tAirport\n" })
            EXPECT_FALSE (FirewallCheck::readReport (text).has_value()) << text;
    }

    /** The path the command carries, decoded as PowerShell decodes it. */
    juce::String pathInCommand (const juce::String& command)
    {
        // Base64 text has no single quote in it, so the first one after the opening mark ends the
        // path whatever characters the path holds.
        const auto base64 = command.fromFirstOccurrenceOf ("FromBase64String('", false, false).upToFirstOccurrenceOf ("'", false, false);
        juce::MemoryOutputStream bytes;
        EXPECT_TRUE (juce::Base64::convertFromBase64 (bytes, base64));
        bytes.writeShort (0);   // UTF-16 text ends with a zero unit
        return juce::String (juce::CharPointer_UTF16 (static_cast<const juce::CharPointer_UTF16::CharType*> (bytes.getData())));
    }

    TEST (FirewallCheckCommand, CarriesAnyPathWithoutQuotingIt)
    {
        // Quotes of every kind PowerShell ends a string with, a subexpression, and a
        // character outside the basic plane.
        const auto path = juce::String::fromUTF8 ("C:\\Users\\O'Brien \xe2\x80\x98q\xe2\x80\x99\\$(Remove-Item x)\\\"d\"\\\xf0\x9f\x8e\xb9\\Tessaline.exe");
        const juce::File program (path);
        const auto command = FirewallCheck::makeCommand (program);

        // Compared with the File's own full path and not the literal above, since File may turn a
        // Windows path into something else on another system.
        EXPECT_EQ (pathInCommand (command), program.getFullPathName());
        // Readable pieces of the path must not show up in the command: if they did, PowerShell
        // would parse the quote or run the subexpression.
        EXPECT_FALSE (command.contains ("O'Brien"));
        EXPECT_FALSE (command.contains ("Remove-Item"));
        EXPECT_TRUE (command.contains ("\r\n"));
        // The marker is the last thing the script prints, so a script that stops early leaves a
        // report that readReport refuses.
        EXPECT_TRUE (command.trimEnd().endsWith ("'end'"));
    }

    // One answer of the fake PowerShell and the notes it should lead to. The backslashes are
    // doubled, unlike in ReportCase, because the fake's printf turns \t and \n into the real
    // characters.
    struct AnswerCase
    {
        const char* name;
        const char* output;   // a printf format, as the fake takes it
        const char* exitCode;
        // Empty both when nothing is wrong and when the check failed, as neither may show the user
        // a note.
        juce::StringArray notes;
    };

    void PrintTo (const AnswerCase& c, std::ostream* os) { *os << c.name; }

    class FirewallCheckThroughPowerShell : public ::testing::TestWithParam<AnswerCase> {};

    TEST_P (FirewallCheckThroughPowerShell, GivesTheNotesOfItsAnswer)
    {
        testsupport::FakeTools fakes;
        fakes.set ("FAKE_FIREWALL_OUT", GetParam().output);
        fakes.set ("FAKE_FIREWALL_EXIT", GetParam().exitCode);
        const juce::File program (juce::File::getSpecialLocation (juce::File::currentExecutableFile));

        const auto findings = FirewallCheck::check (program);
        const auto notes = findings.has_value() ? describeFirewallFindings (*findings) : juce::StringArray();

        EXPECT_EQ (notes, GetParam().notes);
        ASSERT_EQ (fakes.numPowerShellCalls(), 1);
        EXPECT_TRUE (fakes.powerShellArguments (1).contains ("-NoProfile"));
        EXPECT_EQ (pathInCommand (fakes.powerShellCommand (1)), program.getFullPathName());
    }

    INSTANTIATE_TEST_SUITE_P (Answers, FirewallCheckThroughPowerShell, ::testing::Values (
        AnswerCase { "PublicProfile", "network\\tPublic\\tTrue\\tAirport\\r\\nrule\\tTrue\\tInbound\\tAllow\\tPrivate, Domain\\tUDP\\r\\nend\\r\\n",
                     "0", describeFirewallFindings ({ true, "Airport", false }) },
        AnswerCase { "NoRule", "network\\tPrivate\\tTrue\\tHomeNet\\r\\nend\\r\\n",
                     "0", describeFirewallFindings ({ false, "", true }) },
        AnswerCase { "BothFine", "network\\tPrivate\\tTrue\\tHomeNet\\r\\nrule\\tTrue\\tInbound\\tAllow\\tPrivate, Domain\\tUDP\\r\\nend\\r\\n",
                     "0", {} },
        // A cmdlet that fails (a Windows without the NetSecurity module, a policy) ends the
        // script with an error; what it printed before that is no answer.
        AnswerCase { "PowerShellFails", "network\\tPublic\\tTrue\\tAirport\\r\\nGet-NetFirewallApplicationFilter : Access is denied.\\r\\n",
                     "1", {} },
        AnswerCase { "EndWrittenButFailed", "network\\tPublic\\tTrue\\tAirport\\r\\nend\\r\\n", "1", {} }
    ), [] (const auto& info) { return std::string (info.param.name); });

    // Expects no findings at all, not findings that are all false, so a caller can tell a check
    // that could not run from a clean result.
    TEST (FirewallCheckThroughPowerShell, WithoutPowerShellThereIsNoAnswer)
    {
        testsupport::FakeTools fakes;
        fakes.hideEveryProgram();
        EXPECT_FALSE (FirewallCheck::check (juce::File::getSpecialLocation (juce::File::currentExecutableFile)).has_value());
    }

    /** A firewall check on the message thread, answered by the fake PowerShell with the
        report given, counting what it delivers.
    */
    struct BackgroundCheck
    {
        explicit BackgroundCheck (const char* report)
        {
            fakes.set ("FAKE_FIREWALL_OUT", report);
            testsupport::runOnMessageThread ([&]
            {
                check = std::make_unique<FirewallCheck> ([this] (const FirewallCheck::Findings& findings)
                {
                    onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
                    delivered = describeFirewallFindings (findings);
                    ++deliveries;
                });
            });
        }

        // Ends the check on the thread it was made on, before any member its callback writes to is
        // destroyed. After start with thenDestroy the pointer is already null and the reset does
        // nothing.
        ~BackgroundCheck()   { testsupport::runOnMessageThread ([&] { check.reset(); }); }

        /** Starts checks one after another on the message thread, then lets the owner go
            if asked to.
        */
        void start (int times, bool thenDestroy = false)
        {
            // All starts, and the reset if asked for, run in one go on the message thread. Answers
            // are delivered on that same thread, so none can come in between.
            testsupport::runOnMessageThread ([&]
            {
                for (int i = 0; i < times; ++i)
                    check->start (juce::File::getSpecialLocation (juce::File::currentExecutableFile));

                if (thenDestroy)
                    check.reset();
            });
        }

        testsupport::FakeTools fakes;
        // Null once start was told to destroy it; start must not be called again after that, as it
        // uses the pointer unchecked.
        std::unique_ptr<FirewallCheck> check;
        std::atomic<int> deliveries { 0 };
        std::atomic<bool> onMessageThread { false };
        juce::StringArray delivered;
    };

    TEST (FirewallCheckInBackground, DeliversOnTheMessageThreadAndNotAfterItIsGone)
    {
        BackgroundCheck f ("network\\tPublic\\tTrue\\tAirport\\nend\\n");
        f.start (1);
        ASSERT_TRUE (testsupport::waitFor ([&] { return f.deliveries.load() == 1; }));
        EXPECT_TRUE (f.onMessageThread.load());
        EXPECT_EQ (f.delivered, describeFirewallFindings ({ true, "Airport", true }));

        // A check whose owner is gone before the answer comes delivers nothing (its
        // PowerShell, if it started at all, is ended with it).
        f.start (1, true);
        std::this_thread::sleep_for (std::chrono::milliseconds (500));
        testsupport::drainMessageThread();
        EXPECT_EQ (f.deliveries.load(), 1);
    }

    // Two starts must lead to one delivery. The pause after the first delivery is there to catch a
    // second one that comes late.
    TEST (FirewallCheckInBackground, OnlyTheNewestCheckIsDelivered)
    {
        BackgroundCheck f ("network\\tPrivate\\tTrue\\tHomeNet\\nend\\n");
        f.start (2);
        ASSERT_TRUE (testsupport::waitFor ([&] { return f.deliveries.load() == 1; }));
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        testsupport::drainMessageThread();
        EXPECT_EQ (f.deliveries.load(), 1);
    }

    TEST (ConnectionInstructions, NotesFollowTheInstructionsWithoutReplacingThem)
    {
        const auto network = [] { return juce::String ("HomeNet"); };
        const auto computer = [] { return juce::String ("DESKTOP-7"); };
        const juce::StringArray notes { "First note.", "Second note." };

        const auto plain = buildConnectionInstructions (9001, "10.0.0.2", 9001, true, network, computer);
        const auto noted = buildConnectionInstructions (9001, "10.0.0.2", 9001, true, network, computer, notes);
        // Must hold before the lines below: std::equal reads as many runs from noted as plain has,
        // and the two indexes lie just past them.
        ASSERT_EQ (noted.size(), plain.size() + 2);
        EXPECT_TRUE (std::equal (plain.begin(), plain.end(), noted.begin()));
        // Each note is a plain run of its own that starts with a blank line.
        EXPECT_EQ (noted[plain.size()], (InstructionRun { "\n\nFirst note.", false }));
        EXPECT_EQ (noted[plain.size() + 1], (InstructionRun { "\n\nSecond note.", false }));

        // The notes also follow the failure text, where the user needs them just as much.
        const auto failed = buildConnectionInstructions (-1, "", 9001, true, network, computer, notes);
        EXPECT_EQ (failed.back(), (InstructionRun { "\n\nSecond note.", false }));
    }
}
