#pragma once

// A LAN session search as the headset makes it, and the answers read back: shared by
// the discovery tests in a namespace and the probe of the end-to-end runs.

#include "common/Constants.h"
#include "discovery/SessionPackets.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace testsupport
{
    struct SessionAnswer
    {
        SessionNonce nonce;
        juce::String name;
        juce::String address;
        int port = 0;
    };

    inline juce::int32 int32At (const juce::uint8* p)
    {
        return (juce::int32) (((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3]);
    }

    inline std::optional<SessionAnswer> parseAnswer (const juce::uint8* d, int size)
    {
        if (size < 122 || d[0] != 0x0c || d[6] != 'S' || d[7] != 'R')
            return {};

        const auto n = int32At (d + 32);

        if (n < 0 || size != 122 + 2 * n)
            return {};

        SessionAnswer answer;
        std::copy (d + 8, d + 16, answer.nonce.begin());
        answer.name = juce::String::fromUTF8 ((const char*) d + 36, n);
        answer.address = juce::IPAddress (d + 88 + 2 * n).toString();
        answer.port = int32At (d + 92 + 2 * n);
        return answer;
    }

    /** A searching peer: queries go out by broadcast from one socket; answers arrive on
        another bound to discoveryPort with address reuse, beside the server's.
    */
    struct SessionPeer
    {
        explicit SessionPeer (juce::String broadcast = "10.200.0.255")
            : broadcastAddress (std::move (broadcast))
        {
            listening = listener.bindToPort (discoveryPort);
        }

        void query (const SessionNonce& nonce)
        {
            juce::uint8 datagram[32] { 0x0c, 0x01, 0x00, 0x00, 0x00, 0x00, 'S', 'Q' };
            std::copy (nonce.begin(), nonce.end(), datagram + 8);
            sender.write (broadcastAddress, discoveryPort, datagram, (int) sizeof (datagram));
        }

        /** Answers to this nonce that arrive within the time. */
        std::vector<SessionAnswer> answersTo (const SessionNonce& nonce, int milliseconds, size_t enough = 1)
        {
            std::vector<SessionAnswer> answers;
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

        juce::String broadcastAddress;
        juce::DatagramSocket sender { true }, listener { true };
        bool listening = false;
    };
}
