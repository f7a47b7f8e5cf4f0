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

        // The played block is dropped here, so the blocks read below can only come from the
        // destructor.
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

    /** What the output sends for blocks played one after another. */
    struct RepeatCase
    {
        const char* name;
        std::vector<std::vector<juce::MidiMessage>> blocks;
        std::vector<std::string> sent;   // each block's bytes as the device got them
    };

    void PrintTo (const RepeatCase& c, std::ostream* os) { *os << c.name; }

    class RepeatedNoteOn : public ::testing::TestWithParam<RepeatCase> {};

    // A lost note off must not leave a note that the next note off cannot end: a note on
    // for a note held is preceded by its note off, on that channel only.
    TEST_P (RepeatedNoteOn, IsPrecededByTheHeldNotesNoteOff)
    {
        InMemoryMidiDeviceSystem devices;
        devices.addOutput ("A");
        NoteReleasingOutput output (devices.openOutput ("A"));

        for (const auto& messages : GetParam().blocks)
        {
            juce::MidiBuffer block;

            for (const auto& m : messages)
                block.addEvent (m, 0);

            output.sendBlockOfMessagesNow (block);
        }

        const auto blocks = devices.getSentBlocks();
        ASSERT_EQ (blocks.size(), GetParam().sent.size());

        for (size_t i = 0; i < blocks.size(); ++i)
            EXPECT_EQ (testsupport::hex (blocks[i].bytes), GetParam().sent[i]) << "block " << i;
    }

    using M = juce::MidiMessage;
    constexpr juce::uint8 v100 = 100;

    INSTANTIATE_TEST_SUITE_P (Cases, RepeatedNoteOn, ::testing::Values (
        RepeatCase { "SecondNoteOnInALaterBlock", { { M::noteOn (1, 60, v100) }, { M::noteOn (1, 60, v100) } },
                     { "90 3C 64", "80 3C 00 90 3C 64" } },
        RepeatCase { "SecondNoteOnInTheSameBlock", { { M::noteOn (1, 60, v100), M::noteOn (1, 60, v100) } },
                     { "90 3C 64 80 3C 00 90 3C 64" } },
        RepeatCase { "NoteOffBetweenAddsNothing", { { M::noteOn (1, 60, v100), M::noteOff (1, 60) }, { M::noteOn (1, 60, v100) } },
                     { "90 3C 64 80 3C 00", "90 3C 64" } },
        RepeatCase { "VelocityZeroIsANoteOff", { { M::noteOn (1, 60, v100), M::noteOn (1, 60, (juce::uint8) 0) }, { M::noteOn (1, 60, v100) } },
                     { "90 3C 64 90 3C 00", "90 3C 64" } },
        RepeatCase { "OtherChannelsAndNotesAreTheirOwn", { { M::noteOn (1, 60, v100), M::noteOn (2, 60, v100), M::noteOn (1, 61, v100) } },
                     { "90 3C 64 91 3C 64 90 3D 64" } },
        RepeatCase { "LowestNoteFirstChannel", { { M::noteOn (1, 0, v100) }, { M::noteOn (1, 0, v100) } },
                     { "90 00 64", "80 00 00 90 00 64" } },
        RepeatCase { "HighestNoteLastChannel", { { M::noteOn (16, 127, v100) }, { M::noteOn (16, 127, v100) } },
                     { "9F 7F 64", "8F 7F 00 9F 7F 64" } },
        RepeatCase { "ControllersPassUnchanged", { { M::noteOn (1, 60, v100), M::controllerEvent (1, 64, 127) }, { M::controllerEvent (1, 64, 0), M::noteOn (1, 60, v100) } },
                     { "90 3C 64 B0 40 7F", "B0 40 00 80 3C 00 90 3C 64" } }
    ), [] (const auto& info) { return std::string (info.param.name); });

    TEST (RepeatedNoteOn, OnEveryChannelAndNoteEachHeldNoteIsEndedOnce)
    {
        InMemoryMidiDeviceSystem devices;
        devices.addOutput ("A");
        NoteReleasingOutput output (devices.openOutput ("A"));
        juce::MidiBuffer all;

        for (int channel = 1; channel <= 16; ++channel)
            for (int note = 0; note < 128; ++note)
                all.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 90), 0);

        output.sendBlockOfMessagesNow (all);
        devices.clearSentBlocks();
        output.sendBlockOfMessagesNow (all);

        // Each of the 2,048 note ons follows its own note off, and the table still holds
        // every note once: releasing them says 2,048.
        const auto blocks = devices.getSentBlocks();
        ASSERT_EQ (blocks.size(), 1u);
        ASSERT_EQ (blocks[0].bytes.size(), 2048u * 6);

        for (size_t i = 0; i < blocks[0].bytes.size(); i += 6)
        {
            EXPECT_EQ (blocks[0].bytes[i] & 0xf0, 0x80);
            EXPECT_EQ (blocks[0].bytes[i + 3] & 0xf0, 0x90);
            EXPECT_EQ (blocks[0].bytes[i] & 0x0f, blocks[0].bytes[i + 3] & 0x0f);
            EXPECT_EQ (blocks[0].bytes[i + 1], blocks[0].bytes[i + 4]);
        }

        EXPECT_EQ (output.releaseHeldNotes(), 2048);
        EXPECT_EQ (output.releaseHeldNotes(), 0);
    }
}
