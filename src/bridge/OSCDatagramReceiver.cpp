#include "bridge/OSCDatagramReceiver.h"

#include "bridge/OSCDatagramParser.h"

OSCDatagramReceiver::OSCDatagramReceiver()
    : juce::Thread ("OSC server"),
      handOff (maxPendingForMessageThread,
               [this] (juce::OSCBundle::Element& content)
               {
                   for (auto* listener : messageLoopListeners)
                   {
                       if (content.isMessage())
                           listener->oscMessageReceived (content.getMessage());
                       else
                           listener->oscBundleReceived (content.getBundle());
                   }
               },
               [this] (int numSkipped)
               {
                   if (onMessagesSkipped)
                       onMessagesSkipped (numSkipped);
               })
{
}

OSCDatagramReceiver::~OSCDatagramReceiver()
{
    disconnect();
}

bool OSCDatagramReceiver::connectToSocket (juce::DatagramSocket& socketToUse)
{
    disconnect();
    socket = &socketToUse;
    return startThread();
}

void OSCDatagramReceiver::disconnect()
{
    // The thread polls its socket every 100 ms, so it notices the request within that.
    stopThread (4000);
    socket = nullptr;
}

void OSCDatagramReceiver::addListener (RealtimeListener* listener)          { jassert (! isConnected()); realtimeListeners.addIfNotAlreadyThere (listener); }
void OSCDatagramReceiver::addListener (MessageLoopListener* listener)       { jassert (! isConnected()); messageLoopListeners.addIfNotAlreadyThere (listener); }
void OSCDatagramReceiver::removeListener (RealtimeListener* listener)       { jassert (! isConnected()); realtimeListeners.removeFirstMatchingValue (listener); }
void OSCDatagramReceiver::removeListener (MessageLoopListener* listener)    { jassert (! isConnected()); messageLoopListeners.removeFirstMatchingValue (listener); }
void OSCDatagramReceiver::registerFormatErrorHandler (FormatErrorHandler handler) { jassert (! isConnected()); formatErrorHandler = std::move (handler); }

void OSCDatagramReceiver::run()
{
    while (! threadShouldExit())
    {
        const auto ready = socket->waitUntilReady (true, 100);

        if (ready < 0)
            return;

        if (ready == 0 || threadShouldExit())
            continue;

        const auto bytesRead = socket->read (buffer.get(), bufferSize, false);

        // As juce::OSCReceiver: reads shorter than the smallest OSC element are ignored.
        if (bytesRead >= 4)
            handleDatagram (buffer.get(), bytesRead);
    }
}

void OSCDatagramReceiver::handleDatagram (const char* data, int size)
{
    auto element = OSCDatagramParser::parse (data, (size_t) juce::jmax (0, size));

    if (! element)
    {
        if (formatErrorHandler)
            formatErrorHandler (data, size);

        return;
    }

    for (auto* listener : realtimeListeners)
    {
        if (element->isMessage())
            listener->oscMessageReceived (element->getMessage());
        else
            listener->oscBundleReceived (element->getBundle());
    }

    if (messageLoopListeners.isEmpty())
        return;

    handOff.push (std::move (*element));
}
