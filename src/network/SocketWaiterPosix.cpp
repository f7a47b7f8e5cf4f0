#include "network/SocketWaiter.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// A wake is a byte in a pipe that the wait polls beside the socket.
struct SocketWaiter::Native
{
    Native()
    {
        if (::pipe2 (fds, O_NONBLOCK | O_CLOEXEC) != 0)
            fds[0] = fds[1] = -1;
    }

    ~Native()
    {
        for (auto fd : fds)
            if (fd >= 0)
                ::close (fd);
    }

    void drain() const
    {
        char bytes[64];

        while (::read (fds[0], bytes, sizeof (bytes)) > 0) {}
    }

    int fds[2];
};

SocketWaiter::SocketWaiter() : native (std::make_unique<Native>()) {}
SocketWaiter::~SocketWaiter() = default;

SocketWaiter::Result SocketWaiter::waitForReadable (int socketHandle)
{
    if (socketHandle < 0 || native->fds[0] < 0)
        return Result::failed;

    for (;;)
    {
        pollfd polled[2] = { { native->fds[0], POLLIN, 0 }, { socketHandle, POLLIN, 0 } };

        if (::poll (polled, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;

            return Result::failed;
        }

        if ((polled[0].revents & POLLIN) != 0)
        {
            native->drain();
            return Result::woken;
        }

        if ((polled[1].revents & POLLNVAL) != 0)
            return Result::failed;

        // POLLERR (an ICMP error about an earlier send) and POLLHUP (a shut-down socket)
        // are for the read to report.
        if (polled[1].revents != 0)
            return Result::readable;
    }
}

void SocketWaiter::wake()
{
    const char byte = 1;

    // A full pipe already wakes the wait.
    [[maybe_unused]] const auto written = ::write (native->fds[1], &byte, 1);
}

void SocketWaiter::reset()
{
    native->drain();
}
