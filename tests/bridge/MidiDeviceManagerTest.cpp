#include "support/ManagerFixture.h"
#include "support/OscBuilders.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

using testsupport::ManagerFixture;
using testsupport::runOnMessageThread;

namespace
{
    /** Builds a fixture on the message thread, runs the steps there, and hands back
        the fixture for checks made from the test thread.
    */
    std::unique_ptr<ManagerFixture> onMessageThread (juce::StringArray outputs,
                                                     const std::function<void (ManagerFixture&)>& steps = {})
    {
        std::unique_ptr<ManagerFixture> fixture;
        runOnMessageThread ([&]
        {
            fixture = std::make_unique<ManagerFixture> (outputs);

            // Calling an empty std::function throws, so the default of no steps is skipped.
            if (steps)
                steps (*fixture);
        });
        return fixture;
    }

    // Takes the pointer by reference and leaves it null, so nothing remains to be destroyed on the
    // test thread when the caller's scope ends.
    void destroyOnMessageThread (std::unique_ptr<ManagerFixture>& fixture)
    {
        runOnMessageThread ([&] { fixture.reset(); });
    }

    TEST (MidiDeviceManager, OpensAnOutputByItsExactName)
    {
        auto f = onMessageThread ({ "Port 1", "Kalvetrix Connect" }, [] (ManagerFixture& f)
        {
            f.manager->setMidiOutputEnabled ("Kalvetrix Connect", true);
        });

        EXPECT_EQ (f->devices->getOpenOutputNames(), juce::StringArray { "Kalvetrix Connect" });
        EXPECT_TRUE (f->manager->isMidiOutputEnabled ("Kalvetrix Connect"));
        EXPECT_FALSE (f->manager->isMidiOutputEnabled ("Port 1"));
        // Only the switched-on output is written; "Port 1" is present in the system but leaves no
        // trace in the state.
        EXPECT_EQ (f->stateText(), "<DEVICESETUP><MIDIOUTPUT name=\"Kalvetrix Connect\"/></DEVICESETUP>");
        EXPECT_EQ (f->takeChangeMessages(), 1);
        destroyOnMessageThread (f);
    }

    struct NoEffectCase
    {
        // Becomes the end of the test's name, where GoogleTest accepts only letters, digits and
        // underscores.
        const char* name;
        std::function<void (MidiDeviceManager&)> action;
    };

    // GoogleTest finds this by argument lookup and prints the name; otherwise it would fall back
    // to dumping the bytes of the struct.
    void PrintTo (const NoEffectCase& c, std::ostream* os) { *os << c.name; }

    class MidiDeviceManagerNoEffect : public ::testing::TestWithParam<NoEffectCase> {};

    // These leave the state element and the listeners alone: no rebuild, no change message.
    TEST_P (MidiDeviceManagerNoEffect, NeitherRebuildsTheStateNorBroadcasts)
    {
        auto f = onMessageThread ({ "A", "B" }, [] (ManagerFixture& f)
        {
            f.manager->setMidiOutputEnabled ("A", true);
        });
        // Takes the message from opening A, so the 0 expected below speaks of the action alone.
        ASSERT_EQ (f->takeChangeMessages(), 1);

        // A state with extra content shows whether anything rebuilt it.
        runOnMessageThread ([&]
        {
            // An element that names no device is kept as it is, sends no message and leaves A
            // open. A rebuild would write a MIDIOUTPUT child for A and lose the marker.
            f->manager->initialiseFromXml (*juce::parseXML ("<DEVICESETUP marker=\"1\"/>"));
            GetParam().action (*f->manager);
        });

        EXPECT_EQ (f->stateText(), "<DEVICESETUP marker=\"1\"/>");
        EXPECT_EQ (f->takeChangeMessages(), 0);
        EXPECT_EQ (f->devices->getOpenOutputNames(), juce::StringArray { "A" });
        destroyOnMessageThread (f);
    }

    INSTANTIATE_TEST_SUITE_P (Cases, MidiDeviceManagerNoEffect, ::testing::Values (
        NoEffectCase { "EnableAlreadyOpen",  [] (MidiDeviceManager& m) { m.setMidiOutputEnabled ("A", true); } },
        NoEffectCase { "DisableNotOpen",     [] (MidiDeviceManager& m) { m.setMidiOutputEnabled ("B", false); } },
        NoEffectCase { "DisableUnknown",     [] (MidiDeviceManager& m) { m.setMidiOutputEnabled ("Z", false); } },
        NoEffectCase { "EnableEmptyName",    [] (MidiDeviceManager& m) { m.setMidiOutputEnabled ({}, true); } },
        NoEffectCase { "DisableEmptyName",   [] (MidiDeviceManager& m) { m.setMidiOutputEnabled ({}, false); } }
    ), [] (const auto& info) { return std::string (info.param.name); });

