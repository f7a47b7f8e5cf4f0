// Quit signals reach the message thread as a quit request, through the event loop.

#include "platform/QuitSignalWatcher.h"
#include "support/MessageThread.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#if ! JUCE_WINDOWS
 #include <csignal>

namespace
{
    TEST (QuitSignalWatcher, TermIntAndHangUpAskTheMessageThreadToQuit)
    {
        std::atomic<int> requests { 0 };
        std::atomic<bool> onMessageThread { true };
        std::unique_ptr<QuitSignalWatcher> watcher;
        struct sigaction before {};
        // A null new action makes this a pure read, and it must come before the watcher exists to
        // hold the earlier handler.
        sigaction (SIGHUP, nullptr, &before);

        testsupport::runOnMessageThread ([&]
        {
            watcher = std::make_unique<QuitSignalWatcher> ([&]
            {
                // The && makes a false stick: one call off the message thread fails the test even
                // if later calls are on it.
                onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
                ++requests;
            });
        });

        for (const auto signal : { SIGTERM, SIGINT, SIGHUP })
        {
            // Read before the raise, so a request that arrives before the wait begins still counts
            // as a change.
            const auto earlier = requests.load();
            std::raise (signal);

            testsupport::waitFor ([&] { return requests != earlier; }, 2000);

            EXPECT_EQ (requests, earlier + 1) << "signal " << signal;
        }

        EXPECT_TRUE (onMessageThread);
        // The watcher is destroyed on the message thread, where it was made, and before SIGHUP's
        // handler is read again.
        testsupport::runOnMessageThread ([&] { watcher.reset(); });

        // Gone with the watcher: the handlers before it are back.
        struct sigaction current {};
        sigaction (SIGHUP, nullptr, &current);
        EXPECT_EQ (current.sa_handler, before.sa_handler);
    }
}
#endif
