// The discovery thread end to end, inside the namespace of run-in-netns.sh, where the
// only address besides 127.0.0.1 is 10.200.0.1/24 on v0.

#include "discovery/UEPseudoLANGameServer.h"
#include "netns/NetnsGuard.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>

namespace
{
    struct Answer
    {
        SessionNonce nonce;
        juce::String name;
        juce::String address;
        int port = 0;
    };

    juce::int32 int32At (const juce::uint8* p)
    {
        return (juce::int32) (((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3]);
    }

    std::optional<Answer> parseAnswer (const juce::uint8* d, int size)
    {
        if (size < 122 || d[0] != 0x0c || d[6] != 'S' || d[7] != 'R')
            return {};

        const auto n = int32At (d + 32);

        if (n < 0 || size != 122 + 2 * n)
            return {};

        Answer answer;
        std::copy (d + 8, d + 16, answer.nonce.begin());
        answer.name = juce::String::fromUTF8 ((const char*) d + 36, n);
        answer.address = juce::IPAddress (d + 88 + 2 * n).toString();
        answer.port = int32At (d + 92 + 2 * n);
        return answer;
    }

    /** A searching peer: queries go out by broadcast from one socket; answers arrive on
        another bound to 14001 with address reuse, beside the server's.
    */
    struct Peer
    {
        Peer() { listening = listener.bindToPort (14001); }

        void query (const SessionNonce& nonce)
        {
            juce::uint8 datagram[32] { 0x0c, 0x01, 0x00, 0x00, 0x00, 0x00, 'S', 'Q' };
            std::copy (nonce.begin(), nonce.end(), datagram + 8);
            sender.write ("10.200.0.255", 14001, datagram, (int) sizeof (datagram));
        }

        /** Answers to this nonce that arrive within the time. */
        std::vector<Answer> answersTo (const SessionNonce& nonce, int milliseconds, size_t enough = 1)
        {
            std::vector<Answer> answers;
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

            while (answers.size() < enough && juce::Time::getMillisecondCounter() < end)
            {
                if (listener.waitUntilReady (true, 50) != 1)
                    continue;

                juce::uint8 buffer[2048];
                const auto size = listener.read (buffer, (int) sizeof (buffer), false);

                if (auto answer = parseAnswer (buffer, size); answer && answer->nonce == nonce)
                    answers.push_back (*answer);
            }

            return answers;
        }

        juce::DatagramSocket sender { true }, listener { true };
        bool listening = false;
    };

    TEST (DiscoveryInNamespace, AnswersWithTheVethAddressAndTheAdvertisedPort)
    {
        TESSALINE_REQUIRE_TEST_NETNS();

        UEPseudoLANGameServer server;
        ASSERT_TRUE (server.isSocketBound());
        ASSERT_TRUE (server.setRunning (true));

        Peer peer;
        ASSERT_TRUE (peer.listening);

        peer.query ({ 1, 2, 3, 4, 5, 6, 7, 8 });
        const auto first = peer.answersTo ({ 1, 2, 3, 4, 5, 6, 7, 8 }, 3000);
        ASSERT_EQ (first.size(), 1u);
        EXPECT_EQ (first[0].address, "10.200.0.1");
        EXPECT_EQ (first[0].port, 9001);

        server.setAdvertisedPort (9100);
        peer.query ({ 8, 7, 6, 5, 4, 3, 2, 1 });
        const auto second = peer.answersTo ({ 8, 7, 6, 5, 4, 3, 2, 1 }, 3000);
        ASSERT_EQ (second.size(), 1u);
        EXPECT_EQ (second[0].port, 9100);
        EXPECT_EQ (second[0].name, first[0].name);

        // Exactly one answer per query: no second one trails in.
        EXPECT_TRUE (peer.answersTo ({ 1, 2, 3, 4, 5, 6, 7, 8 }, 1500).empty());
    }

    TEST (DiscoveryInNamespace, QueriesSentBackToBackAreBothAnswered)
    {
        TESSALINE_REQUIRE_TEST_NETNS();

        UEPseudoLANGameServer server;
        ASSERT_TRUE (server.setRunning (true));
        Peer peer;

        peer.query ({ 1, 1, 1, 1, 1, 1, 1, 1 });
        peer.query ({ 2, 2, 2, 2, 2, 2, 2, 2 });

        EXPECT_EQ (peer.answersTo ({ 1, 1, 1, 1, 1, 1, 1, 1 }, 3000).size(), 1u);
        EXPECT_EQ (peer.answersTo ({ 2, 2, 2, 2, 2, 2, 2, 2 }, 3000).size(), 1u);
    }

    TEST (DiscoveryInNamespace, StoppedServerDoesNotAnswerAndRestarts)
    {
        TESSALINE_REQUIRE_TEST_NETNS();

        UEPseudoLANGameServer server;
        ASSERT_TRUE (server.setRunning (true));
        ASSERT_TRUE (server.setRunning (false));
        Peer peer;

        peer.query ({ 3, 3, 3, 3, 3, 3, 3, 3 });
        EXPECT_TRUE (peer.answersTo ({ 3, 3, 3, 3, 3, 3, 3, 3 }, 1500).empty());

        // Restarting with the socket still bound answers the query that waited in its queue.
        ASSERT_TRUE (server.setRunning (true));
        EXPECT_EQ (peer.answersTo ({ 3, 3, 3, 3, 3, 3, 3, 3 }, 3000).size(), 1u);
    }

    TEST (DiscoveryInNamespace, OnlyLoopbackMeansNoAnswer)
    {
        TESSALINE_REQUIRE_TEST_NETNS();

        UEPseudoLANGameServer server;
        ASSERT_TRUE (server.setRunning (true));

        juce::DatagramSocket loopbackListener { true };
        ASSERT_TRUE (loopbackListener.bindToPort (14001, "127.0.0.1"));

        ASSERT_TRUE (testsupport::runIp ({ "addr", "del", "10.200.0.1/24", "dev", "v0" }));

        juce::uint8 query[32] { 0x0c, 0x01, 0, 0, 0, 0, 'S', 'Q', 4, 4, 4, 4, 4, 4, 4, 4 };
        juce::DatagramSocket sender { false };
        sender.write ("127.0.0.1", 14001, query, (int) sizeof (query));

        bool answered = false;
        const auto end = juce::Time::getMillisecondCounter() + 2500;

        while (juce::Time::getMillisecondCounter() < end && ! answered)
        {
            if (loopbackListener.waitUntilReady (true, 50) != 1)
                continue;

            juce::uint8 buffer[2048];
            const auto size = loopbackListener.read (buffer, (int) sizeof (buffer), false);
            answered = parseAnswer (buffer, size).has_value();
        }

        EXPECT_TRUE (testsupport::runIp ({ "addr", "add", "10.200.0.1/24", "dev", "v0" }));
        EXPECT_FALSE (answered);
    }

    TEST (DiscoveryInNamespace, PortHeldExclusivelyIsRetriedWhenStarting)
    {
        TESSALINE_REQUIRE_TEST_NETNS();

        // A socket without address reuse holds the port against every later bind.
        const int holder = ::socket (AF_INET, SOCK_DGRAM, 0);
        ASSERT_GE (holder, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons (14001);
        address.sin_addr.s_addr = htonl (INADDR_ANY);
        ASSERT_EQ (::bind (holder, (sockaddr*) &address, sizeof (address)), 0);

        UEPseudoLANGameServer server;
        EXPECT_FALSE (server.isSocketBound());
        EXPECT_FALSE (server.setRunning (true));
        EXPECT_FALSE (server.isThreadRunning());

        ::close (holder);

        EXPECT_TRUE (server.setRunning (true));
        EXPECT_TRUE (server.isSocketBound());
        EXPECT_TRUE (server.isThreadRunning());
    }

    TEST (DiscoveryInNamespace, DestroyingWhileTheThreadSleepsReturnsPromptly)
    {
        TESSALINE_REQUIRE_TEST_NETNS();

        auto server = std::make_unique<UEPseudoLANGameServer>();
        ASSERT_TRUE (server->setRunning (true));
        juce::Thread::sleep (400);   // past the 200 ms wait, into the 1000 ms sleep

        const auto start = std::chrono::steady_clock::now();
        server.reset();
        const auto elapsed = std::chrono::steady_clock::now() - start;

        EXPECT_LT (elapsed, std::chrono::milliseconds (1000));
    }
}
