#include "bridge/OSCLogFeed.h"

OSCLogFeed::OSCLogFeed (int capacity, size_t maxWeight)
    : handOff (capacity,
               [this] (Entry& entry) { deliver (entry); },
               [this] (int numSkipped) { listeners.call ([numSkipped] (Listener& l) { l.entriesSkipped (numSkipped); }); },
               maxWeight)
{
}

OSCLogFeed::~OSCLogFeed() = default;

void OSCLogFeed::setArrivalWatcher (ArrivalWatcher watcher)
{
    JUCE_ASSERT_MESSAGE_THREAD
    arrivalWatcher = std::move (watcher);
    countListeners();
}

void OSCLogFeed::addListener (Listener* listener)
{
    JUCE_ASSERT_MESSAGE_THREAD
    listeners.add (listener);
    countListeners();
}

void OSCLogFeed::removeListener (Listener* listener)
{
    JUCE_ASSERT_MESSAGE_THREAD
    listeners.remove (listener);
    countListeners();
}

void OSCLogFeed::countListeners()
{
    numListeners = listeners.size() + (arrivalWatcher != nullptr ? 1 : 0);
}

void OSCLogFeed::push (juce::OSCBundle::Element&& content, size_t weight, juce::uint32 sender)
{
    handOff.push (Entry { std::move (content), sender }, weight);
}

void OSCLogFeed::pushInvalid (int numBytes, juce::uint32 sender)
{
    // Only the size is kept: what waits weighs next to nothing.
    handOff.push (Entry { numBytes, sender }, 0);
}

void OSCLogFeed::deliver (Entry& entry)
{
    const auto* numBytes = std::get_if<int> (&entry.content);

    if (arrivalWatcher != nullptr)
        arrivalWatcher (juce::IPAddress (entry.sender), numBytes == nullptr);

    if (numBytes != nullptr)
    {
        listeners.call ([numBytes] (Listener& l) { l.invalidDatagramArrived (*numBytes); });
        return;
    }

    const auto& content = std::get<juce::OSCBundle::Element> (entry.content);

    if (content.isMessage())
        listeners.call ([&content] (Listener& l) { l.oscMessageArrived (content.getMessage()); });
    else
        listeners.call ([&content] (Listener& l) { l.oscBundleArrived (content.getBundle()); });
}
