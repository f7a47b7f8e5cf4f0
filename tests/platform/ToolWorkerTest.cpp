#include "platform/CommandRunner.h"
#include "platform/ToolWorker.h"
#include "support/FakeTools.h"
#include "support/MessageThread.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>

using testsupport::runOnMessageThread;

namespace
{
    TEST (ToolWorker, ANewerRequestReplacesAWaitingOneAndMakesTheRunningOnesAnswerStale)
    {
        juce::WaitableEvent firstStarted, releaseFirst;
        std::atomic<int> secondRuns { 0 };
        juce::StringArray answers;   // message thread only
        auto worker = std::make_unique<ToolWorker>();

        runOnMessageThread ([&]
        {
            worker->request<juce::String> ([&] { firstStarted.signal(); releaseFirst.wait (10000); return juce::String ("first"); },
                                           [&] (const juce::String& a) { answers.add (a); });
        });
        ASSERT_TRUE (firstStarted.wait (10000));

        runOnMessageThread ([&]
        {
            worker->request<juce::String> ([&] { ++secondRuns; return juce::String ("second"); },
                                           [&] (const juce::String& a) { answers.add (a); });
            worker->request<juce::String> ([] { return juce::String ("third"); },
                                           [&] (const juce::String& a) { answers.add (a); });
        });
        releaseFirst.signal();

        testsupport::waitFor ([&]
        {
            bool answered = false;
            runOnMessageThread ([&] { answered = ! answers.isEmpty(); });
            return answered;
        }, 2000);

        testsupport::drainMessageThread();
        runOnMessageThread ([&]
        {
            EXPECT_EQ (answers, juce::StringArray { "third" });
            worker.reset();
        });
        EXPECT_EQ (secondRuns.load(), 0);
    }

    TEST (ToolWorker, NoAnswerArrivesOnceTheWorkerIsGone)
    {
        juce::WaitableEvent started, release;
        bool answered = false;
        auto worker = std::make_unique<ToolWorker>();

        runOnMessageThread ([&]
        {
            worker->request<int> ([&] { started.signal(); release.wait (10000); return 1; },
                                  [&] (const int&) { answered = true; });
        });
        ASSERT_TRUE (started.wait (10000));

        // Destroyed on the message thread while the work runs; the work ends afterwards.
        std::thread releaser ([&] { juce::Thread::sleep (100); release.signal(); });
        runOnMessageThread ([&] { worker.reset(); });
        releaser.join();

        testsupport::drainMessageThread();
        runOnMessageThread ([&] { EXPECT_FALSE (answered); });
    }

   #if ! JUCE_WINDOWS   // a fake nmcli that never ends is a shell script
    /** The live processes whose environment names this fake-tool folder. */
    juce::StringArray processesStartedWith (const juce::File& fakeFolder)
    {
        const auto marker = "FAKE_DIR=" + fakeFolder.getFullPathName();
        juce::StringArray found;

        for (int attempt = 0; attempt < 50; ++attempt)   // a killed process takes a moment to go
        {
            found.clear();

            for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
            {
                const auto proc = entry.getFile();

                if (! proc.getFileName().containsOnly ("0123456789"))
                    continue;

                juce::MemoryBlock environ;
                proc.getChildFile ("environ").loadFileAsData (environ);
                std::replace ((char*) environ.begin(), (char*) environ.end(), '\0', '\n');   // one variable a line
                const auto stat = proc.getChildFile ("stat").loadFileAsString();

                if (environ.toString().contains (marker) && ! stat.fromLastOccurrenceOf (")", false, false).trim().startsWith ("Z"))
                    found.add (proc.getFileName());
            }

            if (found.isEmpty())
                break;

            juce::Thread::sleep (20);
        }

        return found;
    }

    // Quitting never waits on a tool: the worker ends it.
    TEST (ToolWorker, DestroyingItEndsAToolThatNeverEnds)
    {
        testsupport::FakeTools fakes;
        fakes.set ("FAKE_DELAY_SECONDS", "infinity");
        auto worker = std::make_unique<ToolWorker>();

        runOnMessageThread ([&]
        {
            worker->request<int> ([] { return runCommand ({ "nmcli", "device", "wifi", "hotspot" }, toolChangeTimeoutMs).exitCode; },
                                  [] (const int&) {});
        });

        ASSERT_TRUE (testsupport::waitFor ([&] { return ! fakes.nmcliCalls().isEmpty(); }));

        const auto before = juce::Time::getMillisecondCounter();
        runOnMessageThread ([&] { worker.reset(); });
        EXPECT_LT (juce::Time::getMillisecondCounter() - before, 2000u);   // nowhere near the minute the run may take

        // Nothing the fake started is left running.
        EXPECT_TRUE (processesStartedWith (fakes.folder()).isEmpty());
    }
   #endif
}
