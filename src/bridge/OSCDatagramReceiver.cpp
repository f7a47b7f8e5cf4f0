#include "bridge/OSCDatagramReceiver.h"

#include "bridge/DatagramReading.h"
#include "bridge/OSCDatagramParser.h"

OSCDatagramReceiver::OSCDatagramReceiver()
    : juce::Thread ("OSC server")
{
}

OSCDatagramReceiver::~OSCDatagramReceiver()
{
    // Done here, while the members the thread uses, and the listener that interrupts its read,
    // still exist.
    disconnect();
}

bool OSCDatagramReceiver::connectToSocket (juce::DatagramSocket& socketToUse)
{
    disconnect();
    socket = &socketToUse;
    receiveBufferBytes = DatagramReading::prepare (socket->getRawSocketHandle());
    // An earlier stop interrupted the read through this same waiter, so it is reset before the new
    // thread begins to use it.
    waiter.reset();
    return startThread();
}

OSCDatagramReceiver::InterruptOnStop::InterruptOnStop (OSCDatagramReceiver& receiverToFollow)
    : receiver (receiverToFollow)
{
    // The cast is needed because the receiver's own addListener overloads hide the one of
    // juce::Thread.
    static_cast<juce::Thread&> (receiver).addListener (this);
}

OSCDatagramReceiver::InterruptOnStop::~InterruptOnStop()
{
    static_cast<juce::Thread&> (receiver).removeListener (this);
}

// Runs inside the stop request itself, so a thread waiting for a datagram is woken at once and
// does not need another one to arrive.
void OSCDatagramReceiver::InterruptOnStop::exitSignalSent()
{
    // Called by the thread that asks to stop, which also sets and clears the socket.
    if (receiver.socket != nullptr)
        DatagramReading::interrupt (receiver.socket->getRawSocketHandle(), receiver.waiter);
}

void OSCDatagramReceiver::disconnect()
{
    // The request to stop ends the thread's read (interruptOnStop).
    stopThread (4000);
    // Cleared only after the stop, since exitSignalSent takes the handle from it while the stop is
    // under way.
    socket = nullptr;
}

void OSCDatagramReceiver::addListener (RealtimeListener* listener)      { jassert (! isConnected()); realtimeListeners.addIfNotAlreadyThere (listener); }
void OSCDatagramReceiver::removeListener (RealtimeListener* listener)   { jassert (! isConnected()); realtimeListeners.removeFirstMatchingValue (listener); }

void OSCDatagramReceiver::run()
{
    const auto handle = socket->getRawSocketHandle();

    while (! threadShouldExit())
    {
        int bytesRead = 0;
        juce::uint32 sender = 0;
        const auto outcome = DatagramReading::receive (handle, waiter, buffer.get(), bufferSize, bytesRead, sender);

        if (outcome == DatagramReading::Outcome::closed)
            return;

        // As juce::OSCReceiver: reads shorter than the smallest OSC element are ignored.
        if (outcome == DatagramReading::Outcome::datagram && bytesRead >= 4 && ! threadShouldExit())
            handleDatagram (buffer.get(), bytesRead, sender);
    }
}

bool OSCDatagramReceiver::handleDatagram (const char* data, int size, juce::uint32 sender)
{
    auto element = OSCDatagramParser::parse (data, (size_t) juce::jmax (0, size));

    if (! element)
    {
        if (logFeed.isWanted())
            logFeed.pushInvalid (size, sender);

        return false;
    }

    for (auto* listener : realtimeListeners)
    {
        if (element->isMessage())
            listener->oscMessageReceived (element->getMessage());
        else
            listener->oscBundleReceived (element->getBundle());
    }

    if (logFeed.isWanted())
        logFeed.push (std::move (*element), (size_t) size, sender);

    return true;
}
