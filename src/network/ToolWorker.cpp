#include "network/ToolWorker.h"

namespace
{
    /** Requests that have not started yet; the running one is left alone. */
    struct WaitingJobs : juce::ThreadPool::JobSelector
    {
        explicit WaitingJobs (juce::ThreadPool& p) : pool (p) {}

        bool isJobSuitable (juce::ThreadPoolJob* job) override { return ! pool.isJobRunning (job); }

        juce::ThreadPool& pool;
    };
}

ToolWorker::ToolWorker()
    : pool (std::make_unique<juce::ThreadPool> (1, 0, juce::Thread::Priority::low))
{
}

ToolWorker::~ToolWorker()
{
    // The running tool sees its job asked to stop within one of its polls and is ended
    // with everything it started; the wait covers that, not the tool's own work.
    pool->removeAllJobs (true, 2000);
    pool.reset();
}

void ToolWorker::submit (std::function<void()> job)
{
    WaitingJobs waiting (*pool);
    pool->removeAllJobs (false, 0, &waiting);
    pool->addJob (std::move (job));
}

bool ToolWorker::isCurrentJobStopping()
{
    auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob();
    return job != nullptr && job->shouldExit();
}
