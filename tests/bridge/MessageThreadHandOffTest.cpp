// The batched hand-off from the receiving thread to the message thread.

#include "bridge/MessageThreadHandOff.h"
#include "support/MessageThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using testsupport::runOnMessageThread;

namespace
{
    // Filled by the handlers on the message thread without a lock, so a test reads it there or
    // once the batches have stopped coming.
    struct Received
    {
        std::vector<int> items;
        std::vector<int> skippedReports;
        int batches = 0;
        bool offMessageThread = false;
    };

    std::unique_ptr<MessageThreadHandOff<int>> makeHandOff (int capacity, Received& received)
    {
        std::unique_ptr<MessageThreadHandOff<int>> handOff;

        runOnMessageThread ([&]
        {
            handOff = std::make_unique<MessageThreadHandOff<int>> (capacity,
                [&received] (int& item)
                {
                    received.offMessageThread |= ! juce::MessageManager::getInstance()->isThisTheMessageThread();
                    received.items.push_back (item);
                },
                [&received] (int numSkipped) { received.skippedReports.push_back (numSkipped); });
        });

        return handOff;
    }

    void waitForBatches()
    {
        // Past the shortest gap between batches, then past anything posted meanwhile.
        juce::Thread::sleep ((int) MessageThreadHandOff<int>::minMillisecondsBetweenBatches * 3);
        testsupport::drainMessageThread();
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
        waitForBatches();

        EXPECT_EQ (accepted, 8);
        EXPECT_EQ (received.items, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7 }));
        EXPECT_EQ (received.skippedReports, std::vector<int> { 12 });
        EXPECT_EQ (handOff->getNumSkipped(), 12);
        EXPECT_FALSE (received.offMessageThread);

        // The ring is free again.
        EXPECT_TRUE (handOff->push (42));
        waitForBatches();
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
        waitForBatches();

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
        waitForBatches();

        EXPECT_FALSE (received.items.empty());
        EXPECT_FALSE (push (2));
    }
}
