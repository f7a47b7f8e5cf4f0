#include "bridge/OSCLogFeed.h"

OSCLogFeed::OSCLogFeed (int capacity, size_t maxWeight)
    : handOff (capacity,
               [this] (Entry& entry) { deliver (entry); },
               [this] (int numSkipped) { listeners.call ([numSkipped] (Listener& l) { l.entriesSkipped (numSkipped); }); },
               maxWeight)
{
}

OSCLogFeed::~OSCLogFeed() = default;

void OSCLogFeed::addListener (Listener* listener)
{
    JUCE_ASSERT_MESSAGE_THREAD
    listeners.add (listener);
    numListeners = listeners.size();
}

void OSCLogFeed::removeListener (Listener* listener)
{
    JUCE_ASSERT_MESSAGE_THREAD
    listeners.remove (listener);
    numListeners = listeners.size();
}

void OSCLogFeed::push (juce::OSCBundle::Element&& content, size_t weight)
{
    handOff.push (Entry (std::move (content)), weight);
}

void OSCLogFeed::pushInvalid (int numBytes)
{
    // Only the size is kept: what waits weighs next to nothing.
    handOff.push (Entry (numBytes), 0);
}

void OSCLogFeed::deliver (Entry& entry)
{
    if (const auto* numBytes = std::get_if<int> (&entry))
    {
        listeners.call ([numBytes] (Listener& l) { l.invalidDatagramArrived (*numBytes); });
        return;
    }

    const auto& content = std::get<juce::OSCBundle::Element> (entry);

    if (content.isMessage())
        listeners.call ([&content] (Listener& l) { l.oscMessageArrived (content.getMessage()); });
    else
        listeners.call ([&content] (Listener& l) { l.oscBundleArrived (content.getBundle()); });
}
