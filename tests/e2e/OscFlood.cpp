// Floods an OSC port with one message of many int32 arguments, sent as fast as the
// socket takes it (or RATE messages a second, evenly spaced), for the end-to-end runs
// and the program's CPU measurement:
//
//   tessaline_osc_flood HOST PORT ARGUMENTS SECONDS [RATE]
//
// Inside the test namespace only (the end-to-end scripts send from the LAN peer's side).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

int main (int argc, char** argv)
{
    if (argc != 5 && argc != 6)
    {
        std::fprintf (stderr, "usage: %s HOST PORT ARGUMENTS SECONDS [RATE]\n", argv[0]);
        return 2;
    }

    const auto numArguments = (size_t) std::atoi (argv[3]);
    const auto seconds = std::atof (argv[4]);
    const auto rate = argc == 6 ? std::atof (argv[5]) : 0.0;

    // "/zqv/midi/cc" padded, the type tags ",iii..." padded, then the arguments.
    std::vector<unsigned char> datagram;
    const auto addPadded = [&datagram] (const std::string& text)
    {
        datagram.insert (datagram.end(), text.begin(), text.end());
        datagram.resize (datagram.size() + 4 - text.size() % 4, 0);
    };

    addPadded ("/zqv/midi/cc");
    addPadded ("," + std::string (numArguments, 'i'));

    for (size_t i = 0; i < numArguments; ++i)
    {
        const unsigned char value[4] { 0, 0, 0, (unsigned char) (i % 128) };
        datagram.insert (datagram.end(), value, value + 4);
    }

    const int handle = ::socket (AF_INET, SOCK_DGRAM, 0);
    sockaddr_in target {};
    target.sin_family = AF_INET;
    target.sin_port = htons ((uint16_t) std::atoi (argv[2]));

    if (handle < 0 || ::inet_pton (AF_INET, argv[1], &target.sin_addr) != 1)
        return 1;

    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double> (seconds);
    long sent = 0;

    for (auto now = start; now < end; now = std::chrono::steady_clock::now())
    {
        // Paced: the next message is due at start + sent / rate; sleeping is coarse, so
        // the wait ends in a short spin.
        if (rate > 0)
        {
            const auto due = start + std::chrono::duration_cast<std::chrono::steady_clock::duration> (
                                         std::chrono::duration<double> ((double) sent / rate));

            if (due - now > std::chrono::microseconds (200))
                std::this_thread::sleep_for (due - now - std::chrono::microseconds (100));

            while (std::chrono::steady_clock::now() < due) {}
        }

        if (::sendto (handle, datagram.data(), datagram.size(), 0, (sockaddr*) &target, sizeof (target)) > 0)
            ++sent;
    }

    std::printf ("%ld datagrams of %zu bytes\n", sent, datagram.size());
    ::close (handle);
    return 0;
}
