#pragma once

#include "bridge/OSCLogFeed.h"
#include "network/SocketWaiter.h"

#include <juce_osc/juce_osc.h>

#include <atomic>
#include <functional>
#include <memory>

/** Receives OSC datagrams on a UDP socket on a thread of its own, in place of
    juce::OSCReceiver:

    - realtime listeners are called on the receiving thread as soon as a datagram is
      read, one datagram at a time (the translator, so MIDI leaves at once); they are
      added and removed only while disconnected, on the message thread;
    - the log feed (getLogFeed) gets every datagram afterwards on the message thread,
      a datagram that is not valid OSC as its size: while maxPendingForMessageThread
      datagrams, or maxPendingBytesForMessageThread bytes of datagrams, wait for the
      message thread, further ones skip it (they still reach the realtime listeners)
      and are counted instead. Its listeners come and go at any time.

    The datagrams are read with OSCDatagramParser, which refuses malformed input
    instead of reading outside it.
*/
class OSCDatagramReceiver : private juce::Thread
{
public:
    using RealtimeListener = juce::OSCReceiver::Listener<juce::OSCReceiver::RealtimeCallback>;

    OSCDatagramReceiver();
    ~OSCDatagramReceiver() override;

    /** Starts reading from the socket, which must stay alive until disconnect. */
    bool connectToSocket (juce::DatagramSocket& socket);

    /** Stops the receiving thread; returns once it has finished its current datagram. */
    void disconnect();

    bool isConnected() const    { return isThreadRunning(); }

    void addListener (RealtimeListener* listener);
    void removeListener (RealtimeListener* listener);

    /** The message log's side of the receiver; its listeners may change at any time on
        the message thread.
    */
    OSCLogFeed& getLogFeed() noexcept   { return logFeed; }

    /** Handles one datagram as if it had just been read from sender (an IPv4 address,
        0: not known); false if it was not OSC. For tests and fuzzing.
    */
    bool handleDatagram (const char* data, int size, juce::uint32 sender = 0);

    /** The receive buffer the system granted the socket (it may cap what is asked for),
        or -1 if unknown; read it after connectToSocket.
    */
    int getReceiveBufferBytes() const noexcept   { return receiveBufferBytes; }

    static constexpr int maxPendingForMessageThread = 256;
    static constexpr size_t maxPendingBytesForMessageThread = 1 << 20;
    static constexpr int bufferSize = 65535;

private:
    void run() override;

    /** Ends the thread's read whenever the thread is asked to stop. */
    class InterruptOnStop : private juce::Thread::Listener
    {
    public:
        explicit InterruptOnStop (OSCDatagramReceiver& receiverToFollow);
        ~InterruptOnStop() override;

    private:
        void exitSignalSent() override;

        OSCDatagramReceiver& receiver;

        JUCE_DECLARE_NON_COPYABLE (InterruptOnStop)
    };

    juce::DatagramSocket* socket = nullptr;
    SocketWaiter waiter;
    InterruptOnStop interruptOnStop { *this };
    int receiveBufferBytes = -1;
    juce::Array<RealtimeListener*> realtimeListeners;
    juce::HeapBlock<char> buffer { (size_t) bufferSize };
    OSCLogFeed logFeed { maxPendingForMessageThread, maxPendingBytesForMessageThread };

    JUCE_DECLARE_NON_COPYABLE (OSCDatagramReceiver)
};
