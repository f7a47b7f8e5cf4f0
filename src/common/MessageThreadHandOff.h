#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

/** Hands items from one producer thread (the OSC receiver's) to the message thread in
    batches, so that a flood can neither make memory grow nor crowd the window system's
    events out of the message loop.

    The producer puts items into a fixed ring without locking and without waiting; when
    the ring is full, or the items waiting already weigh maxWeight (a weight is what the
    producer says an item costs, such as its size in bytes), the item is counted as
    skipped instead. At most one hand-off message is posted at a time, and the message
    thread takes what is waiting at most about 30 times a second: first the items, for
    no longer than maxMillisecondsPerBatch (what is left waits for the next batch, so
    input and paint events come in between), then, once nothing waits, the number
    skipped since that was last said, if any. Items still waiting when the object is
    destroyed are dropped.

    push may be called from one thread at a time (any thread); everything else, creation
    and destruction included, runs on the message thread. The object may be destroyed while the producer still pushes:
    what it posts then finds nobody and does nothing.
*/
template <typename Item>
class MessageThreadHandOff
{
public:
    using ItemHandler = std::function<void (Item&)>;
    using SkippedHandler = std::function<void (int numSkipped)>;

    MessageThreadHandOff (int capacity, ItemHandler onItem, SkippedHandler onSkipped = {},
                          size_t maxWeight = std::numeric_limits<size_t>::max())
        : state (std::make_shared<State> (capacity, maxWeight))
    {
        state->onItem = std::move (onItem);
        state->onSkipped = std::move (onSkipped);
        state->owner = this;
    }

    ~MessageThreadHandOff()
    {
        state->owner = nullptr;
        state->onItem = nullptr;
        state->onSkipped = nullptr;
    }

    /** Returns a pusher that stays safe to call after this object has gone. */
    std::function<bool (Item&&)> createPusher() const
    {
        return [weak = std::weak_ptr<State> (state)] (Item&& item)
        {
            const auto alive = weak.lock();
            return alive != nullptr && push (alive, std::move (item), 0);
        };
    }

    /** From the producer thread: false if the item was skipped. An item is taken
        whatever it weighs when nothing else waits.
    */
    bool push (Item&& item, size_t weight = 0)     { return push (state, std::move (item), weight); }

    static constexpr juce::uint32 minMillisecondsBetweenBatches = 33;
    static constexpr double maxMillisecondsPerBatch = 5.0;

private:
    struct State
    {
        // The framework's fifo keeps one slot free to tell full from empty.
        State (int capacity, size_t maxWeightToUse)
            : fifo (capacity + 1), slots ((size_t) capacity + 1), weights ((size_t) capacity + 1), maxWeight (maxWeightToUse) {}

        juce::AbstractFifo fifo;
        std::vector<std::optional<Item>> slots;
        std::vector<size_t> weights;
        const size_t maxWeight;
        std::atomic<size_t> weightWaiting { 0 };
        std::atomic<bool> batchRequested { false };
        std::atomic<int> skipped { 0 };
        juce::uint32 lastBatchMs = 0;   // message thread only, as the three below
        ItemHandler onItem;
        SkippedHandler onSkipped;
        MessageThreadHandOff* owner = nullptr;
    };

    /** Takes a batch that had to wait; owned here, so nothing is left behind at quit. */
    struct BatchTimer : private juce::Timer
    {
        explicit BatchTimer (std::weak_ptr<State> s) : weak (std::move (s)) {}
        ~BatchTimer() override   { stopTimer(); }

        void takeBatchIn (int milliseconds)  { startTimer (juce::jmax (1, milliseconds)); }

        void timerCallback() override
        {
            stopTimer();
            takeBatch (weak);
        }

        std::weak_ptr<State> weak;
    };

    static bool push (const std::shared_ptr<State>& s, Item&& item, size_t weight)
    {
        const auto waiting = s->weightWaiting.load();

        if (s->fifo.getFreeSpace() == 0 || (waiting > 0 && weight > s->maxWeight - juce::jmin (waiting, s->maxWeight)))
        {
            ++s->skipped;
            requestBatch (s);
            return false;
        }

        {
            const auto scope = s->fifo.write (1);
            const auto index = (size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2);
            s->slots[index].emplace (std::move (item));
            s->weights[index] = weight;
            s->weightWaiting += weight;
        }

        requestBatch (s);
        return true;
    }

    static void requestBatch (const std::shared_ptr<State>& s)
    {
        if (s->batchRequested.exchange (true))
            return;

        if (! juce::MessageManager::callAsync ([weak = std::weak_ptr<State> (s)] { takeBatchSoon (weak); }))
            s->batchRequested = false;
    }

    /** On the message thread: the batch now, or once the last one is far enough back. */
    static void takeBatchSoon (const std::weak_ptr<State>& weak)
    {
        const auto s = weak.lock();

        if (s == nullptr)
            return;

        const auto sinceLast = juce::Time::getMillisecondCounter() - s->lastBatchMs;

        if (sinceLast < minMillisecondsBetweenBatches && s->owner != nullptr)
        {
            s->owner->batchTimer.takeBatchIn ((int) (minMillisecondsBetweenBatches - sinceLast));
            return;
        }

        takeBatch (weak);
    }

    static void takeBatch (const std::weak_ptr<State>& weak)
    {
        const auto s = weak.lock();

        if (s == nullptr)
            return;

        s->lastBatchMs = juce::Time::getMillisecondCounter();
        // Cleared first: whatever arrives from now on asks for the next batch.
        s->batchRequested = false;

        // Only what is there now, and only for so long: a producer that keeps up, or
        // items that are slow to handle, cannot hold the thread here.
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + maxMillisecondsPerBatch;

        for (auto numReady = s->fifo.getNumReady(); numReady > 0; --numReady)
        {
            {
                const auto scope = s->fifo.read (1);
                const auto index = (size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2);
                auto& slot = s->slots[index];

                if (slot.has_value() && s->onItem)
                    s->onItem (*slot);

                slot.reset();
                s->weightWaiting -= s->weights[index];
            }

            // A handler may have destroyed the owner; the state lives on until this returns.
            if (s->owner == nullptr)
                return;

            // The rest waits for the next batch, and so does the count of skipped items,
            // which comes after every item that was waiting before them.
            if (numReady > 1 && juce::Time::getMillisecondCounterHiRes() >= deadline)
            {
                requestBatch (s);
                return;
            }
        }

        if (const auto skipped = s->skipped.exchange (0); skipped > 0 && s->onSkipped)
            s->onSkipped (skipped);
    }

    std::shared_ptr<State> state;
    BatchTimer batchTimer { state };

    JUCE_DECLARE_NON_COPYABLE (MessageThreadHandOff)
};
