#include "discovery/SearchAnswerLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace
{
    juce::IPAddress host (int n)
    {
        return juce::IPAddress ((juce::uint8) 10, (juce::uint8) 0, (juce::uint8) (n / 256), (juce::uint8) (n % 256));
    }

    /** Answers granted to `count` queries from one host, `gapMs` apart from `startMs`. */
    int answered (SearchAnswerLimiter& limiter, const juce::IPAddress& from, int count, juce::uint32 startMs, juce::uint32 gapMs)
    {
        int granted = 0;

        for (int i = 0; i < count; ++i)
            granted += limiter.allow (from, startMs + (juce::uint32) i * gapMs) ? 1 : 0;

        return granted;
    }

    TEST (SearchAnswerLimiter, AHeadsetRepeatingItsSearchIsAnsweredEveryTime)
    {
        SearchAnswerLimiter limiter;

        // Four searches a second for ten seconds, the same address each time.
        EXPECT_EQ (answered (limiter, host (7), 40, 5000, 250), 40);
    }

    TEST (SearchAnswerLimiter, AFloodFromOneHostGetsAFewRoundsASecond)
    {
        SearchAnswerLimiter limiter (8, 40);

        EXPECT_EQ (answered (limiter, host (1), 2000, 1000, 0), 8);
        EXPECT_FALSE (limiter.allow (host (1), 1999));
        EXPECT_TRUE (limiter.allow (host (1), 2000));   // a new second

        // The flooder does not use up what other hosts get.
        EXPECT_TRUE (limiter.allow (host (2), 2000));
    }

    TEST (SearchAnswerLimiter, ManyHostsTogetherGetTheTotalAtMost)
    {
        SearchAnswerLimiter limiter (8, 40);
        int granted = 0;

        // Two hundred addresses, more than the table holds, five queries each.
        for (int n = 0; n < 200; ++n)
            granted += answered (limiter, host (n), 5, 3000 + (juce::uint32) n, 0);

        EXPECT_EQ (granted, 40);
        EXPECT_TRUE (limiter.allow (host (3), 3000 + 1000 + 200));
    }

    // A spoofed flood from sixty addresses, each within its own bound, together asking far
    // more than the total: the headset among them, searching three times a second, is
    // still answered in its turn, and the total still holds.
    TEST (SearchAnswerLimiter, AHeadsetAmongManyForgedSendersIsAnsweredInItsTurn)
    {
        const struct { const char* what; int forged; int everyMs; } cases[] {
            { "sixty forged addresses", 60, 5 },
            { "one flooding address", 1, 1 },
            { "as many as the table holds", 63, 2 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            SearchAnswerLimiter limiter (8, 40);
            const auto headset = host (1000);
            const juce::uint32 start = 50000, seconds = 20;
            juce::uint32 lastHeadsetAnswer = start, longestGap = 0;
            int headsetAnswers = 0, allAnswers = 0;

            for (juce::uint32 t = start; t < start + seconds * 1000; ++t)
            {
                if ((t - start) % (juce::uint32) c.everyMs == 0)
                    for (int n = 0; n < c.forged; ++n)
                        allAnswers += limiter.allow (host (n), t) ? 1 : 0;

                if ((t - start) % 333 == 0 && limiter.allow (headset, t))
                {
                    ++headsetAnswers;
                    ++allAnswers;
                    longestGap = std::max (longestGap, t - lastHeadsetAnswer);
                    lastHeadsetAnswer = t;
                }
            }

            longestGap = std::max (longestGap, start + seconds * 1000 - lastHeadsetAnswer);
            EXPECT_GT (headsetAnswers, 0);
            EXPECT_LE (longestGap, 2500u) << headsetAnswers << " answers";
            EXPECT_LE (allAnswers, (int) (seconds + 1) * 40);
        }
    }

    TEST (SearchAnswerLimiter, WindowsSurviveTheMillisecondCounterWrapping)
    {
        SearchAnswerLimiter limiter (8, 40);
        const auto start = std::numeric_limits<juce::uint32>::max() - 300;

        EXPECT_EQ (answered (limiter, host (9), 8, start, 0), 8);
        EXPECT_FALSE (limiter.allow (host (9), start + 600));   // past the wrap, same second
        EXPECT_TRUE (limiter.allow (host (9), start + 1000));
    }
}
