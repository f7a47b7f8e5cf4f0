// The receiver's socket rides out a stall of its thread: what arrives meanwhile waits in
// a receive buffer larger than the framework's, and nothing is lost.

#include "bridge/OSCDatagramReceiver.h"
#include "support/MessageThread.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
    /** /zqv/midi/cc 1 7 100, the 36 bytes the headset sends for a control change. */
    juce::MemoryBlock controlChange()
    {
        juce::MemoryBlock datagram;
        datagram.append ("/zqv/midi/cc\0\0\0\0,iii\0\0\0\0", 24);

        for (const juce::uint8 value : { 1, 7, 100 })
        {
            datagram.append ("\0\0\0", 3);
            datagram.append (&value, 1);
        }

        return datagram;
    }

    /** Counts messages on the receiving thread; the first one holds the thread until
        released, as a stall of the machine would.
    */
    struct StallingListener : OSCDatagramReceiver::RealtimeListener
    {
        void oscMessageReceived (const juce::OSCMessage&) override
        {
            if (received++ == 0)
            {
                stalled.signal();
                release.wait (10000);
            }
        }

        std::atomic<int> received { 0 };
        juce::WaitableEvent stalled, release;
    };

    TEST (OSCDatagramReceiver, DatagramsSentDuringAStallAreAllReadAfterIt)
    {
        juce::DatagramSocket socket { false };
        ASSERT_TRUE (socket.bindToPort (0, "127.0.0.1"));

        StallingListener listener;
        OSCDatagramReceiver receiver;
        receiver.addListener (&listener);
        ASSERT_TRUE (receiver.connectToSocket (socket));

        // The framework's own receiver asks for 64 KiB, which Linux doubles to 131,072.
        EXPECT_GT (receiver.getReceiveBufferBytes(), 131072);

        const auto datagram = controlChange();
        juce::DatagramSocket sender { false };
        const auto port = socket.getBoundPort();

        sender.write ("127.0.0.1", port, datagram.getData(), (int) datagram.getSize());
        ASSERT_TRUE (listener.stalled.wait (5000));

        // Each small datagram takes about 0.75-1.3 KB of the buffer; 250 of them overflow
        // 131,072 bytes but fit in what the receiver asks for.
        constexpr int sentDuringStall = 250;

        for (int i = 0; i < sentDuringStall; ++i)
            ASSERT_EQ (sender.write ("127.0.0.1", port, datagram.getData(), (int) datagram.getSize()), (int) datagram.getSize());

        listener.release.signal();

        testsupport::waitFor ([&] { return listener.received.load() >= sentDuringStall + 1; });

        EXPECT_EQ (listener.received.load(), sentDuringStall + 1);

        receiver.disconnect();
        receiver.removeListener (&listener);
    }

    struct Counting : OSCDatagramReceiver::RealtimeListener, OSCLogFeed::Listener
    {
        void oscMessageReceived (const juce::OSCMessage&) override   { ++realtime; }
        void oscMessageArrived (const juce::OSCMessage&) override    { ++messageLoop; }
        void entriesSkipped (int n) override                         { skipped += n; }

        std::atomic<int> realtime { 0 }, messageLoop { 0 }, skipped { 0 };
    };

    TEST (OSCDatagramReceiver, WhileTheMessageThreadIsHeldTheLogGetsWhatWaitsAndTheRestIsCounted)
    {
        juce::DatagramSocket socket { false };
        ASSERT_TRUE (socket.bindToPort (0, "127.0.0.1"));

        Counting listener;
        auto& skipped = listener.skipped;
        std::unique_ptr<OSCDatagramReceiver> receiver;

        testsupport::runOnMessageThread ([&]
        {
            receiver = std::make_unique<OSCDatagramReceiver>();
            receiver->addListener (&listener);
            receiver->getLogFeed().addListener (&listener);
            ASSERT_TRUE (receiver->connectToSocket (socket));
        });

        juce::WaitableEvent held, release;
        juce::MessageManager::callAsync ([&] { held.signal(); release.wait (10000); });
        ASSERT_TRUE (held.wait (5000));

        const auto datagram = controlChange();
        juce::DatagramSocket sender { false };

        for (int i = 0; i < 300; ++i)
            sender.write ("127.0.0.1", socket.getBoundPort(), datagram.getData(), (int) datagram.getSize());

        // MIDI does not wait for the log: every datagram reaches the realtime listener
        // while the message thread is still held.
        testsupport::waitFor ([&] { return listener.realtime.load() >= 300; });

        EXPECT_EQ (listener.realtime.load(), 300);
        release.signal();

        // The waiting datagrams may take a few batches, the count comes after them.
        testsupport::waitFor ([&] { return listener.messageLoop.load() + skipped.load() >= 300; });

        testsupport::drainMessageThread();

        EXPECT_EQ (listener.messageLoop.load(), OSCDatagramReceiver::maxPendingForMessageThread);
        EXPECT_EQ (skipped.load(), 300 - OSCDatagramReceiver::maxPendingForMessageThread);

        testsupport::runOnMessageThread ([&] { receiver.reset(); });
    }
}

namespace
{
    struct CountingRealtime : OSCDatagramReceiver::RealtimeListener
    {
        void oscMessageReceived (const juce::OSCMessage&) override   { ++received; }
        std::atomic<int> received { 0 };
    };

    // The thread waits on a quiet socket without a time-out; only the request to stop
    // ends that wait. On Windows the wait is tied to the socket, and a new socket often
    // gets the closed one's handle value: the reconnected thread must wait on the new one.
    TEST (OSCDatagramReceiver, DisconnectEndsAQuietWaitAndReconnectingReadsTheNewSocket)
    {
        CountingRealtime listener;
        OSCDatagramReceiver receiver;
        receiver.addListener (&listener);

        for (int round = 0; round < 3; ++round)
        {
            juce::DatagramSocket socket { false };
            ASSERT_TRUE (socket.bindToPort (0, "127.0.0.1"));
            ASSERT_TRUE (receiver.connectToSocket (socket));

            const auto datagram = controlChange();
            juce::DatagramSocket sender { false };
            sender.write ("127.0.0.1", socket.getBoundPort(), datagram.getData(), (int) datagram.getSize());
            EXPECT_TRUE (testsupport::waitFor ([&] { return listener.received.load() == round + 1; })) << "round " << round;

            // Quiet now: the thread sleeps in its wait. A stop that did not wake it would
            // run into disconnect's 4 s limit and kill the thread.
            juce::Thread::sleep (50);
            const auto started = juce::Time::getMillisecondCounterHiRes();
            receiver.disconnect();
            EXPECT_FALSE (receiver.isConnected());
            EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 2000.0) << "round " << round;
        }

        receiver.removeListener (&listener);
    }
}
