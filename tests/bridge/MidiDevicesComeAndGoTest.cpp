// MIDI outputs whose devices appear and vanish while the program runs: the list follows
// the system, a switched-on output is remembered while absent and reopens by name, and
// no note is left hanging when an output closes for any reason.

#include "bridge/OSCTranslator.h"
#include "support/ManagerFixture.h"
#include "support/OscBuilders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using testsupport::ManagerFixture;
using testsupport::message;
using testsupport::runOnMessageThread;

namespace
{
    const char* const storedA = "<DEVICESETUP><MIDIOUTPUT name=\"A\"/></DEVICESETUP>";

    TEST (MidiDeviceManagerDevicesComeAndGo, AnOutputAbsentAtStartUpIsKeptAndOpensWhenItsDeviceAppears)
    {
        ManagerFixture* f = nullptr;
        std::unique_ptr<ManagerFixture> owner;

        runOnMessageThread ([&]
        {
            owner = std::make_unique<ManagerFixture> (juce::StringArray { "Other" });
            f = owner.get();
            f->manager->initialiseFromXml (*juce::parseXML (storedA));
            f->manager->startWatchingDevices();
        });

        EXPECT_TRUE (f->devices->getOpenOutputNames().isEmpty());
        EXPECT_TRUE (f->manager->isMidiOutputEnabled ("A"));
        EXPECT_EQ (f->manager->getAbsentRememberedOutputs(), juce::StringArray { "A" });
        EXPECT_EQ (f->stateText(), storedA);
        f->takeChangeMessages();

        // The system says its devices changed; the watch opens A without a timer tick.
        runOnMessageThread ([&] { f->devices->addOutput ("A"); });
        testsupport::drainMessageThread();

        EXPECT_EQ (f->devices->getOpenOutputNames(), juce::StringArray { "A" });
        EXPECT_TRUE (f->manager->getAbsentRememberedOutputs().isEmpty());
        EXPECT_EQ (f->stateText(), storedA);
        EXPECT_GE (f->takeChangeMessages(), 1);

        runOnMessageThread ([&] { owner.reset(); });
    }

    TEST (MidiDeviceManagerDevicesComeAndGo, AVanishedDeviceIsClosedAndReopenedByNameWhenItReturns)
    {
        std::unique_ptr<ManagerFixture> f;
        runOnMessageThread ([&]
        {
            f = std::make_unique<ManagerFixture> (juce::StringArray { "A", "B" });
            f->manager->setMidiOutputEnabled ("A", true);
            f->manager->startWatchingDevices();
        });

        // The system tells the watch each change; it acts on the message thread.
        runOnMessageThread ([&] { f->devices->removeOutput ("A"); });
        testsupport::drainMessageThread();
        EXPECT_TRUE (f->devices->getOpenOutputNames().isEmpty());
        EXPECT_TRUE (f->manager->isMidiOutputEnabled ("A"));
        EXPECT_FALSE (f->manager->isMidiOutputOpen ("A"));
        EXPECT_EQ (f->stateText(), storedA);

        runOnMessageThread ([&] { f->devices->addOutput ("A"); });
        testsupport::drainMessageThread();
        EXPECT_EQ (f->devices->getOpenOutputNames(), juce::StringArray { "A" });
        EXPECT_EQ (f->devices->getNumOutputOpens(), 2);

        runOnMessageThread ([&] { f.reset(); });
    }

    TEST (MidiDeviceManagerDevicesComeAndGo, SwitchingAnAbsentOutputOffForgetsIt)
    {
        std::unique_ptr<ManagerFixture> f;
        runOnMessageThread ([&]
        {
            f = std::make_unique<ManagerFixture>();
            f->manager->initialiseFromXml (*juce::parseXML (storedA));
            f->manager->setMidiOutputEnabled ("A", false);
            f->manager->startWatchingDevices();
            f->devices->addOutput ("A");
        });
        testsupport::drainMessageThread();

        EXPECT_FALSE (f->manager->isMidiOutputEnabled ("A"));
        EXPECT_TRUE (f->devices->getOpenOutputNames().isEmpty());
        EXPECT_EQ (f->stateText(), "<DEVICESETUP/>");
        runOnMessageThread ([&] { f.reset(); });
    }

    TEST (MidiDeviceManagerDevicesComeAndGo, AnUnchangedListChangesNothing)
    {
        std::unique_ptr<ManagerFixture> f;
        runOnMessageThread ([&]
        {
            f = std::make_unique<ManagerFixture> (juce::StringArray { "A" });
            f->manager->startWatchingDevices();
        });
        f->takeChangeMessages();

        // Told of a change twice while the list stayed as it was.
        runOnMessageThread ([&] { f->devices->announceChange(); });
        testsupport::drainMessageThread();
        runOnMessageThread ([&] { f->devices->announceChange(); });
        EXPECT_EQ (f->takeChangeMessages(), 0);
        runOnMessageThread ([&] { f.reset(); });
    }

    //==========================================================================
    /** A translator over in-memory outputs "A" and "B" with A switched on. */
    struct PlayingFixture
    {
        PlayingFixture()
        {
            devices.addOutput ("A");
            devices.addOutput ("B");
            runOnMessageThread ([&]
            {
                outputs = std::make_unique<MidiDeviceManager> (devices.share());
                translator = std::make_unique<OSCTranslator> (*outputs);
                outputs->setMidiOutputEnabled ("A", true);
                outputs->startWatchingDevices();
            });
        }

