#include "bridge/NoteReleasingOutput.h"

NoteReleasingOutput::NoteReleasingOutput (std::unique_ptr<MidiOutputDevice> outputToUse)
    : output (std::move (outputToUse))
{
    jassert (output != nullptr);
}

NoteReleasingOutput::~NoteReleasingOutput()
{
    releaseHeldNotes();
}

juce::String NoteReleasingOutput::getName() const
{
    return output->getName();
}

void NoteReleasingOutput::sendBlockOfMessagesNow (const juce::MidiBuffer& buffer)
{
    output->sendBlockOfMessagesNow (buffer);

    for (const auto metadata : buffer)
    {
        if (metadata.numBytes < 3)
            continue;

        const auto status = metadata.data[0] & 0xf0;
        const auto index = (size_t) ((metadata.data[0] & 0x0f) * 128 + (metadata.data[1] & 0x7f));

        // A note-on of velocity 0 is a note-off, as MIDI has it.
        if (status == 0x90 && metadata.data[2] != 0)
            notesOn.set (index);
        else if (status == 0x80 || status == 0x90)
            notesOn.reset (index);
    }
}

void NoteReleasingOutput::releaseHeldNotes()
{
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
}
