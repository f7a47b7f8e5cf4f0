#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

/** Skips the test unless it runs inside the namespace made by run-in-netns.sh: these
    tests make the program broadcast, which must never reach the host's networks.
*/
#define TESSALINE_REQUIRE_TEST_NETNS() \
    if (juce::SystemStats::getEnvironmentVariable ("TESSALINE_IN_TEST_NETNS", {}) != "1") \
        GTEST_SKIP() << "needs its own network namespace: run through tests/netns/run-in-netns.sh"

namespace testsupport
{
    /** Runs `ip` with the arguments inside the test's namespace; true on success. */
    inline bool runIp (const juce::StringArray& arguments)
    {
        juce::ChildProcess process;
        juce::StringArray command { "ip" };
        command.addArray (arguments);
        return process.start (command) && process.waitForProcessToFinish (5000) && process.getExitCode() == 0;
    }
}
