// The discovery thread end to end, inside the namespace of run-in-netns.sh: the
// searching peer sits on the far side of the veth pair (10.200.0.2/24), as a headset
// on the LAN does, and hears only what is broadcast to its subnet.

#include "discovery/UEPseudoLANGameServer.h"
#include "netns/NetnsGuard.h"
#include "support/SessionPeer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <utility>
#include <vector>

namespace
{
    using Peer = testsupport::SessionPeer;

    std::unique_ptr<Peer> makePeer()
    {
        return testsupport::makeOnTheFarSide<Peer> ("10.200.0.255");
    }

    /** The addresses of the interfaces run-in-netns.sh brings up, taken away for the life
        of the object and then given back as they were.
    */
    struct OnlyLoopback
    {
        // Each deletion is tried even after one has failed, because &= does not short-circuit;
        // removed then stays false, and the test must check it before relying on an empty
        // namespace.
        OnlyLoopback()
        {
            for (const auto& [address, device] : addresses)
                removed &= testsupport::runIp ({ "addr", "del", address, "dev", device });
        }

        ~OnlyLoopback()
        {
            for (const auto& [address, device] : addresses)
                testsupport::runIp ({ "addr", "add", address, "brd", "+", "dev", device });
        }

        const std::vector<std::pair<juce::String, juce::String>> addresses {
            { "10.200.0.1/24", "v0" }, { "172.20.5.9/16", "w0" }, { "10.201.0.5/30", "w1" } };
        bool removed = true;
    };

    TEST (DiscoveryInNamespace, AnswersWithTheVethAddressAndTheAdvertisedPort)
    {
        TESSALINE_REQUIRE_TEST_NETNS();

        // No port is set before the first query, so the 9001 expected below is what the server
        // advertises by default.
        UEPseudoLANGameServer server;
        ASSERT_TRUE (server.isSocketBound());
        ASSERT_TRUE (server.setRunning (true));

        const auto peer = makePeer();
        ASSERT_TRUE (peer != nullptr && peer->listening);

        peer->query ({ 1, 2, 3, 4, 5, 6, 7, 8 });
        const auto first = peer->answersTo ({ 1, 2, 3, 4, 5, 6, 7, 8 }, 3000);
        ASSERT_EQ (first.size(), 1u);
        EXPECT_EQ (first[0].address, "10.200.0.1");
        EXPECT_EQ (first[0].port, 9001);

        // Changed while the thread runs, without a restart: the next answer has to carry the new
        // port. The second query has its own nonce, so an answer to the first cannot be mistaken
        // for it.
        server.setAdvertisedPort (9100);
        peer->query ({ 8, 7, 6, 5, 4, 3, 2, 1 });
        const auto second = peer->answersTo ({ 8, 7, 6, 5, 4, 3, 2, 1 }, 3000);
        ASSERT_EQ (second.size(), 1u);
        EXPECT_EQ (second[0].port, 9100);
        EXPECT_EQ (second[0].name, first[0].name);

        // Exactly one answer per query: no second one trails in.
        EXPECT_TRUE (peer->answersTo ({ 1, 2, 3, 4, 5, 6, 7, 8 }, 1500).empty());
    }

    // An address added without a broadcast address (the kernel then reports 0.0.0.0,
    // which means this host) still has its answer broadcast to the subnet.
    TEST (DiscoveryInNamespace, AddressWithoutABroadcastAddressIsAnsweredOnItsSubnet)
    {
        TESSALINE_REQUIRE_TEST_NETNS();

        ASSERT_TRUE (testsupport::runIp ({ "addr", "del", "10.200.0.1/24", "dev", "v0" }));
        // Leaving out "brd +" is what creates the case: the same address and prefix come back, but
        // with no broadcast address.
        ASSERT_TRUE (testsupport::runIp ({ "addr", "add", "10.200.0.1/24", "dev", "v0" }));

        UEPseudoLANGameServer server;
        ASSERT_TRUE (server.setRunning (true));
        const auto peer = makePeer();
        ASSERT_TRUE (peer != nullptr && peer->listening);

        peer->query ({ 6, 6, 6, 6, 6, 6, 6, 6 });
        const auto answers = peer->answersTo ({ 6, 6, 6, 6, 6, 6, 6, 6 }, 3000);

        // Put back before the answers are checked, since a failed ASSERT_EQ returns at once and
        // would leave v0 without its broadcast address for later tests.
        testsupport::runIp ({ "addr", "del", "10.200.0.1/24", "dev", "v0" });
        testsupport::runIp ({ "addr", "add", "10.200.0.1/24", "brd", "+", "dev", "v0" });

        ASSERT_EQ (answers.size(), 1u);
        EXPECT_EQ (answers[0].address, "10.200.0.1");
    }

