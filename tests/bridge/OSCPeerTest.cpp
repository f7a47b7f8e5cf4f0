// A real OSC peer (liblo's oscsend) talking to the translator through the program's
// receiver, on the loopback address only.

#include "support/InMemoryMidiDeviceSystem.h"
#include "bridge/OSCDatagramReceiver.h"
#include "bridge/OSCTranslator.h"
#include "support/OscBuilders.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
    struct LoopbackReceiver
    {
        LoopbackReceiver()
        {
            devicesOwner.addOutput ("A");
            outputs = std::make_unique<MidiDeviceManager> (devicesOwner.share());
            translator = std::make_unique<OSCTranslator> (*outputs);
            outputs->setMidiOutputEnabled ("A", true);

            devicesOwner.setBlockListener ([this] (const juce::String&, const juce::MidiBuffer&)
            {
                if (auto* thread = juce::Thread::getCurrentThread())
                    if (thread->getThreadName() == "OSC server")
                        ++blocksOnReceiverThread;
            });

            bound = socket.bindToPort (0, "127.0.0.1");
            receiver.addListener (translator.get());
            connected = receiver.connectToSocket (socket);
        }

        ~LoopbackReceiver()
        {
            // Disconnecting comes first: after it the receiver's thread no longer calls the
            // translator, which can then be removed and destroyed.
            receiver.disconnect();
            receiver.removeListener (translator.get());
        }

        // Returns whatever has been recorded when the wait ends, which may be fewer or more than
        // count, so callers check the size before indexing.
        std::vector<InMemoryMidiDeviceSystem::SentBlock> waitForBlocks (size_t count)
        {
            testsupport::waitFor ([&] { return devicesOwner.getSentBlocks().size() >= count; });

            return devicesOwner.getSentBlocks();
        }

        InMemoryMidiDeviceSystem devicesOwner;
        std::unique_ptr<MidiDeviceManager> outputs;
        std::unique_ptr<OSCTranslator> translator;
        juce::DatagramSocket socket { false };
        OSCDatagramReceiver receiver;
        std::atomic<int> blocksOnReceiverThread { 0 };
        bool bound = false, connected = false;
    };

    // Returns the first match in PATH order, or an empty string when no folder has the program.
    juce::String findOscsend()
    {
        for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
        {
            const auto candidate = juce::File (folder).getChildFile ("oscsend");

            if (candidate.existsAsFile())
                return candidate.getFullPathName();
        }

        return {};
    }

    // Gives -1 when the process cannot be started, so a caller that expects 0 fails in that case
    // too.
    int runOscsend (const juce::StringArray& arguments)
    {
        juce::ChildProcess process;

        if (! process.start (arguments))
            return -1;

        process.waitForProcessToFinish (10000);
        return (int) process.getExitCode();
    }

    TEST (OSCPeer, NoteOnFromOscsendReachesTheOutputFromTheReceiverThread)
    {
        const auto oscsend = findOscsend();
        ASSERT_TRUE (oscsend.isNotEmpty()) << "oscsend (Debian package liblo-tools) is not installed";

        LoopbackReceiver receiver;
        ASSERT_TRUE (receiver.bound && receiver.connected);
        const auto port = juce::String (receiver.socket.getBoundPort());

        // The first process has ended before the second starts, which fixes the order of the two
        // blocks expected below.
        ASSERT_EQ (runOscsend ({ oscsend, "127.0.0.1", port, "/zqv/midi/note/on", "iif", "1", "60", "1.0" }), 0);
        ASSERT_EQ (runOscsend ({ oscsend, "127.0.0.1", port, "/zqv/midi/cc", "iii", "2", "7", "100" }), 0);

        const auto blocks = receiver.waitForBlocks (2);
        ASSERT_EQ (blocks.size(), 2u);
        EXPECT_EQ (testsupport::hex (blocks[0].bytes), "90 3C 7F");
        EXPECT_EQ (testsupport::hex (blocks[1].bytes), "B1 07 64");

        // The block listener runs just after the block is recorded.
        for (int i = 0; i < 500 && receiver.blocksOnReceiverThread < 2; ++i)
            juce::Thread::sleep (10);

        // Both blocks must have been sent on the receiver's own thread, without a detour through
        // the message thread.
        EXPECT_EQ (receiver.blocksOnReceiverThread.load(), 2);
    }

    TEST (OSCPeer, BundleDatagramIsSentAsOneBlock)
    {
        LoopbackReceiver receiver;
        ASSERT_TRUE (receiver.bound && receiver.connected);

        // The note-off sits in a nested bundle, so one block holding both messages shows that the
        // inner bundle is not sent separately.
        juce::OSCBundle inner;
        inner.addElement (testsupport::message ("/zqv/midi/note/off", { 1, 60 }));
        juce::OSCBundle bundle;
        bundle.addElement (testsupport::message ("/zqv/midi/note/on", { 1, 60, 1.0f }));
        bundle.addElement (inner);

        juce::OSCSender sender;
        ASSERT_TRUE (sender.connect ("127.0.0.1", receiver.socket.getBoundPort()));
        ASSERT_TRUE (sender.send (bundle));

        const auto blocks = receiver.waitForBlocks (1);
        ASSERT_EQ (blocks.size(), 1u);
        EXPECT_EQ (testsupport::hex (blocks[0].bytes), "90 3C 7F 80 3C 00");
    }
}
