#include "platform/CommandRunner.h"

CommandResult runPowerShellCommand (const juce::String& command, int timeoutMs)
{
    // Without -NoProfile, whatever the user's profile prints (or its failure under the
    // execution policy) would open every result; nothing here may wait for input either.
    return runCommand ({ "PowerShell", "-NoProfile", "-NonInteractive", "-Command", command }, timeoutMs);
}

ToolRunLimit::ToolRunLimit (int timeoutMs)
    : deadline (juce::Time::getMillisecondCounterHiRes() + (double) timeoutMs)
{
}

int ToolRunLimit::getReasonToEnd() const
{
    const auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob();

    if ((job != nullptr && job->shouldExit()) || juce::Thread::currentThreadShouldExit())
        return CommandResult::stopped;

    return juce::Time::getMillisecondCounterHiRes() > deadline ? CommandResult::timedOut : 0;
}
