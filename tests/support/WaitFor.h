#pragma once

#include <functional>

namespace testsupport
{
    /** Checks the condition every 10 ms until it holds or the time is up, and returns
        whether it held at the last check. Waits for what other threads (or the message
        thread) do; the time is a bound on a fault, not a measurement.
    */
    bool waitFor (const std::function<bool()>& condition, int timeoutMilliseconds = 5000);
}
