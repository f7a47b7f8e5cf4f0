// The translator on the live path: time per datagram for a note-on and for an
// 8-message bundle with two open outputs, and heap allocations per datagram once
// warmed up (counted by replacing the global allocation functions in this binary).

#include "support/InMemoryMidiDeviceSystem.h"
#include "bridge/OSCTranslator.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace
{
    // Atomic because operator new may run on any thread, and constant-initialised, so it is ready
    // for allocations made by static constructors before main.
    std::atomic<long long> allocations { 0 };
}

// The library's default array and nothrow forms call this one, so they are counted too; the
// over-aligned forms are not.
void* operator new (std::size_t size)
{
    ++allocations;

    // malloc (0) may return null, which would read as out of memory here, so a request for nothing
    // asks for one byte.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

// What came from malloc must go back through free, so both the plain and the sized form are
// replaced along with operator new.
void operator delete (void* p) noexcept                  { std::free (p); }
void operator delete (void* p, std::size_t) noexcept     { std::free (p); }

namespace
{
    struct TwoOutputs
    {
        TwoOutputs()
        {
            devices.addOutput ("A");
            devices.addOutput ("B");
            devices.setRecordsBlocks (false);
            outputs = std::make_unique<MidiDeviceManager> (devices.share());
            translator = std::make_unique<OSCTranslator> (*outputs);
            outputs->setMidiOutputEnabled ("A", true);
            outputs->setMidiOutputEnabled ("B", true);
        }

        InMemoryMidiDeviceSystem devices;
        std::unique_ptr<MidiDeviceManager> outputs;
        std::unique_ptr<OSCTranslator> translator;
    };

    juce::OSCMessage noteOn()
    {
        juce::OSCMessage message ("/zqv/midi/note/on");
        message.addInt32 (1);
        message.addInt32 (60);
        message.addFloat32 (1.0f);
        return message;
    }

    juce::OSCBundle eightMessageBundle()
    {
        juce::OSCBundle bundle;

        for (int i = 0; i < 8; ++i)
        {
            // The second argument runs from 0 to 7, so no two messages of the bundle are alike.
            juce::OSCMessage message ("/zqv/midi/cc");
            message.addInt32 (1);
            message.addInt32 (i);
            message.addInt32 (64);
            bundle.addElement (message);
        }

        return bundle;
    }

    // The caller builds the datagram beforehand and it is passed by reference, so building it is
    // in neither the time nor the count. Each call makes a fixture of its own.
    template <typename Datagram, typename Send>
    void run (benchmark::State& state, const Datagram& datagram, Send send)
    {
        TwoOutputs fixture;

        for (int i = 0; i < 100; ++i)
            send (*fixture.translator, datagram);

        const auto before = allocations.load();

        for (auto _ : state)
            send (*fixture.translator, datagram);

        // The count covers the whole process, and iterations() is final only once the loop has
        // ended. With 50 allocations over 1,000 iterations this gives 0.05, so even an occasional
        // allocation shows.
        state.counters["allocs_per_datagram"] = (double) (allocations.load() - before) / (double) state.iterations();
        state.counters["datagrams_per_s"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    }

    void BM_NoteOn (benchmark::State& state)
    {
        run (state, noteOn(), [] (OSCTranslator& t, const juce::OSCMessage& m) { t.oscMessageReceived (m); });
    }

    void BM_EightMessageBundle (benchmark::State& state)
    {
        run (state, eightMessageBundle(), [] (OSCTranslator& t, const juce::OSCBundle& b) { t.oscBundleReceived (b); });
    }

    void BM_IgnoredMessage (benchmark::State& state)
    {
        juce::OSCMessage other ("/zqv/other/fader");
        other.addFloat32 (0.5f);
        run (state, other, [] (OSCTranslator& t, const juce::OSCMessage& m) { t.oscMessageReceived (m); });
    }
}

BENCHMARK (BM_NoteOn);
BENCHMARK (BM_EightMessageBundle);
BENCHMARK (BM_IgnoredMessage);

int main (int argc, char** argv)
{
    // Lives until main returns, so JUCE is up for every fixture the benchmarks make.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // The allocation figures mean nothing unless the replaced operator new is the one in use.
    const auto before = allocations.load();
    ::operator delete (::operator new (16));   // an explicit call, which the compiler may not elide

    if (allocations.load() == before)
    {
        std::fprintf (stderr, "allocation counter is not in use\n");
        return 1;
    }

    // Removes the flags it recognises from argv; whatever is left is unknown, and the check after
    // it ends the run.
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
