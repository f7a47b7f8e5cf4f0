/*
 * Hands work to the message thread and blocks on an event until it has run; draining queues an
 * empty function behind the messages already posted.
 */
#include "support/MessageThread.h"

#include <juce_events/juce_events.h>

namespace testsupport
{
    void runOnMessageThread (const std::function<void()>& function)
    {
        // Waiting here for a posted call would deadlock, since this thread is the one that
        // delivers it.
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        {
            function();
            return;
        }

        juce::WaitableEvent done;

        juce::MessageManager::callAsync ([&]
        {
            function();
            done.signal();
        });

        done.wait();
    }

    void drainMessageThread()
    {
        runOnMessageThread ([] {});
    }
}
