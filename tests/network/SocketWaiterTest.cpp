// The wait that lets the receiving threads sleep without a time-out: it must end for a
// datagram and for a wake, never lose a wake, and not end again for a datagram that
// was already read.

#include "network/SocketWaiter.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace
{
    struct Sockets
    {
        Sockets()
        {
            bound = receiving.bindToPort (0, "127.0.0.1");
        }

        void send()
        {
            const char byte = 'x';
            sending.write ("127.0.0.1", receiving.getBoundPort(), &byte, 1);
        }

        int read()
        {
            char buffer[16];
            return receiving.read (buffer, (int) sizeof (buffer), false);
        }

        int handle() const    { return receiving.getRawSocketHandle(); }

        juce::DatagramSocket receiving { false }, sending { false };
        bool bound = false;
    };

    /** A wait on another thread. Should a check fail while it still waits, it is woken
        so that the test ends.
    */
    struct BackgroundWait
    {
        BackgroundWait (SocketWaiter& w, int handle)
            : waiter (w), thread ([this, handle] { result.set_value (waiter.waitForReadable (handle)); })
        {
        }

        ~BackgroundWait()
        {
            if (! endsWithin (0))
                waiter.wake();

            thread.join();
        }

        bool endsWithin (int milliseconds)
        {
            return future.wait_for (std::chrono::milliseconds (milliseconds)) == std::future_status::ready;
        }

        SocketWaiter::Result get()    { return future.get(); }

        SocketWaiter& waiter;
        std::promise<SocketWaiter::Result> result;
        std::shared_future<SocketWaiter::Result> future { result.get_future().share() };
        std::thread thread;
    };

    /** A new wait sleeps while nothing arrives, and ends for the next datagram. */
    void expectASleepUntilTheNextDatagram (SocketWaiter& waiter, Sockets& sockets)
    {
        BackgroundWait wait (waiter, sockets.handle());
        EXPECT_FALSE (wait.endsWithin (200));
        sockets.send();
        ASSERT_TRUE (wait.endsWithin (5000));
        EXPECT_EQ (wait.get(), SocketWaiter::Result::readable);
    }

    TEST (SocketWaiter, ADatagramEndsTheWaitAndOnceReadNoLongerDoes)
    {
        Sockets sockets;
        ASSERT_TRUE (sockets.bound);
        SocketWaiter waiter;

        BackgroundWait wait (waiter, sockets.handle());
        sockets.send();
        ASSERT_TRUE (wait.endsWithin (5000));
        EXPECT_EQ (wait.get(), SocketWaiter::Result::readable);
        EXPECT_EQ (sockets.read(), 1);

        // With the queue empty again the next wait sleeps until something else happens.
        expectASleepUntilTheNextDatagram (waiter, sockets);
    }

    TEST (SocketWaiter, AWakeEndsAWaitUnderWayOrTheNextOneOnce)
    {
        Sockets sockets;
        ASSERT_TRUE (sockets.bound);
        SocketWaiter waiter;

        BackgroundWait wait (waiter, sockets.handle());
        EXPECT_FALSE (wait.endsWithin (100));
        waiter.wake();
        ASSERT_TRUE (wait.endsWithin (5000));
        EXPECT_EQ (wait.get(), SocketWaiter::Result::woken);

        // Given before the wait: kept for it, and taken by it.
        waiter.wake();
        waiter.wake();
        EXPECT_EQ (waiter.waitForReadable (sockets.handle()), SocketWaiter::Result::woken);

        expectASleepUntilTheNextDatagram (waiter, sockets);
    }

    TEST (SocketWaiter, ResetForgetsAWakeAndTheSocketBefore)
    {
        SocketWaiter waiter;
        auto first = std::make_unique<Sockets>();
        ASSERT_TRUE (first->bound);
        first->send();
        EXPECT_EQ (waiter.waitForReadable (first->handle()), SocketWaiter::Result::readable);

        waiter.wake();
        waiter.reset();
        first.reset();

        // Often the same handle value as the closed socket's.
        Sockets second;
        ASSERT_TRUE (second.bound);
        expectASleepUntilTheNextDatagram (waiter, second);
    }

    TEST (SocketWaiter, NoSocketMeansFailed)
    {
        SocketWaiter waiter;
        EXPECT_EQ (waiter.waitForReadable (-1), SocketWaiter::Result::failed);
    }
}
