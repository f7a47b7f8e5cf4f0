#pragma once

#include "common/MessageThreadHandOff.h"

#include <juce_osc/juce_osc.h>

#include <atomic>
#include <functional>
#include <variant>

/** What the OSC receiver's thread has for the message log, on the message thread: every
    datagram as it was read (an OSC message or bundle, or the size of one that was not
    OSC), in the order it came, and how many skipped the log because it could not keep
    up. One hand-off carries all of it (MessageThreadHandOff): while capacity entries,
    or maxWeight bytes of them, wait for the message thread, further ones are only
    counted, so a flood can neither make memory grow nor keep the message thread from
    the window system's events.

    Each entry comes with its sender's IPv4 address; the arrival watcher (its owner's)
    sees that of every entry before the listeners see the entry.

    Listeners come and go at any time on the message thread; the producer pushes from
    one thread at a time, and only while anybody listens or watches does an entry cost
    more than a look at an atomic flag.
*/
class OSCLogFeed
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void oscMessageArrived (const juce::OSCMessage&) {}
        virtual void oscBundleArrived (const juce::OSCBundle&) {}
        /** A datagram of this many bytes that was not OSC. */
        virtual void invalidDatagramArrived (int numBytes) { juce::ignoreUnused (numBytes); }
        /** So many entries, since the last time this was said, came faster than the
            message thread took them and were dropped; said after those that waited.
        */
        virtual void entriesSkipped (int count) { juce::ignoreUnused (count); }
    };

    OSCLogFeed (int capacity, size_t maxWeight);
    ~OSCLogFeed();

    /** Called on the message thread with each entry's sender (and whether it was OSC),
        before the listeners get the entry; set it before the producer starts.
    */
    using ArrivalWatcher = std::function<void (const juce::IPAddress& sender, bool isOSC)>;
    void setArrivalWatcher (ArrivalWatcher watcher);

    /** Message thread only; a listener added during a delivery gets the next one. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** From the producer thread: whether anybody listens, so an entry is worth making. */
    bool isWanted() const noexcept   { return numListeners.load (std::memory_order_relaxed) > 0; }

    /** From the producer thread; weight: what the entry costs while it waits (bytes);
        sender: the IPv4 address it came from (0: not known).
    */
    void push (juce::OSCBundle::Element&& content, size_t weight, juce::uint32 sender = 0);
    void pushInvalid (int numBytes, juce::uint32 sender = 0);

private:
    struct Entry
    {
        std::variant<juce::OSCBundle::Element, int> content;
        juce::uint32 sender = 0;
    };

    void countListeners();

    void deliver (Entry& entry);

    juce::ListenerList<Listener> listeners;
    ArrivalWatcher arrivalWatcher;
    std::atomic<int> numListeners { 0 };
    MessageThreadHandOff<Entry> handOff;

    JUCE_DECLARE_NON_COPYABLE (OSCLogFeed)
};
