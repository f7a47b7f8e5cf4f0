// The tests run on a thread of their own while the main thread runs JUCE's message loop
// for the whole run: timers, change messages and asynchronous callbacks then behave as
// they do in the program. One initialiser for the whole process, since JUCE's timer
// thread cannot be restarted once a per-test initialiser has shut it down.

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <thread>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #define WIN32_LEAN_AND_MEAN
 #include <windows.h>
 #include <tlhelp32.h>

namespace
{
    /** Waits, for at most the given time in all, until every other thread of this process
        has ended.

        JUCE's stopThread returns once a thread's function has returned, while the system
        is still ending that thread. Under Wine, a process that exits at that moment can
        crash in the ending thread (SIGSEGV after every test passed: one exit in a few
        hundred of a suite that starts a thread). A thread that never ends, such as one of
        Wine's own, costs the whole wait, once.
    */
    void waitForOtherThreadsToEnd (DWORD milliseconds)
    {
        const auto deadline = GetTickCount64() + milliseconds;
        const auto snapshot = CreateToolhelp32Snapshot (TH32CS_SNAPTHREAD, 0);

        if (snapshot == INVALID_HANDLE_VALUE)
            return;

        THREADENTRY32 entry {};
        entry.dwSize = sizeof (entry);

        for (auto more = Thread32First (snapshot, &entry); more; more = Thread32Next (snapshot, &entry))
        {
            if (entry.th32OwnerProcessID != GetCurrentProcessId() || entry.th32ThreadID == GetCurrentThreadId())
                continue;

            if (const auto thread = OpenThread (SYNCHRONIZE, FALSE, entry.th32ThreadID); thread != nullptr)
            {
                const auto now = GetTickCount64();
                WaitForSingleObject (thread, now < deadline ? (DWORD) (deadline - now) : 0);
                CloseHandle (thread);
            }
        }

        CloseHandle (snapshot);
    }
}
#endif

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    int result = 1;

    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;

        std::thread runner ([&result]
        {
            result = RUN_ALL_TESTS();
            juce::MessageManager::getInstance()->stopDispatchLoop();
        });

        juce::MessageManager::getInstance()->runDispatchLoop();
        runner.join();
    }

   #if JUCE_WINDOWS
    waitForOtherThreadsToEnd (1000);
   #endif

    return result;
}
