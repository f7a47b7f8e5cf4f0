#include "network/CommandRunner.h"

CommandResult runPowerShellCommand (const juce::String& command, int timeoutMs)
{
    // Without -NoProfile, whatever the user's profile prints (or its failure under the
    // execution policy) would open every result; nothing here may wait for input either.
    return runCommand ({ "PowerShell", "-NoProfile", "-NonInteractive", "-Command", command }, timeoutMs);
}

bool isToolRunAskedToStop()
{
    if (auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob(); job != nullptr && job->shouldExit())
        return true;

    return juce::Thread::currentThreadShouldExit();
}