    // prepare alters the devices just before the attempt, and askedFor is the name then requested,
    // which need not be that of a listed device.
    struct FailedOpenCase
    {
        const char* name;
        const char* askedFor;
        std::function<void (InMemoryMidiDeviceSystem&)> prepare;
    };

    void PrintTo (const FailedOpenCase& c, std::ostream* os) { *os << c.name; }

    class MidiDeviceManagerFailedOpen : public ::testing::TestWithParam<FailedOpenCase> {};

    // A failed open still rebuilds the state and tells the listeners, so the list repaints.
    TEST_P (MidiDeviceManagerFailedOpen, OpensNothingButRebuildsAndBroadcasts)
    {
        auto f = onMessageThread ({ "Loop Port" }, [] (ManagerFixture& f)
        {
            // On and off again leaves an empty element and no open output. Both switches happen in
            // one run on the message thread, so they reach the listeners as a single message.
            f.manager->setMidiOutputEnabled ("Loop Port", true);
            f.manager->setMidiOutputEnabled ("Loop Port", false);
        });
        ASSERT_EQ (f->takeChangeMessages(), 1);

        runOnMessageThread ([&]
        {
            GetParam().prepare (*f->devices);
            f->manager->setMidiOutputEnabled (GetParam().askedFor, true);
        });

        // A failed request is not remembered: the name is neither enabled nor written to the
        // state.
        EXPECT_FALSE (f->manager->isMidiOutputEnabled (GetParam().askedFor));
        EXPECT_TRUE (f->devices->getOpenOutputNames().isEmpty());
        EXPECT_EQ (f->stateText(), "<DEVICESETUP/>");
        EXPECT_EQ (f->takeChangeMessages(), 1);
        destroyOnMessageThread (f);
    }

    // The first two cases ask for a name that matches no device, letter case included. The last
    // two ask for the right name, but the device refuses to open or has gone since it was last
    // used.
    INSTANTIATE_TEST_SUITE_P (Cases, MidiDeviceManagerFailedOpen, ::testing::Values (
        FailedOpenCase { "WrongLetterCase", "loop port", [] (InMemoryMidiDeviceSystem&) {} },
        FailedOpenCase { "NotListed",       "Other",     [] (InMemoryMidiDeviceSystem&) {} },
        FailedOpenCase { "DeviceFails",     "Loop Port", [] (InMemoryMidiDeviceSystem& d) { d.setFailsToOpen ("Loop Port", true); } },
        FailedOpenCase { "DeviceVanished",  "Loop Port", [] (InMemoryMidiDeviceSystem& d) { d.removeOutput ("Loop Port"); } }
    ), [] (const auto& info) { return std::string (info.param.name); });

    TEST (MidiDeviceManager, TwoDevicesWithOneNameOpenOnce)
    {
        auto f = onMessageThread ({ "Twin", "Twin" }, [] (ManagerFixture& f)
        {
            f.manager->setMidiOutputEnabled ("Twin", true);
        });
        ASSERT_EQ (f->takeChangeMessages(), 1);

        // Outputs are known by name alone, so the second request finds "Twin" already open and the
        // open count stays at 1.
        runOnMessageThread ([&] { f->manager->setMidiOutputEnabled ("Twin", true); });

        EXPECT_EQ (f->devices->getNumOutputOpens(), 1);
        EXPECT_EQ (f->openOrder(), juce::StringArray { "Twin" });
        EXPECT_TRUE (f->manager->isMidiOutputEnabled ("Twin"));
        EXPECT_EQ (f->takeChangeMessages(), 0);
        destroyOnMessageThread (f);
    }

    TEST (MidiDeviceManager, ClosingOneOfThreeKeepsTheOthersInOrder)
    {
        auto f = onMessageThread ({ "A", "B", "C" }, [] (ManagerFixture& f)
        {
            f.manager->setMidiOutputEnabled ("C", true);
            f.manager->setMidiOutputEnabled ("A", true);
            f.manager->setMidiOutputEnabled ("B", true);
            // Opened as C, A, B; taking out A leaves C, B. The order is that of switching on, not
            // that of the device list, and the state is written in the same order.
            f.manager->setMidiOutputEnabled ("A", false);
        });

        EXPECT_EQ (f->openOrder(), (juce::StringArray { "C", "B" }));
        EXPECT_EQ (f->devices->getOpenOutputNames(), (juce::StringArray { "C", "B" }));
        EXPECT_EQ (f->stateText(), "<DEVICESETUP><MIDIOUTPUT name=\"C\"/><MIDIOUTPUT name=\"B\"/></DEVICESETUP>");
        destroyOnMessageThread (f);
    }