        ~PlayingFixture()
        {
            runOnMessageThread ([&] { translator.reset(); outputs.reset(); });
        }

        void play (const juce::OSCMessage& m)   { translator->oscMessageReceived (m); }

        /** Each block sent since the last call, as hex. */
        std::vector<std::string> takeBlocks()
        {
            std::vector<std::string> blocks;

            for (const auto& block : devices.getSentBlocks())
                blocks.push_back (block.output.toStdString() + ": " + testsupport::hex (block.bytes));

            devices.clearSentBlocks();
            return blocks;
        }

        InMemoryMidiDeviceSystem devices;
        std::unique_ptr<MidiDeviceManager> outputs;
        std::unique_ptr<OSCTranslator> translator;
    };

    struct ReleaseCase
    {
        const char* name;
        std::function<void (PlayingFixture&)> close;
    };

    void PrintTo (const ReleaseCase& c, std::ostream* os) { *os << c.name; }

    class NoHangingNotes : public ::testing::TestWithParam<ReleaseCase> {};

    // Note 60 on channel 1 is left on; 62 on channel 2 was ended (by a note-on of
    // velocity 0, as MIDI allows); 64 was ended by a note-off. Only 60 is released.
    TEST_P (NoHangingNotes, TheNotesLeftOnAreReleasedOnceWhenTheOutputCloses)
    {
        PlayingFixture f;
        f.play (message ("/zqv/midi/note/on", { 1, 60, 1.0f }));
        f.play (message ("/zqv/midi/note/on", { 2, 62, 1.0f }));
        f.play (message ("/zqv/midi/note/on", { 2, 62, 0.0f }));
        f.play (message ("/zqv/midi/note/on", { 1, 64, 0.5f }));
        f.play (message ("/zqv/midi/note/off", { 1, 64 }));
        f.takeBlocks();

        runOnMessageThread ([&] { GetParam().close (f); });
        testsupport::drainMessageThread();
        EXPECT_EQ (f.takeBlocks(), std::vector<std::string> { "A: 80 3C 00" });
    }

    INSTANTIATE_TEST_SUITE_P (Reasons, NoHangingNotes, ::testing::Values (
        ReleaseCase { "SwitchedOff", [] (PlayingFixture& f) { f.outputs->setMidiOutputEnabled ("A", false); } },
        ReleaseCase { "DeviceVanished", [] (PlayingFixture& f)
                      {
                          f.devices.removeOutput ("A");   // the watch acts on it next on the message thread
                      } },
        ReleaseCase { "ReceiverRestarted", [] (PlayingFixture& f)
                      {
                          f.outputs->releaseHeldNotes();
                          f.outputs->releaseHeldNotes();   // nothing left the second time
                      } },
        ReleaseCase { "ProgramQuits", [] (PlayingFixture& f) { f.translator.reset(); f.outputs.reset(); } }
    ), [] (const auto& info) { return std::string (info.param.name); });

    TEST (NoHangingNotes, NormalPlaySendsNothingExtra)
    {
        PlayingFixture f;
        f.play (message ("/zqv/midi/note/on", { 1, 60, 1.0f }));
        f.play (message ("/zqv/midi/note/off", { 1, 60 }));
        f.play (message ("/zqv/midi/cc", { 1, 7, 100 }));

        EXPECT_EQ (f.takeBlocks(), (std::vector<std::string> { "A: 90 3C 7F", "A: 80 3C 00", "A: B0 07 64" }));
        runOnMessageThread ([&] { f.outputs->setMidiOutputEnabled ("A", false); });
        EXPECT_TRUE (f.takeBlocks().empty());
    }

    //==========================================================================
    // A device vanishes while the receiving thread sends to it: the watch closes it under
    // the output lock, so no send reaches it while it closes.
    TEST (MidiDeviceManagerDevicesComeAndGo, ADeviceVanishingWhileTheReceiverSendsIsClosedSafely)
    {
        InMemoryMidiDeviceSystem devices;
        devices.addOutput ("A");
        devices.setCloseDelay (200);
        devices.setRecordsBlocks (false);

        std::unique_ptr<MidiDeviceManager> outputs;
        std::unique_ptr<OSCTranslator> translator;
        runOnMessageThread ([&]
        {
            outputs = std::make_unique<MidiDeviceManager> (devices.share());
            translator = std::make_unique<OSCTranslator> (*outputs);
            outputs->setMidiOutputEnabled ("A", true);
            outputs->startWatchingDevices();
        });

        std::atomic<bool> stop { false };
        std::thread receiver ([&]
        {
            const auto note = message ("/zqv/midi/note/on", { 1, 60, 1.0f });

            while (! stop)
                translator->oscMessageReceived (note);
        });

        for (int round = 0; round < 40; ++round)
        {
            // Removed and added on this thread, as a system would; the watch reacts on
            // the message thread.
            devices.removeOutput ("A");
            testsupport::drainMessageThread();
            devices.addOutput ("A");
            testsupport::drainMessageThread();
        }

        stop = true;
        receiver.join();

        EXPECT_EQ (devices.getSendsAfterClose(), 0);
        EXPECT_GT (devices.getNumOutputOpens(), 1);
        runOnMessageThread ([&] { translator.reset(); outputs.reset(); });
    }
}
