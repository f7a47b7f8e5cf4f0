// Notes a lossy Wi-Fi link leaves on: a performance of 2,000 note pairs over 24 keys (at
// most four held at once), sent through the program's receiver, translator and output,
// with datagrams lost: 1 % at random, with a burst of 100 in a row as well, and with the
// link gone for good while a chord is held (the player walks out of range). For each,
// the notes still held at the raw MIDI end and the voices a synthesiser that stacks a
// voice on every note on still sounds, with the repeated-note rule (what the program
// sends) and without it (the notes that survived the link, as the headset sent them),
// before and after "Release Held Notes".

#include "bridge/MidiDeviceManager.h"
#include "bridge/OSCDatagramReceiver.h"
#include "bridge/OSCTranslator.h"
#include "support/InMemoryMidiDeviceSystem.h"

#include <array>
#include <cstdio>
#include <set>
#include <vector>

namespace
{
    struct NoteEvent
    {
        bool on;
        int key;
    };

    /** 2,000 presses and their releases, a random walk over 24 keys. */
    std::vector<NoteEvent> performance()
    {
        juce::Random random (20270102);
        std::vector<NoteEvent> events;
        std::set<int> held;
        int presses = 0;

        while (presses < 2000 || ! held.empty())
        {
            const bool press = presses < 2000 && (held.empty() || (held.size() < 4 && random.nextBool()));

            if (press)
            {
                const auto key = 60 + random.nextInt (24);

                if (held.count (key) != 0)
                    continue;

                held.insert (key);
                events.push_back ({ true, key });
                ++presses;
            }
            else
            {
                auto it = held.begin();
                std::advance (it, random.nextInt ((int) held.size()));
                events.push_back ({ false, *it });
                held.erase (it);
            }
        }

        return events;
    }

    void appendPadded (juce::MemoryOutputStream& out, const char* text)
    {
        const auto length = std::strlen (text);
        out.write (text, length);

        for (auto n = length; n % 4 != 3; ++n)
            out.writeByte (0);

        out.writeByte (0);
    }

    /** The datagram the headset sends for the event, on channel 1. */
    juce::MemoryBlock datagramFor (const NoteEvent& e)
    {
        juce::MemoryOutputStream out;
        appendPadded (out, e.on ? "/zqv/midi/note/on" : "/zqv/midi/note/off");
        appendPadded (out, e.on ? ",iif" : ",ii");
        out.writeIntBigEndian (1);
        out.writeIntBigEndian (e.key);

        if (e.on)
            out.writeFloatBigEndian (1.0f);

        return out.getMemoryBlock();
    }

    /** A synthesiser that starts a voice on every note on and ends one on every note off. */
    struct StackingSynth
    {
        void take (bool on, int key)
        {
            auto& v = voices[(size_t) key];
            v = on ? v + 1 : juce::jmax (0, v - 1);
        }

        void takeBytes (const std::vector<juce::uint8>& bytes)
        {
            for (size_t i = 0; i + 2 < bytes.size(); i += 3)
            {
                const auto status = bytes[i] & 0xf0;

                if (status == 0x90 || status == 0x80)
                    take (status == 0x90 && bytes[i + 2] != 0, bytes[i + 1]);
            }
        }

        int sounding() const
        {
            int n = 0;

            for (const auto v : voices)
                n += v;

            return n;
        }

        std::array<int, 128> voices {};
    };

    void run (const char* name, const std::vector<NoteEvent>& events, double lossRate, int burstStart, int burstLength)
    {
        juce::Random random (7);
        InMemoryMidiDeviceSystem devices;
        devices.addOutput ("Synth");
        MidiDeviceManager outputs (devices.share());
        outputs.setMidiOutputEnabled ("Synth", true);
        OSCTranslator translator (outputs);
        OSCDatagramReceiver receiver;
        receiver.addListener (&translator);

        // What the raw end holds as it goes, against what the performer holds: the notes
        // stuck at each moment.
        std::set<int> rawHeld, performerHeld;
        devices.setBlockListener ([&rawHeld] (const juce::String&, const juce::MidiBuffer& buffer)
        {
            for (const auto metadata : buffer)
            {
                const auto status = metadata.data[0] & 0xf0;

                if (status == 0x90 && metadata.data[2] != 0)
                    rawHeld.insert (metadata.data[1]);
                else if (status == 0x80 || status == 0x90)
                    rawHeld.erase (metadata.data[1]);
            }
        });

        StackingSynth without;
        int lost = 0, mostStuck = 0;

        for (int i = 0; i < (int) events.size(); ++i)
        {
            const auto& e = events[(size_t) i];
            const auto inBurst = i >= burstStart && i < burstStart + burstLength;

            if (e.on)
                performerHeld.insert (e.key);
            else
                performerHeld.erase (e.key);

            if (inBurst || random.nextDouble() < lossRate)
            {
                ++lost;
            }
            else
            {
                const auto datagram = datagramFor (e);
                receiver.handleDatagram (static_cast<const char*> (datagram.getData()), (int) datagram.getSize());
                without.take (e.on, e.key);
            }

            int stuck = 0;

            for (const auto key : rawHeld)
                stuck += performerHeld.count (key) == 0 ? 1 : 0;

            mostStuck = juce::jmax (mostStuck, stuck);
        }

        StackingSynth with;

        for (const auto& block : devices.getSentBlocks())
            with.takeBytes (block.bytes);

        const auto heldBefore = (int) rawHeld.size();
        const auto withBefore = with.sounding(), withoutBefore = without.sounding();
        devices.clearSentBlocks();

        const auto released = outputs.releaseHeldNotes();

        for (const auto& block : devices.getSentBlocks())
        {
            with.takeBytes (block.bytes);
            without.takeBytes (block.bytes);   // the same note offs reach it
        }

        std::printf ("%s: %d of %d datagrams lost; notes stuck at the raw MIDI end during the performance: at most %d "
                     "at once; held at its end: %d before Release Held Notes, %d after (released %d); a stacking "
                     "synthesiser's voices left: with the repeated-note rule %d, after the release %d; without it %d, "
                     "after the release %d\n",
                     name, lost, (int) events.size(), mostStuck, heldBefore, (int) rawHeld.size(), released,
                     withBefore, with.sounding(), withoutBefore, without.sounding());

        receiver.removeListener (&translator);
    }
}

int main()
{
    juce::ScopedJuceInitialiser_GUI framework;
    const auto events = performance();
    run ("loss 1 %", events, 0.01, -1, 0);
    run ("loss 1 % and a burst of 100 in the middle", events, 0.01, (int) events.size() / 2, 100);

    // The link gone for good while a chord of four is held, as when the player walks out
    // of range: everything after the fourth note on is lost.
    std::set<int> held;
    int cut = (int) events.size() / 2;

    for (; cut < (int) events.size(); ++cut)
    {
        events[(size_t) cut].on ? (void) held.insert (events[(size_t) cut].key) : (void) held.erase (events[(size_t) cut].key);

        if (held.size() == 4)
            break;
    }

    run ("loss 1 %, then the link gone while four notes are held", events, 0.01, cut + 1, (int) events.size());
    return 0;
}
