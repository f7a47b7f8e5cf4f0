/*
 * Lets one running copy per folder hold a claim and receive the command lines of later starts. The
 * claim is a lock on a file; its holder listens on a Unix socket beside that file, and a thread of
 * its own accepts connections and passes each text to the callback. A start that finds the claim
 * taken can use handOver to connect to that socket and send its command line. Holding the lock is
 * what entitles a copy to replace or remove the socket's name, so it is taken before the socket is
 * made and released last.
 */
#include "app/InstanceHandOff.h"

#include "common/Constants.h"
#include "common/StrictUtf8.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
    /** The most a later start may say: a command line, never more. */
    constexpr size_t maxMessageSize = 4096;

    /** How long a connected later start has to say it. */
    constexpr int readTimeoutMs = 1000;

    // Returns false when the path and its closing zero do not fit: with Linux's 108-byte sun_path,
    // 107 bytes pass and 108 are refused. The zero comes from the memset, as the copy leaves it
    // out.
    bool fillAddress (const juce::File& socketFile, sockaddr_un& address)
    {
        const auto path = socketFile.getFullPathName().toStdString();
        std::memset (&address, 0, sizeof (address));
        address.sun_family = AF_UNIX;

        if (path.size() >= sizeof (address.sun_path))
            return false;

        std::memcpy (address.sun_path, path.c_str(), path.size());
        return true;
    }

    void closeIfOpen (int& fd)
    {
        if (fd >= 0)
            ::close (fd);

        fd = -1;
    }
}

struct InstanceHandOff::Pimpl : private juce::Thread
{
    explicit Pimpl (juce::File folderToUse)
        : juce::Thread ("Instance hand-over"),
          lockFile (folderToUse.getChildFile (applicationName + ".lock")),
          socketFile (folderToUse.getChildFile (applicationName + ".socket"))
    {
    }

    ~Pimpl() override
    {
        // The exit flag is set before the byte is written, so the thread finds it on waking from
        // its endless poll. The wait has no time limit, because the descriptors below must not be
        // closed under a running thread.
        if (isThreadRunning())
        {
            signalThreadShouldExit();
            const char wake = 0;
            [[maybe_unused]] const auto written = ::write (wakeWrite, &wake, 1);
            stopThread (-1);
        }

        // A copy that found the claim taken has no listening socket and so leaves the holder's
        // name alone. The name goes while the lock is still held; later, it could already belong
        // to a new holder.
        if (listenFd >= 0)
            ::unlink (address.sun_path);

        closeIfOpen (listenFd);
        closeIfOpen (wakeRead);
        closeIfOpen (wakeWrite);
        closeIfOpen (lockFd);
    }

    Claim claim (AnotherStart callback)
    {
        if (! fillAddress (socketFile, address) || ! lockFile.getParentDirectory().createDirectory())
            return Claim::unavailable;

        lockFd = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);

        if (lockFd < 0)
            return Claim::unavailable;

        // flock's lock belongs to the open file, which the system closes when the process
        // ends, killed or not.
        if (::flock (lockFd, LOCK_EX | LOCK_NB) != 0)
        {
            // Saved first, since close may overwrite errno. EWOULDBLOCK means the lock is held
            // elsewhere; other errors tell nothing about a holder.
            const auto error = errno;
            closeIfOpen (lockFd);
            return error == EWOULDBLOCK ? Claim::taken : Claim::unavailable;
        }

        // What a killed holder left at the socket's name is never listened on again.
        ::unlink (address.sun_path);
        listenFd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int wake[2];

        // The pipe comes last, so a failure at any step leaves just the listening socket to close.
        if (listenFd < 0
            || ::bind (listenFd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0
            || ::chmod (address.sun_path, 0600) != 0
            || ::listen (listenFd, 8) != 0
            || ::pipe2 (wake, O_CLOEXEC) != 0)
        {
            // Still the only copy: later starts find the claim taken and nobody to tell.
            closeIfOpen (listenFd);
            return Claim::first;
        }

        // Everything the thread reads is set before it starts. The callback runs on that thread,
        // not on the caller's.
        wakeRead = wake[0];
        wakeWrite = wake[1];
        onAnotherStart = std::move (callback);
        startThread();
        return Claim::first;
    }

