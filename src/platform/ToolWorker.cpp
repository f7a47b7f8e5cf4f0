#include "platform/ToolWorker.h"

ToolWorker::ToolWorker()
    : juce::Thread ("Tool worker")
{
}

ToolWorker::~ToolWorker()
{
    // The running tool sees the thread asked to stop within one of its polls and is ended
    // with everything it started; the wait covers that, not the tool's own work.
    stopThread (4000);
}

void ToolWorker::submit (std::function<void()> job)
{
    {
        const juce::ScopedLock sl (pendingLock);
        pending = std::move (job);   // a request still waiting is replaced
    }

    // Started with the first request; the wake is kept if the thread is not waiting yet.
    if (! isThreadRunning())
        startThread (juce::Thread::Priority::low);

    notify();
}

bool ToolWorker::isCurrentJobStopping()
{
    return juce::Thread::currentThreadShouldExit();
}

void ToolWorker::run()
{
    while (! threadShouldExit())
    {
        std::function<void()> job;

        {
            const juce::ScopedLock sl (pendingLock);
            std::swap (job, pending);
        }

        if (job)
            job();
        else
            wait (-1);
    }
}
