#pragma once

#include "bridge/MessageThreadHandOff.h"
#include "network/SocketWaiter.h"

#include <juce_osc/juce_osc.h>

#include <atomic>
#include <functional>
#include <memory>

/** Receives OSC datagrams on a UDP socket on a thread of its own, in place of
    juce::OSCReceiver, with the same kinds of listeners:

    - realtime listeners are called on the receiving thread as soon as a datagram is
      read, one datagram at a time (the translator, so MIDI leaves at once);
    - message-loop listeners get the same content later on the message thread (the
      message log), in batches (MessageThreadHandOff): while maxPendingForMessageThread
      datagrams, or maxPendingBytesForMessageThread bytes of datagrams, wait for the
      message thread, further ones skip it (they still reach the
      realtime listeners), so a flood can neither make memory grow nor keep the message
      thread from the window system's events; onMessagesSkipped then says how many;
    - the format-error handler is called on the receiving thread for a datagram that is
      not valid OSC.

    The datagrams are read with OSCDatagramParser, which refuses malformed input
    instead of reading outside it. Listeners are added and removed only while
    disconnected, on the message thread.
*/
class OSCDatagramReceiver : private juce::Thread
{
public:
    using RealtimeListener = juce::OSCReceiver::Listener<juce::OSCReceiver::RealtimeCallback>;
    using MessageLoopListener = juce::OSCReceiver::Listener<juce::OSCReceiver::MessageLoopCallback>;
    using FormatErrorHandler = std::function<void (const char* data, int dataSize)>;

    OSCDatagramReceiver();
    ~OSCDatagramReceiver() override;

    /** Starts reading from the socket, which must stay alive until disconnect. */
    bool connectToSocket (juce::DatagramSocket& socket);

    /** Stops the receiving thread; returns once it has finished its current datagram. */
    void disconnect();

    bool isConnected() const    { return isThreadRunning(); }

    void addListener (RealtimeListener* listener);
    void addListener (MessageLoopListener* listener);
    void removeListener (RealtimeListener* listener);
    void removeListener (MessageLoopListener* listener);
    void registerFormatErrorHandler (FormatErrorHandler handler);

    /** Handles one datagram as if it had just been read; for tests and fuzzing. */
    void handleDatagram (const char* data, int size);

    /** Called on the message thread after a batch with the number of datagrams that
        skipped it since the last batch. Set while disconnected.
    */
    std::function<void (int numSkipped)> onMessagesSkipped;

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
    juce::Array<MessageLoopListener*> messageLoopListeners;
    FormatErrorHandler formatErrorHandler;
    juce::HeapBlock<char> buffer { (size_t) bufferSize };
    MessageThreadHandOff<juce::OSCBundle::Element> handOff;

    JUCE_DECLARE_NON_COPYABLE (OSCDatagramReceiver)
};