    // Tries again about every 20 ms until a connection succeeds or the time is up. The deadline is
    // checked after an attempt, so a timeout of 0 still gets one. True means the system took all
    // the bytes, not that the holder has read them.
    bool handOver (const juce::String& commandLine, int timeoutMs)
    {
        if (! fillAddress (socketFile, address))
            return false;

        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        for (;;)
        {
            const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

            if (fd < 0)
                return false;

            if (::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0)
            {
                // Sending gets the full timeout again, whatever connecting used up: 1500 ms
                // becomes 1 s and 500000 microseconds.
                const timeval sendTimeout { timeoutMs / 1000, (timeoutMs % 1000) * 1000 };
                ::setsockopt (fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof (sendTimeout));
                const auto text = commandLine.toStdString().substr (0, maxMessageSize);
                const auto sent = ::send (fd, text.data(), text.size(), MSG_NOSIGNAL);
                ::close (fd);
                return sent == (ssize_t) text.size();
            }

            ::close (fd);

            // The holder may be starting too, its socket not yet there.
            if (juce::Time::getMillisecondCounter() >= deadline)
                return false;

            juce::Thread::sleep (20);
        }
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            pollfd fds[] { { listenFd, POLLIN, 0 }, { wakeRead, POLLIN, 0 } };

            if (::poll (fds, 2, -1) < 0)
            {
                if (errno == EINTR)
                    continue;

                return;
            }

            if (threadShouldExit() || (fds[1].revents & POLLIN) != 0)
                return;

            const int fd = ::accept4 (listenFd, nullptr, nullptr, SOCK_CLOEXEC);

            if (fd >= 0)
            {
                hear (fd);
                ::close (fd);
            }
        }
    }

    /** Reads one later start's command line; only a process of this user is heard. */
    void hear (int fd)
    {
        ucred peer {};
        socklen_t size = sizeof (peer);

        if (::getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid())
            return;

        std::string text;
        char buffer[512];
        // One deadline covers the whole message, so a client that sends a byte at a time cannot
        // stretch it. Whatever ends the loop, the text read so far is passed on, even if empty.
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) readTimeoutMs;

        while (text.size() < maxMessageSize)
        {
            const auto now = juce::Time::getMillisecondCounter();

            if (now >= deadline)
                break;

            pollfd pfd { fd, POLLIN, 0 };

            if (::poll (&pfd, 1, (int) (deadline - now)) <= 0)
                break;

            // Asks for no more than is left: after 4000 bytes, at most 96.
            const auto got = ::read (fd, buffer, std::min (sizeof (buffer), maxMessageSize - text.size()));

            if (got <= 0)
                break;

            text.append (buffer, (size_t) got);
        }

        // Any client of this user may connect and send any bytes; the framework's String
        // trusts its UTF-8 and is corrupted by malformed text, so it is decoded strictly.
        if (onAnotherStart)
            onAnotherStart (decodeUtf8Safely (text.data(), text.size()));
    }

    const juce::File lockFile, socketFile;
    sockaddr_un address {};
    int lockFd = -1, listenFd = -1, wakeRead = -1, wakeWrite = -1;
    AnotherStart onAnotherStart;

    JUCE_DECLARE_NON_COPYABLE (Pimpl)
};

bool InstanceHandOff::frameworkHandsOver()
{
    return false;
}

juce::File InstanceHandOff::chooseFolder (const juce::File& fallback)
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});

    // A relative path or a folder that does not exist gives the fallback.
    if (juce::File::isAbsolutePath (runtime) && juce::File (runtime).isDirectory())
        return juce::File (runtime);

    return fallback;
}

InstanceHandOff::InstanceHandOff (juce::File folder)  : pimpl (std::make_unique<Pimpl> (std::move (folder))) {}
InstanceHandOff::~InstanceHandOff() = default;

InstanceHandOff::Claim InstanceHandOff::claim (AnotherStart onAnotherStart)
{
    return pimpl->claim (std::move (onAnotherStart));
}

bool InstanceHandOff::handOver (const juce::String& commandLine, int timeoutMs)
{
    return pimpl->handOver (commandLine, timeoutMs);
}
