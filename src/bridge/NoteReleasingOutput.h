#pragma once

#include "bridge/MidiOutputDevice.h"

#include <atomic>
#include <bitset>
#include <memory>

/** An open MIDI output that remembers which notes it has left on, so that they can be
    released: when it is closed (switched off, its device gone, the program quitting)
    it first sends a note-off for every note still on, and releaseHeldNotes does the
    same while it stays open (the receiver is re-bound and the headset's note-offs would
    go elsewhere).

    In play it sends one thing more: a note on for a note it holds already on that
    channel is preceded by that note's note off. The headset's datagrams can be lost, and
    a lost note off would leave the note on; a synthesiser that stacks a second voice on
    a repeated note on would then keep the first voice even after the next note off. So
    the next note off always ends the note.

    The table is fixed (16 channels x 128 notes), so sending allocates nothing. Like the
    output it wraps, it is used by one thread at a time, under the MIDI output lock.
*/
class NoteReleasingOutput final : public MidiOutputDevice
{
public:
    explicit NoteReleasingOutput (std::unique_ptr<MidiOutputDevice> output);
    ~NoteReleasingOutput() override;

    juce::String getName() const override;
    void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override;

    /** Sends a note-off for every note on and forgets them, and says how many: in blocks of notesPerBlock,
        with a pause between blocks. A sequencer client takes in only so many events at
        once and drops the rest (a DAW stand-in got 472 of 2,048 note offs sent as one
        block); the few notes a headset holds go as one block, at once.
    */
    int releaseHeldNotes();

    /** How many blocks were sent to the output so far. Any thread. */
    juce::uint32 getNumBlocksSent() const noexcept   { return numBlocksSent.load (std::memory_order_relaxed); }

    /** The notes this output holds now, channel * 128 + note (channel 0 to 15). */
    using NoteSet = std::bitset<16 * 128>;
    const NoteSet& getHeldNotes() const noexcept   { return notesOn; }

    static constexpr int notesPerBlock = 64;
    static constexpr int pauseBetweenBlocksMs = 10;

private:
    /** The block with a note off before each repeated note on; made only when one comes. */
    const juce::MidiBuffer& withRepeatsReleased (const juce::MidiBuffer& buffer);

    std::unique_ptr<MidiOutputDevice> output;
    NoteSet notesOn;
    std::atomic<juce::uint32> numBlocksSent { 0 };
    juce::MidiBuffer rewritten;   // kept, so a block with a repeat seldom allocates

    JUCE_DECLARE_NON_COPYABLE (NoteReleasingOutput)
};
