// The live path side by side with the peer stacks, in one run, from one paced sender of
// the same 36-byte /zqv/midi/cc datagram:
//   floor: a plain UDP socket read by a blocking loop;
//   liblo: liblo's server thread with a method for the address;
//   juce:  the framework's juce::OSCReceiver with a listener on its thread;
//   ours:  the program's receiver (OSCDatagramReceiver) + OSCTranslator + MidiDeviceManager,
//          with one in-memory output; a message counts when its MIDI block is sent.
// At 1,000 and 20,000 msg/s: one-way delays and the receiving thread's CPU per message;
// then, for each, the highest rate with no loss at all (socket included); the memory of
// the receiver wired as in the program under a 10 s flood; and the real program, in a
// namespace of its own under Xvfb (bench/program-cpu.sh): its idle CPU over 30 s and its
// message thread's time per message at 5,000 msg/s; then, when the Windows build is
// there, the Windows program's start and hide under Wine beside a bare framework window
// (bench/wine-start.sh).
// The comparison lines come last, "live-path p99 ratio: R" (ours / floor, p99 at
// 1,000 msg/s) the very last.

#include "bridge/DatagramReading.h"
#include "support/InMemoryMidiDeviceSystem.h"
#include "bridge/OSCDatagramReceiver.h"
#include "bridge/OSCTranslator.h"
#include "ui/OSCLogListBox.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include <lo/lo.h>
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
    /** A control change whose channel, controller and value carry an 18-bit sequence
        number: 36 bytes, as the headset sends them.
    */
    juce::MemoryBlock ccDatagram (int sequence)
    {
        juce::MemoryOutputStream out;
        out.writeString ("/zqv/midi/cc");
        while (out.getDataSize() % 4 != 0) out.writeByte (0);
        out.writeString (",iii");
        while (out.getDataSize() % 4 != 0) out.writeByte (0);
        out.writeIntBigEndian (((sequence >> 14) & 15) + 1);
        out.writeIntBigEndian ((sequence >> 7) & 127);
        out.writeIntBigEndian (sequence & 127);
        return out.getMemoryBlock();
    }

    constexpr int sequenceSpace = 1 << 18;

    int sequenceOf (int channel, int controller, int value)
    {
        return (((channel - 1) & 15) << 14) | ((controller & 127) << 7) | (value & 127);
    }

    juce::int64 threadCpuTimeNs()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (juce::int64) t.tv_sec * 1000000000 + t.tv_nsec;
    }

    /** What each candidate's receiving thread records for every message it has fully
        handled: the one-way delay (by the message's sequence number), and its own CPU
        time, read the same way for every candidate.
    */
    struct Receipts
    {
        void reset (int expected)
        {
            delays.assign ((size_t) expected + 16, 0.0);
            count = 0;
            firstCpuNs = 0;
            lastCpuNs = 0;

            for (auto& s : sentAt)
                s = 0;
        }

        void record (int sequence)
        {
            const auto stamp = nowNs();
            const auto sent = sentAt[(size_t) sequence % sentAt.size()].load();
            const auto n = count.load();

            if (sent != 0 && n < (int) delays.size())
            {
                delays[(size_t) n] = (double) (stamp - sent) / 1000.0;
                count = n + 1;
            }

            const auto cpu = threadCpuTimeNs();

            if (n == 0)
                firstCpuNs = cpu;

            lastCpuNs = cpu;
        }

        std::vector<std::atomic<juce::int64>> sentAt = std::vector<std::atomic<juce::int64>> (sequenceSpace);
        std::vector<double> delays;
        std::atomic<int> count { 0 };
        std::atomic<juce::int64> firstCpuNs { 0 }, lastCpuNs { 0 };
    };

    /** A receiving stack under test, listening on 127.0.0.1 (or every address, for
        those that cannot be told otherwise) and recording into the receipts.
    */
    struct Candidate
    {
        virtual ~Candidate() = default;
        virtual const char* name() const = 0;
        virtual int port() const = 0;

        Receipts receipts;
    };

    /** The floor: a plain socket read by a blocking loop, as the program's receiver reads;
        withSender: each read also gives the sender's address (recvfrom), as the
        program's does since it says who sends.
    */
    struct Floor : Candidate
    {
        explicit Floor (bool withSenderToUse = false) : withSender (withSenderToUse)
        {
            fd = openLoopbackSocket (boundPort);
            reader = std::thread ([this]
            {
                timeval timeout { 0, 100000 };
                ::setsockopt (fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof (timeout));
                unsigned char bytes[64];

                while (! stop)
                {
                    sockaddr_in from {};
                    socklen_t fromLength = sizeof (from);
                    const auto read = withSender ? ::recvfrom (fd, bytes, sizeof (bytes), 0, reinterpret_cast<sockaddr*> (&from), &fromLength)
                                                 : ::recv (fd, bytes, sizeof (bytes), 0);

                    if (read == 36)
                    {
                        const auto arg = [&] (int i) { return (int) bytes[24 + 4 * i + 3]; };
                        receipts.record (sequenceOf (arg (0), arg (1), arg (2)));
                    }
                }
            });
        }

        ~Floor() override
        {
            stop = true;
            reader.join();
            ::close (fd);
        }

        const char* name() const override   { return withSender ? "floor+from" : "floor"; }
        int port() const override            { return boundPort; }

        const bool withSender;
        int fd = -1, boundPort = 0;
        std::atomic<bool> stop { false };
        std::thread reader;
    };

    /** liblo's server thread with a method for /zqv/midi/cc. */
    struct Liblo : Candidate
    {
        Liblo()
        {
            server = lo_server_thread_new (nullptr, nullptr);
            lo_server_thread_add_method (server, "/zqv/midi/cc", "iii", &Liblo::handle, this);
            lo_server_thread_start (server);
        }

        ~Liblo() override
        {
            lo_server_thread_stop (server);
            lo_server_thread_free (server);
        }

        static int handle (const char*, const char*, lo_arg** argv, int, lo_message, void* self)
        {
            static_cast<Liblo*> (self)->receipts.record (sequenceOf (argv[0]->i, argv[1]->i, argv[2]->i));
            return 0;
        }

        const char* name() const override   { return "liblo"; }
        int port() const override            { return lo_server_thread_get_port (server); }

        lo_server_thread server = nullptr;
    };

    /** The framework's own receiver, with a listener called on its thread. */
    struct JuceReceiver : Candidate, juce::OSCReceiver::Listener<juce::OSCReceiver::RealtimeCallback>
    {
        JuceReceiver()
        {
            // The framework binds to every address; a port is found by trying.
            for (boundPort = 47000; boundPort < 47100 && ! receiver.connect (boundPort); ++boundPort) {}
            receiver.addListener (this);
        }

        ~JuceReceiver() override
        {
            receiver.disconnect();
            receiver.removeListener (this);
        }

        void oscMessageReceived (const juce::OSCMessage& m) override
        {
            if (m.size() == 3)
                receipts.record (sequenceOf (m[0].getInt32(), m[1].getInt32(), m[2].getInt32()));
        }

        const char* name() const override   { return "juce"; }
        int port() const override            { return boundPort; }

        juce::OSCReceiver receiver;
        int boundPort = 0;
    };

    /** The program's live path: its receiver, the translator and the MIDI device manager
        with one in-memory output; a message is handled when its MIDI block is sent.
    */
    struct LivePath : Candidate
    {
        LivePath()
        {
            devices.addOutput ("A");
            devices.setRecordsBlocks (false);
            devices.setBlockListener ([this] (const juce::String&, const juce::MidiBuffer& buffer)
            {
                for (const auto metadata : buffer)
                {
                    const auto* d = metadata.data;
                    receipts.record (sequenceOf ((d[0] & 15) + 1, d[1], d[2]));
                }
            });

            outputs = std::make_unique<MidiDeviceManager> (devices.share());
            translator = std::make_unique<OSCTranslator> (*outputs);
            outputs->setMidiOutputEnabled ("A", true);

            socket.bindToPort (0, "127.0.0.1");
            receiver.addListener (translator.get());
            receiver.connectToSocket (socket);
        }

        ~LivePath() override
        {
            receiver.disconnect();
            receiver.removeListener (translator.get());
        }

        const char* name() const override   { return "ours"; }
        int port() const override            { return socket.getBoundPort(); }

        InMemoryMidiDeviceSystem devices;
        std::unique_ptr<MidiDeviceManager> outputs;
        std::unique_ptr<OSCTranslator> translator;
        juce::DatagramSocket socket { false };
        OSCDatagramReceiver receiver;
    };

    struct Result
    {
        Stats stats;
        double cpuNsPerMessage = 0;
        bool lossFree() const { return stats.received == stats.sent; }
    };

    /** Sends rate * seconds control changes to the candidate from one paced sender. */
    Result measure (Candidate& candidate, int rate, double seconds)
    {
        auto& receipts = candidate.receipts;
        const auto total = (int) (rate * seconds);
        receipts.reset (total);

        std::vector<juce::MemoryBlock> datagrams;
        datagrams.reserve ((size_t) total);

        for (int i = 0; i < total; ++i)
            datagrams.push_back (ccDatagram (i % sequenceSpace));

        int senderPort = 0;
        const int senderFd = openLoopbackSocket (senderPort);
        const auto port = candidate.port();

        const auto sent = paced (rate, seconds, [&] (int i)
        {
            receipts.sentAt[(size_t) i % receipts.sentAt.size()] = nowNs();
            sendTo (senderFd, port, datagrams[(size_t) i].getData(), datagrams[(size_t) i].getSize());
        });

        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        ::close (senderFd);

        Result result;
        const auto n = receipts.count.load();
        result.stats = summarise (std::vector<double> (receipts.delays.begin(), receipts.delays.begin() + n), sent);

        if (n > 1)
            result.cpuNsPerMessage = (double) (receipts.lastCpuNs.load() - receipts.firstCpuNs.load()) / (double) (n - 1);

        return result;
    }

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
    struct ProgramWiring : OSCLogFeed::Listener
    {
        ProgramWiring()
        {
            devices.addOutput ("A");
            devices.setRecordsBlocks (false);
            devices.setBlockListener ([this] (const juce::String&, const juce::MidiBuffer&) { ++blocks; });
            outputs = std::make_unique<MidiDeviceManager> (devices.share());
            translator = std::make_unique<OSCTranslator> (*outputs);
            outputs->setMidiOutputEnabled ("A", true);

            socket.bindToPort (0, "127.0.0.1");
            receiver.addListener (translator.get());
            receiver.getLogFeed().addListener (this);
            receiver.connectToSocket (socket);
        }

        ~ProgramWiring()
        {
            receiver.disconnect();
            receiver.getLogFeed().removeListener (this);
            receiver.removeListener (translator.get());
        }

        void oscMessageArrived (const juce::OSCMessage& m) override   { log.addOSCMessage (m, 0); ++logged; }
        void oscBundleArrived (const juce::OSCBundle& b) override     { log.addOSCBundle (b, 0); ++logged; }
        void invalidDatagramArrived (int numBytes) override           { log.invalidDatagramArrived (numBytes); }

        InMemoryMidiDeviceSystem devices;
        std::unique_ptr<MidiDeviceManager> outputs;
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

namespace
{
    /** The real program's idle CPU and its message thread's time per message, from
        bench/program-cpu.sh in a namespace of its own; "n/a" lines if it cannot run.
    */
    juce::StringArray measureTheProgram()
    {
        juce::StringArray figures;
       #if defined (TESSALINE_PROGRAM)
        const juce::File source (TESSALINE_SOURCE_DIR);
        juce::ChildProcess process;

        if (process.start (juce::StringArray { source.getChildFile ("tests/netns/run-in-netns.sh").getFullPathName(),
                                               source.getChildFile ("bench/program-cpu.sh").getFullPathName(),
                                               TESSALINE_PROGRAM, TESSALINE_CLOSE_WINDOW, TESSALINE_OSC_FLOOD,
                                               TESSALINE_BARE_WINDOW }))
        {
            const auto output = juce::StringArray::fromLines (process.readAllProcessOutput());

            for (const auto& line : output)
                if (line.startsWith ("idle ") || line.startsWith ("wake-ups per second")
                     || line.startsWith ("log cpu per message us:") || line.startsWith ("message thread at"))
                    figures.add (line);

            if (! figures.joinIntoString ("\n").contains ("log cpu per message us:"))
                for (const auto& line : output)
                    std::printf ("  program-cpu.sh: %s\n", line.toRawUTF8());
        }
       #endif
        return figures;
    }

    /** The Windows program's start and hide under Wine beside a bare framework window,
        from bench/wine-start.sh, when scripts/build-windows.sh has built both.
    */
    juce::StringArray measureUnderWine()
    {
        juce::StringArray figures;
       #if defined (TESSALINE_WINDOWS_BUILD)
        const juce::File source (TESSALINE_SOURCE_DIR), windowsBuild (TESSALINE_WINDOWS_BUILD);
        const auto program = windowsBuild.getChildFile ("Tessaline_artefacts/Release/Tessaline.exe");
        const auto bare = windowsBuild.getChildFile ("bench/tessaline_bare_window.exe");

        if (! program.existsAsFile() || ! bare.existsAsFile())
        {
            figures.add ("wine: n/a (scripts/build-windows.sh --target all builds the program and the bare window)");
            return figures;
        }

        juce::ChildProcess process;

        if (process.start (juce::StringArray { source.getChildFile ("tests/netns/run-in-netns.sh").getFullPathName(),
                                               source.getChildFile ("bench/wine-start.sh").getFullPathName(),
                                               program.getFullPathName(), bare.getFullPathName(), TESSALINE_CLOSE_WINDOW }))
            for (const auto& line : juce::StringArray::fromLines (process.readAllProcessOutput()))
                if (line.startsWith ("wine "))
                    figures.add (line);
       #endif
        return figures;
    }

    juce::String figure (const juce::StringArray& lines, const char* label)
    {
        for (const auto& line : lines)
            if (line.startsWith (label))
                return line.fromFirstOccurrenceOf (":", false, false).trim();

        return "n/a";
    }
}

void runAll()
{
    const double seconds = 3.0;
    std::printf ("one-way delay from one paced sender (36-byte /zqv/midi/cc) to: a plain socket read (floor), liblo's\n"
                 "server thread, juce::OSCReceiver, and ours (receiver + translator + MIDI block sent); CPU is the\n"
                 "receiving thread's time per message\n");

    Floor floor, floorFrom { true };
    Liblo liblo;
    JuceReceiver framework;
    LivePath ours;
    const std::vector<Candidate*> candidates { &floor, &liblo, &framework, &ours };

    for (auto* c : candidates)
        measure (*c, 1000, 0.5);   // warm-up: first wake-ups and page faults are not the figure

    // Rounds in turn, so that whatever else the machine does falls on every candidate
    // alike; each figure is the median of the rounds.
    constexpr int rounds = 4;
    std::map<Candidate*, std::map<int, std::vector<Result>>> results;

    // Each round starts with another candidate, so none always runs right after another.
    for (int round = 0; round < rounds; ++round)
        for (const auto rate : { 1000, 20000 })
            for (size_t i = 0; i < candidates.size(); ++i)
            {
                auto* c = candidates[(i + (size_t) round) % candidates.size()];
                results[c][rate].push_back (measure (*c, rate, seconds));
            }

    const auto median = [] (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values[values.size() / 2];
    };

    std::map<Candidate*, std::map<int, Result>> typical;

    for (const auto rate : { 1000, 20000 })
    {
        for (auto* c : candidates)
        {
            const auto& all = results[c][rate];
            const auto of = [&] (auto field) { std::vector<double> v; for (const auto& r : all) v.push_back (field (r)); return median (v); };

            Result r;
            r.stats.medianUs = of ([] (const Result& x) { return x.stats.medianUs; });
            r.stats.p99Us = of ([] (const Result& x) { return x.stats.p99Us; });
            r.stats.maxUs = of ([] (const Result& x) { return x.stats.maxUs; });
            r.cpuNsPerMessage = of ([] (const Result& x) { return x.cpuNsPerMessage; });
            int lost = 0, sent = 0;

            for (const auto& x : all)
            {
                lost += x.stats.sent - x.stats.received;
                sent += x.stats.sent;
            }

            typical[c][rate] = r;
            std::printf ("%-6s %6d msg/s: median %7.1f us  p99 %7.1f us  max %8.1f us  cpu %5.0f ns/msg  lost %5d of %6d\n",
                         c->name(), rate, r.stats.medianUs, r.stats.p99Us, r.stats.maxUs, r.cpuNsPerMessage, lost, sent);
        }
    }

    // The receiving thread's CPU per message from 20,000 to 120,000 msg/s, against
    // liblo's and the floor's: the median of three rounds taken in turn.
    std::printf ("receiving thread's cpu per message (ns), median of 3 one-second rounds:\n%-10s", "msg/s");
    const std::vector<Candidate*> cpuCandidates { &floor, &floorFrom, &liblo, &ours };
    const int cpuRates[] { 20000, 40000, 60000, 80000, 100000, 120000 };

    for (const auto rate : cpuRates)
        std::printf ("%9d", rate);

    std::map<Candidate*, std::map<int, double>> cpuAtRate;

    for (const auto rate : cpuRates)
    {
        std::map<Candidate*, std::vector<double>> perRound;

        for (int round = 0; round < 3; ++round)
            for (size_t i = 0; i < cpuCandidates.size(); ++i)
            {
                auto* c = cpuCandidates[(i + (size_t) round) % cpuCandidates.size()];
                perRound[c].push_back (measure (*c, rate, 1.0).cpuNsPerMessage);
            }

        for (auto* c : cpuCandidates)
            cpuAtRate[c][rate] = median (perRound[c]);
    }

    for (auto* c : cpuCandidates)
    {
        std::printf ("\n%-10s", c->name());

        for (const auto rate : cpuRates)
            std::printf ("%9.0f", cpuAtRate[c][rate]);
    }

    std::printf ("\n%-10s", "ours/liblo");

    for (const auto rate : cpuRates)
        std::printf ("%9.2f", cpuAtRate[&liblo][rate] > 0 ? cpuAtRate[&ours][rate] / cpuAtRate[&liblo][rate] : 0.0);

    // What reading the sender costs a read: the same loop with recvfrom against recv.
    std::printf ("\n%-10s", "from/recv");

    for (const auto rate : cpuRates)
        std::printf ("%9.2f", cpuAtRate[&floor][rate] > 0 ? cpuAtRate[&floorFrom][rate] / cpuAtRate[&floor][rate] : 0.0);

    std::printf ("\n");

    // The highest rate at which every message arrives, socket included, stepping up
    // all candidates together.
    std::map<Candidate*, int> lossFree;
    std::vector<Candidate*> stillLossFree = candidates;

    for (const auto rate : { 10000, 20000, 40000, 60000, 80000, 100000, 120000, 160000 })
    {
        for (auto* c : std::vector<Candidate*> (stillLossFree))
        {
            const auto r = measure (*c, rate, 1.0);

            if (r.lossFree())
            {
                lossFree[c] = rate;
            }
            else
            {
                std::printf ("step-up %-6s: lost %d of %d at %d msg/s\n", c->name(), r.stats.sent - r.stats.received,
                             r.stats.sent, rate);
                stillLossFree.erase (std::find (stillLossFree.begin(), stillLossFree.end(), c));
            }
        }
    }

    for (auto* c : candidates)
        std::printf ("loss-free %-6s: %d msg/s%s\n", c->name(), lossFree[c],
                     std::find (stillLossFree.begin(), stillLossFree.end(), c) != stillLossFree.end() ? " (the highest rate tried)" : "");

    std::printf ("ours: receive buffer granted %d bytes (asked for %d)\n", ours.receiver.getReceiveBufferBytes(),
                 DatagramReading::wantedReceiveBufferBytes);

    floodRun();

    const auto program = measureTheProgram();

    for (const auto& line : program)
        if (line.startsWith ("message thread at") || (line.startsWith ("idle ") && line.contains (" thread ")))
            std::printf ("program: %s\n", line.toRawUTF8());

    const auto ratio = [] (double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf ("cpu per message vs liblo: %.2f\n", ratio (typical[&ours][20000].cpuNsPerMessage, typical[&liblo][20000].cpuNsPerMessage));
    std::printf ("loss-free rate vs liblo: %.2f\n", ratio (lossFree[&ours], lossFree[&liblo]));
    std::printf ("idle cpu percent: %s\n", figure (program, "idle cpu percent:").toRawUTF8());

    for (const auto* state : { "hidden", "shown", "bare window" })
    {
        std::printf ("idle cpu percent %s: %s\n", state, figure (program, (juce::String ("idle cpu percent ") + state + ":").toRawUTF8()).toRawUTF8());
        std::printf ("wake-ups per second %s: %s\n", state, figure (program, (juce::String ("wake-ups per second ") + state + ":").toRawUTF8()).toRawUTF8());
    }
    std::printf ("log cpu per message us: %s\n", figure (program, "log cpu per message us:").toRawUTF8());

    for (const auto& line : measureUnderWine())
        std::printf ("%s\n", line.toRawUTF8());
    std::printf ("live-path p99 ratio: %.2f\n", ratio (typical[&ours][1000].stats.p99Us, typical[&floor][1000].stats.p99Us));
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
