#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <fstream>
#include <functional>
#include <memory>

#if JUCE_LINUX
 #include <fcntl.h>
 #include <netinet/in.h>
 #include <sched.h>
 #include <sys/socket.h>
 #include <unistd.h>
#endif

/** Skips the test unless it runs inside the namespace made by run-in-netns.sh: these
    tests make the program broadcast, which must never reach the host's networks.
*/
#define TESSALINE_REQUIRE_TEST_NETNS() \
    if (juce::SystemStats::getEnvironmentVariable ("TESSALINE_IN_TEST_NETNS", {}) != "1") \
        GTEST_SKIP() << "needs its own network namespace: run through tests/netns/run-in-netns.sh"

namespace testsupport
{
    /** Runs `ip` with the arguments inside the test's namespace; true on success. */
    inline bool runIp (const juce::StringArray& arguments)
    {
        juce::ChildProcess process;
        juce::StringArray command { "ip" };
        command.addArray (arguments);
        return process.start (command) && process.waitForProcessToFinish (5000) && process.getExitCode() == 0;
    }

   #if JUCE_LINUX
    /** The inode of the IPv4 UDP socket bound to this port in this network namespace, 0
        when there is none: a port bound again gets a new socket, so a new inode.
    */
    inline juce::String udpSocketInode (int port)
    {
        const auto portSuffix = ":" + juce::String::toHexString (port).paddedLeft ('0', 4).toUpperCase();
        // The system reports a size of 0 for it, so it is read line by line to the end.
        std::ifstream table ("/proc/self/net/udp");
        std::string line;
        std::getline (table, line);   // the heading

        // sl, local address, remote address, state, queues, timer, retransmits, uid, timeout, inode
        while (std::getline (table, line))
        {
            auto fields = juce::StringArray::fromTokens (juce::String (line), true);
            fields.removeEmptyStrings();

            if (fields.size() >= 10 && fields[1].endsWith (portSuffix))
                return fields[9];
        }

        return "0";
    }

    /** Holds a UDP port on every address without address reuse, as another program
        would: every later bind of the port fails while it lives.
    */
    struct PortHolder
    {
        explicit PortHolder (int port)
        {
            handle = ::socket (AF_INET, SOCK_DGRAM, 0);
            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_port = htons ((uint16_t) port);
            address.sin_addr.s_addr = htonl (INADDR_ANY);
            held = handle >= 0 && ::bind (handle, (sockaddr*) &address, sizeof (address)) == 0;
        }

        ~PortHolder()   { release(); }

        void release()
        {
            if (handle >= 0)
                ::close (handle);

            handle = -1;
        }

        int handle = -1;
        bool held = false;
    };

    /** Makes an object whose sockets belong to the LAN peer's namespace, on the far side
        of the veth pair (run-in-netns.sh names it in $TESSALINE_PEER_NETNS): the calling
        thread enters that namespace while the object is built, then comes back. Null
        if the namespace cannot be entered.
    */
    template <typename Object, typename... Args>
    std::unique_ptr<Object> makeOnTheFarSide (Args&&... args)
    {
        const auto name = juce::SystemStats::getEnvironmentVariable ("TESSALINE_PEER_NETNS", {});

        if (name.isEmpty())
            return {};

        const int peer = ::open (("/run/netns/" + name).toRawUTF8(), O_RDONLY | O_CLOEXEC);
        const int own = ::open ("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        std::unique_ptr<Object> object;

        if (peer >= 0 && own >= 0 && ::setns (peer, CLONE_NEWNET) == 0)
        {
            object = std::make_unique<Object> (std::forward<Args> (args)...);

            // Staying on the far side would move every later socket of this thread there.
            if (::setns (own, CLONE_NEWNET) != 0)
                std::abort();
        }

        if (peer >= 0) ::close (peer);
        if (own >= 0)  ::close (own);
        return object;
    }
   #endif
}
