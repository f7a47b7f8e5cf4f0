// Delay from a search query to its answer, over queries spread in time, against the
// real responder thread. It broadcasts, so it runs only inside the namespace made by
// tests/netns/run-in-netns.sh (see docs/benchmarks.md).

#include "common/Constants.h"
#include "discovery/UEPseudoLANGameServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

// Starts the responder in this process, then sends tagged queries one at a time, waiting up to
// three seconds for each matching answer before the next gap. Lost queries are counted apart and
// do not enter the delay figures; they leave the exit code at 0.
int main (int argc, char** argv)
{
    if (juce::SystemStats::getEnvironmentVariable ("TESSALINE_IN_TEST_NETNS", {}) != "1")
    {
        std::fprintf (stderr, "run me through tests/netns/run-in-netns.sh: I broadcast on the test's own veth only\n");
        return 2;
    }

    // Text that is not a number becomes 0 in atoi and is raised to 1.
    const int numQueries = argc > 1 ? juce::jmax (1, atoi (argv[1])) : 36;

    UEPseudoLANGameServer server;

    if (! server.setRunning (true))
    {
        std::fprintf (stderr, "could not start the responder\n");
        return 1;
    }

    juce::DatagramSocket sender (true), listener (true);
    listener.bindToPort (discoveryPort);

    juce::Random random (1234);   // the same spread of gaps every run
    std::vector<double> delaysMs;
    int lost = 0;

    for (int i = 0; i < numQueries; ++i)
    {
        juce::Thread::sleep (random.nextInt (1300));

        juce::uint8 query[32] { 0x0c, 0x01, 0, 0, 0, 0, 'S', 'Q' };
        // The tag is one byte, so query 256 carries 0 again, like query 0.
        query[8] = (juce::uint8) i;
        query[9] = 0x5a;

        const auto sent = std::chrono::steady_clock::now();
        listener.write ("10.200.0.255", discoveryPort, query, (int) sizeof (query));

        bool answered = false;

        while (! answered && std::chrono::steady_clock::now() - sent < std::chrono::seconds (3))
        {
            if (listener.waitUntilReady (true, 20) != 1)
                continue;

            juce::uint8 buffer[2048];
            const auto size = listener.read (buffer, (int) sizeof (buffer), false);

            // The tag keeps a late answer to an earlier query from being timed as this one. A
            // 32-byte query heard back fails on its size and on its 'Q' in byte 7.
            if (size >= 122 && buffer[7] == 'R' && buffer[8] == (juce::uint8) i && buffer[9] == 0x5a)
            {
                answered = true;
                delaysMs.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - sent).count());
            }
        }

        lost += answered ? 0 : 1;
    }

    std::sort (delaysMs.begin(), delaysMs.end());

    // The index is cut down, not interpolated: with 36 answers the median is index 17 (from 17.5)
    // and p90 is index 31. The empty check comes first because size() - 1 would wrap round.
    const auto at = [&] (double q) { return delaysMs.empty() ? 0.0 : delaysMs[(size_t) (q * (double) (delaysMs.size() - 1))]; };

    std::printf ("queries: %d  answered: %zu  lost: %d\n", numQueries, delaysMs.size(), lost);
    std::printf ("query-to-answer delay (ms): median %.1f  p90 %.1f  worst %.1f  best %.1f\n",
                 at (0.5), at (0.9), delaysMs.empty() ? 0.0 : delaysMs.back(), delaysMs.empty() ? 0.0 : delaysMs.front());
    return 0;
}
