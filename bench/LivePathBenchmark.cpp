// The live path, measured against the floor of this machine in the same run:
//   1. floor: a plain UDP socket on 127.0.0.1 read by a blocking loop;
//   2. live path: real OSC datagrams into the program's receiver (OSCDatagramReceiver) +
//      OSCTranslator + MidiDeviceManager with one in-memory output that stamps the time of each block;
// both fed by a paced sender thread, one-way delays stamped with one monotonic clock.
// Then the highest loss-free rate, the receiver thread's CPU time per message, and
// the memory of the receiver wired as in the program while it is flooded.
// The last line is "live-path p99 ratio: R" (live p99 / floor p99 at 1,000 msg/s).

#include "bridge/InMemoryMidiDeviceSystem.h"
#include "bridge/OSCDatagramReceiver.h"
#include "bridge/OSCLogListBox.h"
#include "bridge/OSCTranslator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace
{
    using Clock = std::chrono::steady_clock;

    juce::int64 nowNs()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now().time_since_epoch()).count();
    }

    struct Stats
    {
        double medianUs = 0, p99Us = 0, maxUs = 0;
        int sent = 0, received = 0;
    };

    Stats summarise (std::vector<double> delaysUs, int sent)
    {
        Stats s;
        s.sent = sent;
        s.received = (int) delaysUs.size();

        if (delaysUs.empty())
            return s;

        std::sort (delaysUs.begin(), delaysUs.end());
        const auto at = [&] (double q) { return delaysUs[(size_t) (q * (double) (delaysUs.size() - 1))]; };
        s.medianUs = at (0.5);
        s.p99Us = at (0.99);
        s.maxUs = delaysUs.back();
        return s;
    }

    void print (const char* what, int rate, const Stats& s)
    {
        std::printf ("%-10s %6d msg/s: median %7.1f us  p99 %7.1f us  max %8.1f us  lost %d of %d\n",
                     what, rate, s.medianUs, s.p99Us, s.maxUs, s.sent - s.received, s.sent);
    }

    /** Calls send(i) `count` times at a steady rate; returns how many were sent. */
    template <typename Send>
    int paced (int rate, double seconds, Send&& send)
    {
        const auto count = (int) (rate * seconds);
        const auto interval = std::chrono::nanoseconds (1000000000LL / rate);
        auto next = Clock::now();

        for (int i = 0; i < count; ++i)
        {
            while (Clock::now() < next) {}   // spin: sleeping is far coarser than 50 us
            send (i);
            next += interval;
        }

        return count;
    }

    int openLoopbackSocket (int& port)
    {
        const int fd = ::socket (AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        ::bind (fd, (sockaddr*) &address, sizeof (address));
        socklen_t length = sizeof (address);
        ::getsockname (fd, (sockaddr*) &address, &length);
        port = ntohs (address.sin_port);
        return fd;
    }

    void sendTo (int fd, int port, const void* data, size_t size)
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons ((uint16_t) port);
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        ::sendto (fd, data, size, 0, (sockaddr*) &address, sizeof (address));
    }

    //==========================================================================
    Stats floorRun (int rate, double seconds)
    {
        int port = 0;
        const int receiverFd = openLoopbackSocket (port);
        int senderPort = 0;
        const int senderFd = openLoopbackSocket (senderPort);

        std::vector<juce::int64> sentAt ((size_t) (rate * seconds) + 1);
        std::vector<double> delays;
        delays.reserve (sentAt.size());
        std::atomic<bool> stop { false };

        std::thread reader ([&]
        {
            timeval timeout { 0, 100000 };
            ::setsockopt (receiverFd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof (timeout));
            juce::int64 payload[2];

            while (! stop)
            {
                if (::recv (receiverFd, payload, sizeof (payload), 0) == (ssize_t) sizeof (payload))
                    delays.push_back ((double) (nowNs() - payload[1]) / 1000.0);
            }
        });

        const auto sent = paced (rate, seconds, [&] (int i)
        {
            const juce::int64 payload[2] { i, nowNs() };
            sendTo (senderFd, port, payload, sizeof (payload));
        });

        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        stop = true;
        reader.join();
        ::close (receiverFd);
        ::close (senderFd);
        return summarise (delays, sent);
    }

    //==========================================================================
    /** A control change whose channel, controller and value carry an 18-bit sequence number. */
    juce::MemoryBlock ccDatagram (int sequence)
    {
        juce::OSCMessage message ("/zqv/midi/cc");
        message.addInt32 (((sequence >> 14) & 15) + 1);
        message.addInt32 ((sequence >> 7) & 127);
        message.addInt32 (sequence & 127);

        juce::MemoryOutputStream out;
        // The same bytes juce::OSCSender puts on the wire.
        out.writeString ("/zqv/midi/cc");
        while (out.getDataSize() % 4 != 0) out.writeByte (0);
        out.writeString (",iii");
        while (out.getDataSize() % 4 != 0) out.writeByte (0);

        for (const auto& argument : message)
            out.writeIntBigEndian (argument.getInt32());

        return out.getMemoryBlock();
    }

    struct LivePath
    {
        LivePath()
        {
            devices.addOutput ("A");
            devices.setRecordsBlocks (false);
            devices.setBlockListener ([this] (const juce::String&, const juce::MidiBuffer& buffer)
            {
                const auto stamp = nowNs();

                for (const auto metadata : buffer)
                {
                    const auto* d = metadata.data;
                    const int sequence = ((d[0] & 15) << 14) | (d[1] << 7) | d[2];
                    const auto sent = sentAt[(size_t) sequence % sentAt.size()].load();

                    if (sent != 0 && count < (int) delays.size())
                        delays[(size_t) count++] = (double) (stamp - sent) / 1000.0;
                }

                threadCpuNs = threadCpuTimeNs();
            });

            translator = std::make_unique<OSCTranslator> (devices.share());
            translator->midiDeviceManager.setMidiOutputEnabled ("A", true);

            socket.bindToPort (0, "127.0.0.1");
            port = socket.getBoundPort();
            receiver.addListener (translator.get());
            receiver.addListener (&counter);
            receiver.connectToSocket (socket);
        }

        ~LivePath()
        {
            receiver.disconnect();
            receiver.removeListener (&counter);
            receiver.removeListener (translator.get());
        }

        static juce::int64 threadCpuTimeNs()
        {
            timespec t {};
            clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
            return (juce::int64) t.tv_sec * 1000000000 + t.tv_nsec;
        }

        /** Counts every datagram the receiver parsed, before the translator sees it. */
        struct Counter : juce::OSCReceiver::Listener<juce::OSCReceiver::RealtimeCallback>
        {
            void oscMessageReceived (const juce::OSCMessage&) override
            {
                if (parsed.fetch_add (1) == 0)
                    firstCpuNs = threadCpuTimeNs();
            }

            std::atomic<int> parsed { 0 };
            std::atomic<juce::int64> firstCpuNs { 0 };
        };

        struct Result
        {
            Stats stats;
            int parsed = 0;
            double cpuNsPerMessage = 0;
        };

        Result run (int rate, double seconds)
        {
            count = 0;
            counter.parsed = 0;
            const auto total = (int) (rate * seconds);
            delays.assign ((size_t) total + 16, 0.0);

            for (auto& s : sentAt)
                s = 0;

            juce::DatagramSocket sender (false);
            std::vector<juce::MemoryBlock> datagrams;
            datagrams.reserve ((size_t) total);

            for (int i = 0; i < total; ++i)
                datagrams.push_back (ccDatagram (i % (int) sentAt.size()));

            const auto sent = paced (rate, seconds, [&] (int i)
            {
                sentAt[(size_t) i % sentAt.size()] = nowNs();
                sender.write ("127.0.0.1", port, datagrams[(size_t) i].getData(), (int) datagrams[(size_t) i].getSize());
            });

            std::this_thread::sleep_for (std::chrono::milliseconds (300));

            Result result;
            result.parsed = counter.parsed.load();
            const auto n = count.load();
            result.stats = summarise (std::vector<double> (delays.begin(), delays.begin() + n), sent);
            result.stats.received = n;

            if (result.parsed > 1)
                result.cpuNsPerMessage = (double) (threadCpuNs.load() - counter.firstCpuNs.load()) / (double) (result.parsed - 1);

            return result;
        }

        InMemoryMidiDeviceSystem devices;
        std::unique_ptr<OSCTranslator> translator;
        juce::DatagramSocket socket { false };
        OSCDatagramReceiver receiver;
        Counter counter;
        int port = 0;
        std::vector<std::atomic<juce::int64>> sentAt = std::vector<std::atomic<juce::int64>> (1 << 18);
        std::vector<double> delays;
        std::atomic<int> count { 0 };
        std::atomic<juce::int64> threadCpuNs { 0 };
    };

    //==========================================================================
    long residentKiB()
    {
        std::ifstream status ("/proc/self/status");
        std::string line;

        while (std::getline (status, line))
            if (line.rfind ("VmRSS:", 0) == 0)
                return std::stol (line.substr (6));

        return 0;
    }

    /** The receiver wired as the program wires it: the translator on the receiver's
        thread, and the message log fed from the message thread.
    */
    struct ProgramWiring : juce::OSCReceiver::Listener<juce::OSCReceiver::MessageLoopCallback>
    {
        ProgramWiring()
        {
            devices.addOutput ("A");
            devices.setRecordsBlocks (false);
            devices.setBlockListener ([this] (const juce::String&, const juce::MidiBuffer&) { ++blocks; });
            translator = std::make_unique<OSCTranslator> (devices.share());
            translator->midiDeviceManager.setMidiOutputEnabled ("A", true);

            socket.bindToPort (0, "127.0.0.1");
            receiver.addListener (translator.get());
            receiver.addListener (this);
            receiver.registerFormatErrorHandler (log.createInvalidPacketReporter());
            receiver.connectToSocket (socket);
        }

        ~ProgramWiring()
        {
            receiver.disconnect();
            receiver.removeListener (this);
            receiver.removeListener (translator.get());
        }

        void oscMessageReceived (const juce::OSCMessage& m) override  { log.addOSCMessage (m, 0); ++logged; }
        void oscBundleReceived (const juce::OSCBundle& b) override    { log.addOSCBundle (b, 0); ++logged; }

        InMemoryMidiDeviceSystem devices;
        std::unique_ptr<OSCTranslator> translator;
        juce::DatagramSocket socket { false };
        OSCDatagramReceiver receiver;
        OSCLogListBox log;
        std::atomic<int> blocks { 0 };
        int logged = 0;
    };

    /** Runs the function on the message thread and waits for it. */
    void onMessageThread (const std::function<void()>& function)
    {
        juce::WaitableEvent done;
        juce::MessageManager::callAsync ([&] { function(); done.signal(); });
        done.wait();
    }

    void floodRun()
    {
        std::unique_ptr<ProgramWiring> wiringOwner;
        onMessageThread ([&] { wiringOwner = std::make_unique<ProgramWiring>(); });
        auto& wiring = *wiringOwner;
        const auto port = wiring.socket.getBoundPort();
        const auto before = residentKiB();
        long peak = before;
        std::atomic<bool> stop { false };
        std::atomic<int> sent { 0 };

        std::thread flood ([&]
        {
            juce::DatagramSocket sender (false);
            const auto datagram = ccDatagram (1);

            while (! stop)
            {
                sender.write ("127.0.0.1", port, datagram.getData(), (int) datagram.getSize());
                ++sent;
            }
        });

        const auto end = Clock::now() + std::chrono::seconds (10);

        while (Clock::now() < end)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
            peak = std::max (peak, residentKiB());
        }

        stop = true;
        flood.join();

        std::this_thread::sleep_for (std::chrono::seconds (5));
        const auto after = residentKiB();
        int logged = 0;
        onMessageThread ([&] { logged = wiring.logged; });
        onMessageThread ([&] { wiringOwner.reset(); });
        std::printf ("flood 10 s:  %d datagrams sent, %d sent as MIDI, %d logged; RSS %ld KiB before, peak growth %.1f MiB, "
                     "%.1f MiB above the start 5 s after\n",
                     sent.load(), wiring.blocks.load(), logged, before, (double) (peak - before) / 1024.0,
                     (double) (after - before) / 1024.0);
    }
}

