#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

/** Runs one kind of request to system tools (a hotspot state, a network name, the
    firewall) on a thread of its own, so the message thread never waits on a process.

    One request runs at a time; a newer request replaces one still waiting, and the
    answer of a request that a newer one has made stale is dropped. Answers arrive on
    the message thread. Between requests the thread sleeps until the next one, so an idle
    worker never wakes. Destroying the worker ends the tool still running (see
    runCommand) and never waits for it to finish on its own.
*/
class ToolWorker : private juce::Thread
{
public:
    ToolWorker();
    ~ToolWorker() override;

    /** Message thread only. work runs on the worker's thread; onAnswer runs later on the
        message thread with its result, unless a newer request was made meanwhile or
        the worker is gone.
    */
    template <typename Result>
    void request (std::function<Result()> work, std::function<void (const Result&)> onAnswer)
    {
        JUCE_ASSERT_MESSAGE_THREAD
        const auto id = ++latestRequest;

        submit ([weak = juce::WeakReference<ToolWorker> (this), id, work = std::move (work), onAnswer = std::move (onAnswer)]
        {
            auto result = std::make_shared<Result> (work());

            if (isCurrentJobStopping())
                return;   // the worker is going: its owner will not read the answer

            juce::MessageManager::callAsync ([weak, id, result, onAnswer]
            {
                if (auto* self = weak.get(); self != nullptr && self->latestRequest == id)
                    onAnswer (*result);
            });
        });
    }

private:
    void submit (std::function<void()> job);
    static bool isCurrentJobStopping();
    void run() override;

    juce::CriticalSection pendingLock;
    std::function<void()> pending;   // guarded by pendingLock
    int latestRequest = 0;    // message thread only

    JUCE_DECLARE_WEAK_REFERENCEABLE (ToolWorker)
    JUCE_DECLARE_NON_COPYABLE (ToolWorker)
};
