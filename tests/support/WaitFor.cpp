/*
 * Polls on the calling thread against a steady clock, so a change of the system time does not
 * alter the wait.
 */
#include "support/WaitFor.h"

#include <chrono>
#include <thread>

namespace testsupport
{
    bool waitFor (const std::function<bool()>& condition, int timeoutMilliseconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMilliseconds);

        while (! condition())
        {
            // One last check catches a condition that came true since the loop tested it.
            if (std::chrono::steady_clock::now() >= deadline)
                return condition();

            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }

        return true;
    }
}
