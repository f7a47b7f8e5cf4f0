// Building one discovery answer: with the computer name given, and with the name read
// from the operating system as the responder does for every answer.

#include "common/Constants.h"
#include "discovery/SessionPackets.h"

#include <benchmark/benchmark.h>

namespace
{
    // Times building a discovery answer and recognising a query, with the inputs made before each
    // timed loop so that only the call is counted. The two answer benchmarks differ only in the
    // name argument, so they are meant to be read against each other.
    const SessionNonce nonce { 1, 2, 3, 4, 5, 6, 7, 8 };

    void BM_BuildSessionResponseNamed (benchmark::State& state)
    {
        const juce::Uuid uuid;
        const juce::IPAddress address ("192.168.1.20");
        const juce::String name ("STUDIO-PC-WITH-A-NAME");

        for (auto _ : state)
            benchmark::DoNotOptimize (buildSessionResponse (uuid, address, defaultOscPort, nonce, name).getSize());
    }

    void BM_BuildSessionResponseWithNameLookup (benchmark::State& state)
    {
        const juce::Uuid uuid;
        const juce::IPAddress address ("192.168.1.20");

        for (auto _ : state)
            benchmark::DoNotOptimize (buildSessionResponse (uuid, address, defaultOscPort, nonce).getSize());
    }

    void BM_IsSessionQuery (benchmark::State& state)
    {
        // The initialiser sets 16 bytes and the language zeroes the other 16. Bytes 8 to 15 carry
        // the same 1 to 8 as the nonce above.
        juce::uint8 query[32] { 0x0c, 0x01, 0, 0, 0x27, 0x0f, 'S', 'Q', 1, 2, 3, 4, 5, 6, 7, 8 };
        SessionNonce out;

        for (auto _ : state)
            benchmark::DoNotOptimize (isSessionQuery (query, (int) sizeof (query), out));
    }
}

BENCHMARK (BM_BuildSessionResponseNamed);
BENCHMARK (BM_BuildSessionResponseWithNameLookup);
BENCHMARK (BM_IsSessionQuery);
BENCHMARK_MAIN();
