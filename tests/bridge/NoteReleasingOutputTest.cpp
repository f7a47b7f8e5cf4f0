#include "support/InMemoryMidiDeviceSystem.h"
#include "bridge/NoteReleasingOutput.h"
#include "support/OscBuilders.h"

#include <gtest/gtest.h>
#include <set>

namespace
{
    TEST (NoteReleasingOutput, ReleasesEveryChannelsNotesInOneBlock)
    {
        InMemoryMidiDeviceSystem devices;
        devices.addOutput ("A");
        auto output = std::make_unique<NoteReleasingOutput> (devices.openOutput ("A"));

        juce::MidiBuffer played;
        played.addEvent (juce::MidiMessage::noteOn (1, 0, (juce::uint8) 1), 0);
        played.addEvent (juce::MidiMessage::noteOn (16, 127, (juce::uint8) 127), 0);
        played.addEvent (juce::MidiMessage::noteOn (16, 127, (juce::uint8) 100), 0);   // again: still one note
        played.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 0);
        output->sendBlockOfMessagesNow (played);

        devices.clearSentBlocks();
        output.reset();

        // Two notes were left on; the controller is not a note.
        const auto blocks = devices.getSentBlocks();
        ASSERT_EQ (blocks.size(), 1u);
        EXPECT_EQ (testsupport::hex (blocks[0].bytes), "80 00 00 8F 7F 00");
    }

    // Every note held, on every channel: each is released once, in blocks no larger than
    // a sequencer client takes in, with the pause between them.
    TEST (NoteReleasingOutput, ManyHeldNotesAreReleasedInPacedBlocks)
    {
        InMemoryMidiDeviceSystem devices;
        devices.addOutput ("A");
        NoteReleasingOutput output (devices.openOutput ("A"));

        juce::MidiBuffer played;

        for (int channel = 1; channel <= 16; ++channel)
            for (int note = 0; note < 128; ++note)
                played.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100), 0);

        output.sendBlockOfMessagesNow (played);
        devices.clearSentBlocks();

        const auto started = juce::Time::getMillisecondCounter();
        output.releaseHeldNotes();
        const auto took = juce::Time::getMillisecondCounter() - started;

        const auto blocks = devices.getSentBlocks();
        const auto numBlocks = (2048 + NoteReleasingOutput::notesPerBlock - 1) / NoteReleasingOutput::notesPerBlock;
        ASSERT_EQ ((int) blocks.size(), numBlocks);
        std::set<int> released;

        for (const auto& block : blocks)
        {
            EXPECT_EQ (block.bytes.size(), (size_t) NoteReleasingOutput::notesPerBlock * 3);

            for (size_t i = 0; i + 2 < block.bytes.size(); i += 3)
            {
                EXPECT_EQ (block.bytes[i] & 0xf0, 0x80);
                released.insert ((block.bytes[i] & 0x0f) * 128 + block.bytes[i + 1]);
            }
        }

        EXPECT_EQ (released.size(), 2048u);
        EXPECT_GE (took, (juce::uint32) ((numBlocks - 1) * NoteReleasingOutput::pauseBetweenBlocksMs));

        // Released means forgotten: nothing more is sent.
        devices.clearSentBlocks();
        output.releaseHeldNotes();
        EXPECT_TRUE (devices.getSentBlocks().empty());
    }
}
