#include "platform/CommandRunner.h"
#include "support/FakeTools.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#if JUCE_WINDOWS
 #include <windows.h>
#endif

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

    /** True once the process has ended (waiting a little: an ended process may take a
        moment to be gone).
    */
    bool processHasEnded (int pid)
    {
        for (int i = 0; i < 100; ++i)
        {
           #if JUCE_WINDOWS
            auto process = OpenProcess (SYNCHRONIZE, FALSE, (DWORD) pid);

            if (process == nullptr)
                return true;

            const auto ended = WaitForSingleObject (process, 0) == WAIT_OBJECT_0;
            CloseHandle (process);
           #else
            const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
            const auto ended = stat.isEmpty() || stat.fromLastOccurrenceOf (")", false, false).trim().startsWith ("Z");
           #endif

            if (ended)
                return true;

            juce::Thread::sleep (20);
        }

        return false;
    }

    // A PowerShell that never answers is ended at its time-out, and the run fails.
    TEST (CommandRunnerEnds, APowerShellThatNeverAnswersAtItsTimeOut)
    {
        testsupport::FakeTools fakes;
        fakes.set ("FAKE_DELAY_SECONDS", "infinity");
        fakes.set ("FAKE_OUT", "On");

        const auto result = runPowerShellCommand ("Get-Something", 500);

        EXPECT_EQ (result.exitCode, CommandResult::timedOut);
        EXPECT_TRUE (result.output.isEmpty());
        ASSERT_EQ (fakes.numPowerShellCalls(), 1);   // it did start
        const auto pid = fakes.folder().getChildFile ("call-1/pid").loadFileAsString().getIntValue();
        ASSERT_GT (pid, 0);
        EXPECT_TRUE (processHasEnded (pid));
    }

   #if ! JUCE_WINDOWS   // sh, sleep and /proc
    /** A program that starts a second one and waits for it: their pids, once both have
        written them into the folder.
    */
    const char* const parentAndChild = "echo $$ > \"$0/parent\"; sleep 1000 & echo $! > \"$0/child\"; wait";

    std::pair<int, int> readPids (const juce::File& folder)
    {
        return { folder.getChildFile ("parent").loadFileAsString().getIntValue(),
                 folder.getChildFile ("child").loadFileAsString().getIntValue() };
    }

    TEST (CommandRunnerEnds, AProgramThatTakesTooLongWithEverythingItStarted)
    {
        testsupport::FakeTools fakes;
        const auto started = juce::Time::getMillisecondCounter();
        const auto result = runCommand ({ "sh", "-c", parentAndChild, fakes.folder().getFullPathName() }, 300);

        EXPECT_EQ (result.exitCode, CommandResult::timedOut);
        EXPECT_LT (juce::Time::getMillisecondCounter() - started, 10000u);   // not the 1,000 s it asked for

        const auto [parent, child] = readPids (fakes.folder());
        ASSERT_GT (parent, 0);
        ASSERT_GT (child, 0);
        EXPECT_TRUE (processHasEnded (parent));
        EXPECT_TRUE (processHasEnded (child));
    }

    TEST (CommandRunnerEnds, TheRunOfAThreadAskedToStop)
    {
        testsupport::FakeTools fakes;
        CommandResult result;
        juce::WaitableEvent finished;

        juce::ThreadPool pool (1);
        pool.addJob ([&]
        {
            result = runCommand ({ "sh", "-c", parentAndChild, fakes.folder().getFullPathName() }, toolQueryTimeoutMs);
            finished.signal();
        });

        testsupport::waitFor ([&] { return fakes.folder().getChildFile ("child").existsAsFile(); });

        pool.removeAllJobs (true, 10000);
        ASSERT_TRUE (finished.wait (10000));
        EXPECT_EQ (result.exitCode, CommandResult::stopped);

        const auto [parent, child] = readPids (fakes.folder());
        ASSERT_GT (child, 0);
        EXPECT_TRUE (processHasEnded (parent));
        EXPECT_TRUE (processHasEnded (child));
    }

    // What a program started and took out of its process group, into a session of its
    // own (as a daemon does), is ended with the run too, whether the run finished or
    // was ended at its time-out.
    TEST (CommandRunnerEnds, WhatLeftTheRunsProcessGroup)
    {
        const struct { const char* what; const char* script; int timeoutMs; int exitCode; } cases[] {
            { "finished", "setsid sh -c 'echo $$ > \"$0/child\"; exec sleep 1000' \"$0\" < /dev/null > /dev/null 2>&1 & "
                          "while [ ! -s \"$0/child\" ]; do sleep 0.01; done; exit 0", toolQueryTimeoutMs, 0 },
            { "timed out", "setsid sh -c 'echo $$ > \"$0/child\"; exec sleep 1000' \"$0\" < /dev/null > /dev/null 2>&1 & "
                           "sleep 1000", 1000, CommandResult::timedOut },
            // Out of the group and without the run's mark in its environment.
            { "finished, environment cleared", "setsid env -i sh -c 'echo $$ > \"$0/child\"; exec sleep 1000' \"$0\" < /dev/null > /dev/null 2>&1 & "
                                               "while [ ! -s \"$0/child\" ]; do sleep 0.01; done; exit 0", toolQueryTimeoutMs, 0 },
            { "timed out, environment cleared", "setsid env -i sh -c 'echo $$ > \"$0/child\"; exec sleep 1000' \"$0\" < /dev/null > /dev/null 2>&1 & "
                                                "sleep 1000", 1000, CommandResult::timedOut },
            { "finished, double fork, environment cleared",
              "setsid env -i sh -c '(sh -c \"echo \\$\\$ > \\\"$0/child\\\"; exec sleep 1000\" &) ; exit 0' \"$0\" < /dev/null > /dev/null 2>&1; "
              "while [ ! -s \"$0/child\" ]; do sleep 0.01; done; exit 0", toolQueryTimeoutMs, 0 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            testsupport::FakeTools fakes;
            const auto result = runCommand ({ "sh", "-c", c.script, fakes.folder().getFullPathName() }, c.timeoutMs);
            EXPECT_EQ (result.exitCode, c.exitCode);

            const auto child = fakes.folder().getChildFile ("child").loadFileAsString().getIntValue();
            ASSERT_GT (child, 0);
            EXPECT_TRUE (processHasEnded (child));
        }
    }

    // A program that prints without end is ended once it has printed more than any tool's
    // answer, and the run fails: its output is not collected without bound.
    TEST (CommandRunnerEnds, AProgramThatPrintsWithoutEnd)
    {
        const auto started = juce::Time::getMillisecondCounter();
        const auto result = runCommand ({ "yes", "a line of output" }, toolQueryTimeoutMs);

        EXPECT_EQ (result.exitCode, CommandResult::tooMuchOutput);
        EXPECT_TRUE (result.output.isEmpty());
        EXPECT_LT (juce::Time::getMillisecondCounter() - started, (juce::uint32) toolQueryTimeoutMs);
    }

    // A program that exits at once is read whole, even when it left something running
    // that still holds its output; that is ended too.
    TEST (CommandRunnerEnds, WhatAFinishedProgramLeftRunning)
    {
        testsupport::FakeTools fakes;
        const auto result = runCommand ({ "sh", "-c", "sleep 1000 & echo $! > \"$0/child\"; echo done; exit 3",
                                          fakes.folder().getFullPathName() }, toolQueryTimeoutMs);

        EXPECT_EQ (result.exitCode, 3);
        EXPECT_EQ (result.output, "done");
        const auto child = fakes.folder().getChildFile ("child").loadFileAsString().getIntValue();
        ASSERT_GT (child, 0);
        EXPECT_TRUE (processHasEnded (child));
    }
   #endif
}