void runAll()
{
    const double seconds = 3.0;
    std::printf ("one-way delay, send to receipt (floor) and send to MIDI block sent (live path)\n");

    floorRun (1000, 0.5);   // warm-up: first wake-ups and page faults are not the floor
    const auto floor1k = floorRun (1000, seconds);
    print ("floor", 1000, floor1k);
    const auto floor20k = floorRun (20000, seconds);
    print ("floor", 20000, floor20k);

    LivePath live;
    live.run (1000, 0.5);   // warm-up, as for the floor
    const auto live1k = live.run (1000, seconds);
    print ("live path", 1000, live1k.stats);
    const auto live20k = live.run (20000, seconds);
    print ("live path", 20000, live20k.stats);
    std::printf ("live path at 20000 msg/s: %d parsed by the receiver, %d lost at the socket, %d lost after it\n",
                 live20k.parsed, live20k.stats.sent - live20k.parsed, live20k.parsed - live20k.stats.received);

    int best = 0;
    double cpu = 0;

    for (const auto rate : { 20000, 40000, 80000, 120000, 160000 })
    {
        const auto r = live.run (rate, 1.5);
        std::printf ("throughput  %6d msg/s: %d sent, %d lost at the socket, %d lost after it, receiver CPU %.0f ns/msg\n",
                     rate, r.stats.sent, r.stats.sent - r.parsed, r.parsed - r.stats.received, r.cpuNsPerMessage);

        if (r.parsed != r.stats.received)
            break;

        best = rate;
        cpu = r.cpuNsPerMessage;
    }

    std::printf ("highest rate with no loss after the socket: %d msg/s (receiver CPU %.0f ns per message)\n", best, cpu);

    floodRun();

    std::printf ("live-path p99 ratio: %.2f\n", floor1k.p99Us > 0 ? live1k.stats.p99Us / floor1k.p99Us : 0.0);
}

int main()
{
    // The message loop runs on the main thread, as in the program; the measurements
    // run beside it.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    std::thread worker ([]
    {
        runAll();
        std::fflush (stdout);
        juce::MessageManager::getInstance()->stopDispatchLoop();
    });

    juce::MessageManager::getInstance()->runDispatchLoop();
    worker.join();
    return 0;
}
