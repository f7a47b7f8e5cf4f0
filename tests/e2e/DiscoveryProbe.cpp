// Searches for Tessaline on the LAN as the headset does and prints the first answer:
//
//   tessaline_discovery_probe BROADCAST_ADDRESS SECONDS [--all]
//
// Sends a session query to BROADCAST_ADDRESS:14001 once a second until an answer to it
// arrives ("name address port" on standard output, exit 0) or SECONDS have passed
// (exit 1). With --all it listens one second more and prints every answer to that
// query, one a line. For the end-to-end runs, inside their network namespace only.
#include "support/SessionPeer.h"

#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    const auto all = argc == 4 && juce::String (argv[3]) == "--all";

    if (argc != 3 && ! all)
    {
        std::fprintf (stderr, "usage: %s BROADCAST_ADDRESS SECONDS [--all]\n", argv[0]);
        return 2;
    }

    testsupport::SessionPeer peer (argv[1]);

    if (! peer.listening)
    {
        std::fprintf (stderr, "cannot listen on UDP %d\n", discoveryPort);
        return 1;
    }

    juce::Random random;
    SessionNonce nonce;

    for (auto& byte : nonce)
        byte = (juce::uint8) random.nextInt (256);

    for (int second = 0; second < std::atoi (argv[2]); ++second)
    {
        peer.query (nonce);

        if (auto answers = peer.answersTo (nonce, 1000); ! answers.empty())
        {
            if (all)
                for (const auto& more : peer.answersTo (nonce, 1000, 1000))
                    answers.push_back (more);
            else
                answers.resize (1);

            for (const auto& answer : answers)
                std::printf ("%s %s %d\n", answer.name.toRawUTF8(), answer.address.toRawUTF8(), answer.port);

            return 0;
        }
    }

    std::fprintf (stderr, "no answer within %s s\n", argv[2]);
    return 1;
}