    TEST (DiscoveryInNamespace, QueriesSentBackToBackAreBothAnswered)
    {
        TESSALINE_REQUIRE_TEST_NETNS();

        UEPseudoLANGameServer server;
        ASSERT_TRUE (server.setRunning (true));
        const auto peer = makePeer();
        ASSERT_TRUE (peer != nullptr && peer->listening);

        // Both queries go out before any answer is read, so the server can have two waiting at
        // once; the differing nonces tell their answers apart.
        peer->query ({ 1, 1, 1, 1, 1, 1, 1, 1 });
        peer->query ({ 2, 2, 2, 2, 2, 2, 2, 2 });

        EXPECT_EQ (peer->answersTo ({ 1, 1, 1, 1, 1, 1, 1, 1 }, 3000).size(), 1u);
        EXPECT_EQ (peer->answersTo ({ 2, 2, 2, 2, 2, 2, 2, 2 }, 3000).size(), 1u);
    }

    TEST (DiscoveryInNamespace, StoppedServerDoesNotAnswerAndRestarts)
    {
        TESSALINE_REQUIRE_TEST_NETNS();

        UEPseudoLANGameServer server;
        ASSERT_TRUE (server.setRunning (true));
        ASSERT_TRUE (server.setRunning (false));
        const auto peer = makePeer();
        ASSERT_TRUE (peer != nullptr && peer->listening);

        peer->query ({ 3, 3, 3, 3, 3, 3, 3, 3 });
        EXPECT_TRUE (peer->answersTo ({ 3, 3, 3, 3, 3, 3, 3, 3 }, 1500).empty());

        // Restarting with the socket still bound answers the query that waited in its queue.
        ASSERT_TRUE (server.setRunning (true));
        // No new query is sent here: the answer carries the nonce of the one sent while the server
        // was stopped.
        EXPECT_EQ (peer->answersTo ({ 3, 3, 3, 3, 3, 3, 3, 3 }, 3000).size(), 1u);
    }

    TEST (DiscoveryInNamespace, OnlyLoopbackMeansNoAnswer)
    {
        TESSALINE_REQUIRE_TEST_NETNS();

        UEPseudoLANGameServer server;
        ASSERT_TRUE (server.setRunning (true));

        juce::DatagramSocket loopbackListener { true };
        ASSERT_TRUE (loopbackListener.bindToPort (14001, "127.0.0.1"));

        bool answered = false;
        {
            // The inner scope limits how long the addresses are gone: they are back before the
            // final expectation runs.
            OnlyLoopback onlyLoopback;
            ASSERT_TRUE (onlyLoopback.removed);

            // Built by hand because it is sent from this side, over loopback, and not by the far
            // peer. Bytes 8 to 15 hold the nonce, all 4s, and the bytes not listed are zero, which
            // fills the packet to 32 bytes, the shortest length a query may have.
            juce::uint8 query[32] { 0x0c, 0x01, 0, 0, 0, 0, 'S', 'Q', 4, 4, 4, 4, 4, 4, 4, 4 };
            juce::DatagramSocket sender { false };
            sender.write ("127.0.0.1", 14001, query, (int) sizeof (query));

            // Longer than one round of the thread's 200 ms wait and 1000 ms sleep, so a late
            // answer would still be seen.
            const auto end = juce::Time::getMillisecondCounter() + 2500;

            while (juce::Time::getMillisecondCounter() < end && ! answered)
            {
                // A timeout gives 0 and an error -1; both go back to the deadline check, made
                // about every 50 ms.
                if (loopbackListener.waitUntilReady (true, 50) != 1)
                    continue;

                juce::uint8 buffer[2048];
                const auto size = loopbackListener.read (buffer, (int) sizeof (buffer), false);
                // Only a datagram that parses as an answer ends the wait; anything else arriving
                // on the port is passed over.
                answered = testsupport::parseAnswer (buffer, size).has_value();
            }
        }

        EXPECT_FALSE (answered);
    }

    TEST (DiscoveryInNamespace, PortHeldExclusivelyIsRetriedWhenStarting)
    {
        TESSALINE_REQUIRE_TEST_NETNS();

        testsupport::PortHolder holder (14001);
        ASSERT_TRUE (holder.held);

        UEPseudoLANGameServer server;
        // A failed bind in the constructor leaves a usable object. Starting it then reports false
        // and launches no thread, and a later start tries the port again.
        EXPECT_FALSE (server.isSocketBound());
        EXPECT_FALSE (server.setRunning (true));
        EXPECT_FALSE (server.isThreadRunning());

        holder.release();

        EXPECT_TRUE (server.setRunning (true));
        EXPECT_TRUE (server.isSocketBound());
        EXPECT_TRUE (server.isThreadRunning());
    }

    TEST (DiscoveryInNamespace, DestroyingWhileTheThreadSleepsReturnsPromptly)
    {
        TESSALINE_REQUIRE_TEST_NETNS();

        // Held by pointer so that reset() runs the destructor at a chosen moment and it can be
        // timed alone.
        auto server = std::make_unique<UEPseudoLANGameServer>();
        ASSERT_TRUE (server->setRunning (true));
        juce::Thread::sleep (400);   // past the 200 ms wait, into the 1000 ms sleep

        const auto start = std::chrono::steady_clock::now();
        server.reset();
        const auto elapsed = std::chrono::steady_clock::now() - start;

        EXPECT_LT (elapsed, std::chrono::milliseconds (1000));
    }
}
