// The batched hand-off from the receiving thread to the message thread.

#include "common/MessageThreadHandOff.h"
#include "support/MessageThread.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <numeric>
#include <thread>
#include <vector>

using testsupport::runOnMessageThread;

namespace
{
    struct Received
    {
        std::vector<int> items;
        std::vector<int> skippedReports;
        int batches = 0;
        bool offMessageThread = false;
    };

    std::unique_ptr<MessageThreadHandOff<int>> makeHandOff (int capacity, Received& received,
                                                            std::function<void()> perItem = {},
                                                            size_t maxWeight = std::numeric_limits<size_t>::max())
    {
        std::unique_ptr<MessageThreadHandOff<int>> handOff;

        runOnMessageThread ([&]
        {
            handOff = std::make_unique<MessageThreadHandOff<int>> (capacity,
                [&received, perItem] (int& item)
                {
                    received.offMessageThread |= ! juce::MessageManager::getInstance()->isThisTheMessageThread();
                    received.items.push_back (item);

                    if (perItem)
                        perItem();
                },
                [&received] (int numSkipped) { received.skippedReports.push_back (numSkipped); },
                maxWeight);
        });

        return handOff;
    }

    /** Until the batches stop coming: a batch takes a few milliseconds at most and the
        next one comes some way later, so the waiting items of a slow build may take a few.
    */
    void waitForBatches (Received& received)
    {
        for (size_t seen = (size_t) -1; ;)
        {
            // Past the shortest gap between batches, then past anything posted meanwhile.
            juce::Thread::sleep ((int) MessageThreadHandOff<int>::minMillisecondsBetweenBatches * 3);
            testsupport::drainMessageThread();

            size_t now = 0;
            runOnMessageThread ([&] { now = received.items.size() + received.skippedReports.size(); });

            if (now == seen)
                return;

            seen = now;
        }
    }

    TEST (MessageThreadHandOff, ItemsArriveInOrderAndWhatDidNotFitIsCountedOnce)
    {
        Received received;
        auto handOff = makeHandOff (8, received);

        // The message thread is held, so everything waits at once: 8 fit, 12 do not.
        juce::WaitableEvent pushed;
        juce::MessageManager::callAsync ([&] { pushed.wait(); });

        int accepted = 0;

        for (int i = 0; i < 20; ++i)
            accepted += handOff->push (std::move (i)) ? 1 : 0;

        pushed.signal();
        waitForBatches (received);

        EXPECT_EQ (accepted, 8);
        EXPECT_EQ (received.items, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7 }));
        EXPECT_EQ (received.skippedReports, std::vector<int> { 12 });
        EXPECT_FALSE (received.offMessageThread);

        // The ring is free again.
        EXPECT_TRUE (handOff->push (42));
        waitForBatches (received);
        EXPECT_EQ (received.items.back(), 42);

        runOnMessageThread ([&] { handOff.reset(); });
    }

    TEST (MessageThreadHandOff, AFloodIsTakenInAFewBatchesASecondWithNothingLostUntold)
    {
        Received received;
        auto handOff = makeHandOff (256, received);

        // Counted on the message thread, where the handler runs.
        std::atomic<int> batchesSeen { 0 };
        std::atomic<bool> stop { false };
        int pushed = 0;

        std::thread producer ([&]
        {
            const auto end = juce::Time::getMillisecondCounter() + 600;

            while (juce::Time::getMillisecondCounter() < end)
            {
                handOff->push (std::move (pushed));
                ++pushed;
            }

            stop = true;
        });

        // Watches batches from the message thread: a new batch is a jump in the count.
        size_t lastSize = 0;
        while (! stop)
        {
            runOnMessageThread ([&]
            {
                if (received.items.size() != lastSize)
                {
                    ++batchesSeen;
                    lastSize = received.items.size();
                }
            });
            juce::Thread::sleep (5);
        }

        producer.join();
        waitForBatches (received);

        int skipped = 0;
        for (auto n : received.skippedReports)
            skipped += n;

        EXPECT_EQ ((int) received.items.size() + skipped, pushed);
        EXPECT_GT (skipped, 0) << "the producer never outran the batches: no flood";
        EXPECT_LE (batchesSeen.load(), 600 / (int) MessageThreadHandOff<int>::minMillisecondsBetweenBatches + 3);

        for (size_t i = 1; i < received.items.size(); ++i)
            ASSERT_LT (received.items[i - 1], received.items[i]);

        runOnMessageThread ([&] { handOff.reset(); });
    }

    TEST (MessageThreadHandOff, SlowItemsAreTakenInShortBatchesWithOtherMessagesBetween)
    {
        Received received;
        auto handOff = makeHandOff (64, received, [] { juce::Thread::sleep (1); });

        juce::WaitableEvent held;
        juce::MessageManager::callAsync ([&] { held.wait(); });

        for (int i = 0; i < 64; ++i)
            ASSERT_TRUE (handOff->push (std::move (i)));

        // Posted after the hand-off's own request: it runs once the first batch is over.
        std::atomic<int> seenByTheNextMessage { -1 };
        juce::MessageManager::callAsync ([&] { seenByTheNextMessage = (int) received.items.size(); });
        held.signal();

        const auto numReceived = [&]
        {
            size_t n = 0;
            runOnMessageThread ([&] { n = received.items.size(); });
            return n;
        };

        testsupport::waitFor ([&] { return numReceived() >= 64; }, 10000);

        EXPECT_GT (seenByTheNextMessage.load(), 0);
        EXPECT_LT (seenByTheNextMessage.load(), 64) << "one batch took every slow item";

        std::vector<int> all (64);
        std::iota (all.begin(), all.end(), 0);
        EXPECT_EQ (received.items, all);
        EXPECT_TRUE (received.skippedReports.empty());

        runOnMessageThread ([&] { handOff.reset(); });
    }

    TEST (MessageThreadHandOff, ItemsBeyondTheWeightLimitAreSkippedButALoneHeavyOneIsTaken)
    {
        Received received;
        auto handOff = makeHandOff (16, received, {}, 100);

        juce::WaitableEvent held;
        juce::MessageManager::callAsync ([&] { held.wait(); });

        struct Push { int item; size_t weight; bool taken; };
        const Push pushes[] { { 1, 60, true }, { 2, 50, false }, { 3, 40, true }, { 4, 1, false } };

        for (auto p : pushes)
            EXPECT_EQ (handOff->push (std::move (p.item), p.weight), p.taken) << "item " << p.item;

        held.signal();
        waitForBatches (received);
        EXPECT_EQ (received.items, (std::vector<int> { 1, 3 }));
        EXPECT_EQ (received.skippedReports, std::vector<int> { 2 });

        // Once the batch has released their weight, one item over the limit still passes.
        EXPECT_TRUE (handOff->push (5, 500));
        waitForBatches (received);
        EXPECT_EQ (received.items.back(), 5);

        runOnMessageThread ([&] { handOff.reset(); });
    }

    TEST (MessageThreadHandOff, APusherOutlivesItsHandOffSafely)
    {
        Received received;
        auto handOff = makeHandOff (16, received);
        const auto push = handOff->createPusher();

        std::atomic<bool> stop { false };
        std::thread producer ([&] { while (! stop) { push (1); std::this_thread::yield(); } });

        juce::Thread::sleep (50);
        runOnMessageThread ([&] { handOff.reset(); });   // while items still fly
        juce::Thread::sleep (50);
        stop = true;
        producer.join();
        waitForBatches (received);

        EXPECT_FALSE (received.items.empty());
        EXPECT_FALSE (push (2));
    }
}
