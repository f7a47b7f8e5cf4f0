#pragma once

#include <functional>

namespace testsupport
{
    /** Runs the function on the JUCE message thread (the process's main thread in the
        test runner) and returns once it has finished.
    */
    void runOnMessageThread (const std::function<void()>& function);

    /** Returns once every message posted before the call has been delivered. */
    void drainMessageThread();
}
