/*
 * Plays notes on two channels through an output that wraps an in-memory one, then destroys the
 * wrapper and checks that the device got one last block with a single note-off for each note still
 * on.
 */
#include "support/InMemoryMidiDeviceSystem.h"
#include "bridge/NoteReleasingOutput.h"
#include "support/OscBuilders.h"

#include <gtest/gtest.h>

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

        // The played block is dropped here, so the blocks read below can only come from the
        // destructor.
        devices.clearSentBlocks();
        output.reset();

        // Two notes were left on; the controller is not a note.
        const auto blocks = devices.getSentBlocks();
        ASSERT_EQ (blocks.size(), 1u);
        EXPECT_EQ (testsupport::hex (blocks[0].bytes), "80 00 00 8F 7F 00");
    }
}
