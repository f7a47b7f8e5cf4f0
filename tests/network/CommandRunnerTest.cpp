#include "network/CommandRunner.h"
#include "support/FakeTools.h"

#include <gtest/gtest.h>

namespace
{
    TEST (CommandRunner, CommandTextReachesPowerShellAsOneArgumentUnchanged)
    {
        testsupport::FakeTools fakes;
        const juce::String command ("$a = \"quoted value\"\r\nWrite-Output \"$a\" | Select-Object -First 1\r\n  'single' \\ back\\slash\r\n");

        const auto result = runPowerShellCommand (command);

        EXPECT_EQ (result.exitCode, 0);
        EXPECT_EQ (fakes.powerShellArguments (1), (juce::StringArray { "-NoProfile", "-NonInteractive", "-Command", command }));
    }

    struct OutputCase
    {
        const char* name;
        const char* stdoutText;   // printf format, as the fake prints it
        const char* stderrText;
        int exitCode;
        const char* expectedOutput;
    };

    void PrintTo (const OutputCase& c, std::ostream* os) { *os << c.name; }

    class CommandRunnerOutput : public ::testing::TestWithParam<OutputCase> {};

    TEST_P (CommandRunnerOutput, IsTrimmedAtTheEndOnlyAndKeepsTheExitCode)
    {
        testsupport::FakeTools fakes;
        fakes.set ("FAKE_OUT", GetParam().stdoutText);
        fakes.set ("FAKE_ERR", GetParam().stderrText);
        fakes.set ("FAKE_EXIT", std::to_string (GetParam().exitCode));

        const auto result = runPowerShellCommand ("Get-Something");

        EXPECT_EQ (result.output, juce::String (GetParam().expectedOutput));
        EXPECT_EQ (result.exitCode, GetParam().exitCode);
    }

    INSTANTIATE_TEST_SUITE_P (Cases, CommandRunnerOutput, ::testing::Values (
        OutputCase { "TrailingCrLf",     "On\\r\\n",          "",            0, "On" },
        OutputCase { "LeadingBlankKept", "  On \\t\\r\\n\\n", "",            0, "  On" },
        OutputCase { "OnlyBlankLines",   "\\r\\n\\r\\n",      "",            0, "" },
        OutputCase { "StandardError",    "",                  "denied\\n",   1, "denied" },
        OutputCase { "BothStreams",      "partial\\n",        "",            0, "partial" },
        OutputCase { "ExitCodeThrough",  "x",                 "",            7, "x" }
    ), [] (const auto& info) { return std::string (info.param.name); });

    TEST (CommandRunner, MissingProgramIsAFailureNotASuccess)
    {
        testsupport::FakeTools fakes;
        fakes.hideEveryProgram();

        const auto result = runPowerShellCommand ("Get-Something");

        EXPECT_NE (result.exitCode, 0);
        EXPECT_TRUE (result.output.isEmpty());
    }

   #if ! JUCE_WINDOWS   // printf and touch are Unix programs
    TEST (CommandRunner, ArgumentsAreNeverInterpretedByAShell)
    {
        testsupport::FakeTools fakes;
        const auto marker = fakes.folder().getChildFile ("should-not-exist");
        const auto result = runCommand ({ "printf", "%s", "; touch " + marker.getFullPathName() + " $(touch " + marker.getFullPathName() + ")" });

        EXPECT_EQ (result.exitCode, 0);
        EXPECT_TRUE (result.output.startsWith ("; touch "));
        EXPECT_FALSE (marker.exists());
    }
   #endif

    TEST (CommandRunner, EmptyArgumentListFails)
    {
        EXPECT_EQ (runCommand ({}).exitCode, CommandResult::failedToStart);
    }
}
