// The receiver's thread sends while the message thread opens and closes outputs:
// midiOutputLock must keep every send away from an output being closed. Run this
// under ThreadSanitizer as well (see docs/testing.md).

#include "support/InMemoryMidiDeviceSystem.h"
#include "bridge/OSCTranslator.h"
#include "support/MessageThread.h"
#include "support/OscBuilders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    TEST (MidiOutputLock, SendsNeverReachAnOutputWhileItCloses)
    {
        InMemoryMidiDeviceSystem devices;
        const juce::StringArray names { "A", "B", "C" };

        for (const auto& name : names)
            devices.addOutput (name);

        devices.setCloseDelay (200);

        std::unique_ptr<MidiDeviceManager> outputs;
        std::unique_ptr<OSCTranslator> translator;
        testsupport::runOnMessageThread ([&]
        {
            outputs = std::make_unique<MidiDeviceManager> (devices.share());
            translator = std::make_unique<OSCTranslator> (*outputs);
        });

        std::atomic<bool> stop { false };
        std::atomic<int> datagrams { 0 };

        std::thread receiverThread ([&]
        {
            const auto note = testsupport::message ("/zqv/midi/note/on", { 1, 60, 1.0f });
            juce::OSCBundle bundle;
            bundle.addElement (testsupport::message ("/zqv/midi/cc", { 1, 1, 1 }));
            bundle.addElement (testsupport::message ("/zqv/midi/cc", { 1, 2, 2 }));

            while (! stop)
            {
                translator->oscMessageReceived (note);
                translator->oscBundleReceived (bundle);
                datagrams += 2;
            }
        });

        for (int round = 0; round < 150; ++round)
        {
            testsupport::runOnMessageThread ([&]
            {
                auto& manager = *outputs;
                const auto& name = names[round % names.size()];
                manager.setMidiOutputEnabled (name, ! manager.isMidiOutputEnabled (name));
            });
        }

        stop = true;
        receiverThread.join();
        testsupport::runOnMessageThread ([&] { translator.reset(); outputs.reset(); });

        EXPECT_EQ (devices.getSendsAfterClose(), 0);
        EXPECT_GT (datagrams.load(), 0);

        const auto blocks = devices.getSentBlocks();
        EXPECT_FALSE (blocks.empty());

        for (const auto& block : blocks)
        {
            const auto bytes = testsupport::hex (block.bytes);
            // Or, as an output closes, the note-off that releases the note it left on; a
            // note on that repeats the one held comes after its note off.
            ASSERT_TRUE (bytes == "90 3C 7F" || bytes == "80 3C 00 90 3C 7F" || bytes == "B0 01 01 B0 02 02" || bytes == "80 3C 00") << bytes;
        }
    }
}
