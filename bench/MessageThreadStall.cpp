// The message thread under a flood, wired as in the program: the receiver on loopback,
// its message-loop listener feeding the message log. A probe thread posts a message to
// the message thread every 2 ms; how late each one runs is how long the thread was held
// (by a batch of log work, or anything else). For each flood shape, sent as fast as
// loopback takes it for 3 s:
//   1 sender of 1,000-argument messages;
//   4 senders of 100-argument messages;
//   1 sender of 60 KB bundles of 280 string messages;
// prints the longest and the 99th-percentile stall (goal: longest under 20 ms), the
// datagrams sent and logged, and the process's resident memory before, at its highest
// and after the flood.

#include "bridge/OSCDatagramReceiver.h"
#include "ui/OSCLogListBox.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
    using Clock = std::chrono::steady_clock;

    long residentKiB()
    {
        std::ifstream status ("/proc/self/status");
        std::string key;
        long value = 0;

        while (status >> key)
        {
            if (key == "VmRSS:")
            {
                status >> value;
                return value;
            }

            status.ignore (1 << 12, '\n');
        }

        return -1;
    }

    void addPadded (std::vector<char>& out, const std::string& text)
    {
        out.insert (out.end(), text.begin(), text.end());
        out.resize (out.size() + 4 - text.size() % 4, 0);
    }

    void addInt (std::vector<char>& out, juce::uint32 value)
    {
        const char bytes[4] { (char) (value >> 24), (char) (value >> 16), (char) (value >> 8), (char) value };
        out.insert (out.end(), bytes, bytes + 4);
    }

    std::vector<char> messageOfInts (int numArguments)
    {
        std::vector<char> d;
        addPadded (d, "/zqv/midi/cc");
        addPadded (d, "," + std::string ((size_t) numArguments, 'i'));

        for (int i = 0; i < numArguments; ++i)
            addInt (d, (juce::uint32) (i % 128));

        return d;
    }

    std::vector<char> bundleOfStrings (int numMessages, size_t stringLength)
    {
        std::vector<char> d;
        addPadded (d, "#bundle");
        addInt (d, 0);
        addInt (d, 1);

        for (int i = 0; i < numMessages; ++i)
        {
            std::vector<char> m;
            addPadded (m, "/zqv/text");
            addPadded (m, ",s");
            addPadded (m, std::string (stringLength, (char) ('a' + i % 26)));
            addInt (d, (juce::uint32) m.size());
            d.insert (d.end(), m.begin(), m.end());
        }

        return d;
    }

    struct Shape
    {
        const char* name;
        int senders;
        std::vector<char> datagram;
    };

    /** Feeds the log as the program's main component does. */
    struct LogFeeder : OSCLogFeed::Listener
    {
        LogFeeder (OSCLogListBox& l, int& skippedCount) : log (l), skipped (skippedCount) {}
        void oscMessageArrived (const juce::OSCMessage& m) override   { log.addOSCMessage (m); ++logged; }
        void oscBundleArrived (const juce::OSCBundle& b) override     { log.addOSCBundle (b); ++logged; }
        void entriesSkipped (int n) override                          { skipped += n; log.addLine ("skipped " + juce::String (n)); }

        OSCLogListBox& log;
        int& skipped;
        long logged = 0;
    };

    /** Runs on the message thread and waits for it; the controller thread's way in. */
    void onMessageThread (const std::function<void()>& function)
    {
        juce::WaitableEvent done;
        juce::MessageManager::callAsync ([&] { function(); done.signal(); });
        done.wait();
    }

    /** What the program wires on the message thread: the socket, the log, the receiver. */
    struct Wiring
    {
        Wiring()
        {
            socket.bindToPort (0, "127.0.0.1");
            log.setBounds (0, 0, 320, 300);
            receiver.getLogFeed().addListener (&feeder);
            receiver.connectToSocket (socket);
        }

        ~Wiring()   { receiver.disconnect(); }

        juce::DatagramSocket socket;
        OSCLogListBox log;
        int skipped = 0;   // as reported to the message thread
        LogFeeder feeder { log, skipped };
        OSCDatagramReceiver receiver;
    };

    void runShape (const Shape& shape)
    {
        std::unique_ptr<Wiring> wiring;
        onMessageThread ([&] { wiring = std::make_unique<Wiring>(); });
        const auto port = wiring->socket.getBoundPort();

        const auto rssBefore = residentKiB();
        std::atomic<bool> stop { false };
        std::atomic<long> sent { 0 };
        std::vector<std::thread> senders;

        for (int i = 0; i < shape.senders; ++i)
        {
            senders.emplace_back ([&]
            {
                // The senders stand for the LAN: at the lowest priority, so that on two
                // cores they do not take the message thread's turn.
                ::setpriority (PRIO_PROCESS, (id_t) ::gettid(), 19);
                const int handle = ::socket (AF_INET, SOCK_DGRAM, 0);
                sockaddr_in target {};
                target.sin_family = AF_INET;
                target.sin_port = htons ((uint16_t) port);
                ::inet_pton (AF_INET, "127.0.0.1", &target.sin_addr);

                while (! stop)
                    if (::sendto (handle, shape.datagram.data(), shape.datagram.size(), 0, (const sockaddr*) &target, sizeof (target)) > 0)
                        ++sent;

                ::close (handle);
            });
        }

        // The probe: each posted message says when it was posted. Written on the
        // message thread only.
        std::vector<double> stallsMs;
        std::thread probe ([&]
        {
            while (! stop)
            {
                const auto posted = Clock::now();
                juce::MessageManager::callAsync ([&stallsMs, posted]
                {
                    stallsMs.push_back (std::chrono::duration<double, std::milli> (Clock::now() - posted).count());
                });
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });

        long rssHighest = rssBefore;
        const auto end = Clock::now() + std::chrono::seconds (3);

        while (Clock::now() < end)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
            rssHighest = std::max (rssHighest, residentKiB());
        }

        stop = true;
        probe.join();

        for (auto& t : senders)
            t.join();

        // What skipped the message thread is reported with the batch that follows: the
        // last ones come after the senders have stopped.
        std::this_thread::sleep_for (std::chrono::milliseconds (200));

        long logged = 0;
        int skipped = 0;
        onMessageThread ([&]
        {
            logged = wiring->feeder.logged;
            skipped = wiring->skipped;
            wiring.reset();
        });
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        const auto rssAfter = residentKiB();

        std::vector<double> stalls;
        onMessageThread ([&] { stalls = stallsMs; });
        std::sort (stalls.begin(), stalls.end());
        const auto p99 = stalls.empty() ? 0.0 : stalls[(size_t) ((double) (stalls.size() - 1) * 0.99)];
        const auto longest = stalls.empty() ? 0.0 : stalls.back();

        std::printf ("%s (%zu bytes each):\n", shape.name, shape.datagram.size());
        std::printf ("  message thread stall: longest %.1f ms, p99 %.1f ms (%zu probes)\n", longest, p99, stalls.size());
        std::printf ("  datagrams: %ld sent, %ld logged, %d skipped the log\n", sent.load(), logged, skipped);
        std::printf ("  resident memory: %ld KiB before, %ld KiB highest, %ld KiB after\n", rssBefore, rssHighest, rssAfter);
        std::printf ("flood stall longest ms [%s]: %.1f\n", shape.name, longest);
        std::fflush (stdout);
    }
}

int main()
{
    juce::ScopedJuceInitialiser_GUI gui;

    std::thread controller ([]
    {
        const Shape shapes[] {
            { "1 sender, 1000 arguments", 1, messageOfInts (1000) },
            { "4 senders, 100 arguments", 4, messageOfInts (100) },
            { "1 sender, 280 strings in 60 KB bundles", 1, bundleOfStrings (280, 200) },
        };

        for (const auto& shape : shapes)
            runShape (shape);

        juce::MessageManager::getInstance()->stopDispatchLoop();
    });

    juce::MessageManager::getInstance()->runDispatchLoop();
    controller.join();
    return 0;
}
