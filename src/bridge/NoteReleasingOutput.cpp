#include "bridge/NoteReleasingOutput.h"

NoteReleasingOutput::NoteReleasingOutput (std::unique_ptr<MidiOutputDevice> outputToUse)
    : output (std::move (outputToUse))
{
    jassert (output != nullptr);
    rewritten.ensureSize (1024);
}

NoteReleasingOutput::~NoteReleasingOutput()
{
    releaseHeldNotes();
}

juce::String NoteReleasingOutput::getName() const
{
    return output->getName();
}

namespace
{
    enum class NoteEvent { none, on, off };

    /** A note on or off (a note on of velocity 0 is a note off, as MIDI has it), and its
        place in the table.
    */
    NoteEvent readNoteEvent (const juce::MidiMessageMetadata& metadata, size_t& index)
    {
        if (metadata.numBytes < 3)
            return NoteEvent::none;

        const auto status = metadata.data[0] & 0xf0;
        index = (size_t) ((metadata.data[0] & 0x0f) * 128 + (metadata.data[1] & 0x7f));

        if (status == 0x90 && metadata.data[2] != 0)
            return NoteEvent::on;

        return status == 0x80 || status == 0x90 ? NoteEvent::off : NoteEvent::none;
    }
}

const juce::MidiBuffer& NoteReleasingOutput::withRepeatsReleased (const juce::MidiBuffer& buffer)
{
    // Most blocks hold no repeat: they go as they are, and nothing is copied.
    auto held = notesOn;
    bool repeats = false;

    for (const auto metadata : buffer)
    {
        size_t index = 0;
        const auto event = readNoteEvent (metadata, index);

        if (event == NoteEvent::on)
        {
            repeats = repeats || held.test (index);
            held.set (index);
        }
        else if (event == NoteEvent::off)
        {
            held.reset (index);
        }
    }

    if (! repeats)
        return buffer;

    rewritten.clear();
    held = notesOn;

    for (const auto metadata : buffer)
    {
        size_t index = 0;
        const auto event = readNoteEvent (metadata, index);

        if (event == NoteEvent::on && held.test (index))
            rewritten.addEvent (juce::MidiMessage::noteOff ((int) (index / 128) + 1, (int) (index % 128), (juce::uint8) 0),
                                metadata.samplePosition);

        if (event == NoteEvent::on)
            held.set (index);
        else if (event == NoteEvent::off)
            held.reset (index);

        rewritten.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);
    }

    return rewritten;
}

void NoteReleasingOutput::sendBlockOfMessagesNow (const juce::MidiBuffer& buffer)
{
    const auto& block = withRepeatsReleased (buffer);
    output->sendBlockOfMessagesNow (block);
    numBlocksSent.fetch_add (1, std::memory_order_relaxed);

    for (const auto metadata : block)
    {
        size_t index = 0;
        const auto event = readNoteEvent (metadata, index);

        if (event == NoteEvent::on)
            notesOn.set (index);
        else if (event == NoteEvent::off)
            notesOn.reset (index);
    }
}

int NoteReleasingOutput::releaseHeldNotes()
{
    const auto released = (int) notesOn.count();
    juce::MidiBuffer noteOffs;
    int inBlock = 0;

    for (size_t i = 0; i < notesOn.size(); ++i)
    {
        if (! notesOn.test (i))
            continue;

        // A full block goes before the next note off is added; the pause lets the
        // receiving client take it in.
        if (inBlock == notesPerBlock)
        {
            output->sendBlockOfMessagesNow (noteOffs);
            noteOffs.clear();
            inBlock = 0;
            juce::Thread::sleep (pauseBetweenBlocksMs);
        }

        noteOffs.addEvent (juce::MidiMessage::noteOff ((int) (i / 128) + 1, (int) (i % 128), (juce::uint8) 0), 0);
        ++inBlock;
    }

    notesOn.reset();

    if (inBlock > 0)
        output->sendBlockOfMessagesNow (noteOffs);

    return released;
}