    TEST (MidiDeviceManager, DestructionClosesEveryOutputWithoutBroadcasting)
    {
        auto f = onMessageThread ({ "A", "B" }, [] (ManagerFixture& f)
        {
            f.manager->setMidiOutputEnabled ("A", true);
            f.manager->setMidiOutputEnabled ("B", true);
        });
        ASSERT_EQ (f->devices->getOpenOutputNames(), (juce::StringArray { "A", "B" }));
        // Also clears the count, so a message sent during destruction would show up below as 1.
        ASSERT_EQ (f->takeChangeMessages(), 1);

        // Destroys only the manager. The fixture keeps its devices and its message count, which
        // are what the checks below look at.
        runOnMessageThread ([&] { f->destroyManager(); });

        EXPECT_TRUE (f->devices->getOpenOutputNames().isEmpty());
        EXPECT_EQ (f->takeChangeMessages(), 0);
        destroyOnMessageThread (f);
    }
}

namespace
{
    /** The blocks sent so far, as "output: bytes". */
    std::vector<std::string> sentSoFar (ManagerFixture& f)
    {
        std::vector<std::string> sent;

        for (const auto& block : f.devices->getSentBlocks())
            sent.push_back (block.output.toStdString() + ": " + testsupport::hex (block.bytes));

        return sent;
    }

    TEST (MidiDeviceManagerHeldNotes, ReleasingCountsEachNoteOnceAndSendsItsOffOnEveryOutputThatHeldIt)
    {
        int released = -1, again = -1;
        auto f = onMessageThread ({ "A", "B" }, [&] (ManagerFixture& f)
        {
            f.manager->setMidiOutputEnabled ("A", true);
            f.manager->setMidiOutputEnabled ("B", true);
            juce::MidiBuffer played;
            played.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            played.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100), 0);

            for (const auto& output : f.manager->lockOpenOutputs())
                output->sendBlockOfMessagesNow (played);

            f.devices->clearSentBlocks();
            released = f.manager->releaseHeldNotes();
            again = f.manager->releaseHeldNotes();
        });

        EXPECT_EQ (released, 2);
        EXPECT_EQ (again, 0);
        EXPECT_EQ (sentSoFar (*f), (std::vector<std::string> { "A: 80 3C 00 89 24 00", "B: 80 3C 00 89 24 00" }));
        destroyOnMessageThread (f);
    }

    TEST (MidiDeviceManagerHeldNotes, ATestNoteSoundsHalfASecondOnEveryOpenOutput)
    {
        juce::StringArray names;
        juce::uint32 sentAt = 0;
        auto f = onMessageThread ({ "A", "B", "C" }, [&] (ManagerFixture& f)
        {
            f.manager->setMidiOutputEnabled ("A", true);
            f.manager->setMidiOutputEnabled ("C", true);
            names = f.manager->sendTestNote();
            sentAt = juce::Time::getMillisecondCounter();
        });

        EXPECT_EQ (names, (juce::StringArray { "A", "C" }));
        EXPECT_EQ (sentSoFar (*f), (std::vector<std::string> { "A: 90 3C 64", "C: 90 3C 64" }));

        ASSERT_TRUE (testsupport::waitFor ([&] { return f->devices->getSentBlocks().size() == 4; }, 5000));
        const auto endedAfter = juce::Time::getMillisecondCounter() - sentAt;
        EXPECT_EQ (sentSoFar (*f), (std::vector<std::string> { "A: 90 3C 64", "C: 90 3C 64", "A: 80 3C 00", "C: 80 3C 00" }));
        EXPECT_GE (endedAfter, (juce::uint32) MidiDeviceManager::testNoteMs);
        destroyOnMessageThread (f);
    }

    TEST (MidiDeviceManagerHeldNotes, ATestNoteOnAnOutputSwitchedOffBeforeItsEndEndsAtTheSwitch)
    {
        auto f = onMessageThread ({ "A" }, [&] (ManagerFixture& f)
        {
            f.manager->setMidiOutputEnabled ("A", true);
            f.manager->sendTestNote();
            f.manager->setMidiOutputEnabled ("A", false);
        });

        juce::Thread::sleep (MidiDeviceManager::testNoteMs + 200);
        testsupport::drainMessageThread();
        EXPECT_EQ (sentSoFar (*f), (std::vector<std::string> { "A: 90 3C 64", "A: 80 3C 00" }));
        destroyOnMessageThread (f);
    }
}
