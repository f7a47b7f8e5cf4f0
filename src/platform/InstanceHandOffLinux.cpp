#include "platform/InstanceHandOff.h"

#include "common/Constants.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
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

    /** The running copy's one-byte answer to a later start. */
    constexpr char answerHeard = '1', answerEnding = '0';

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

    /** A folder where no other user can put or replace a file: this user's, writable by
        nobody else (its own primary group aside, as with a umask of 002, where that
        group is the user alone).
    */
    bool isPrivateFolder (const juce::File& folder)
    {
        struct stat info {};

        if (::stat (folder.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != ::getuid())
            return false;

        if ((info.st_mode & S_IWOTH) != 0)
            return false;

        return (info.st_mode & S_IWGRP) == 0 || info.st_gid == ::getgid();
    }

    /** Opens the lock file without following a link and without blocking on whatever
        sits at its name; -1 unless it is an ordinary file of this user.
    */
    int openLockFile (const juce::File& file, bool create)
    {
        const int fd = ::open (file.getFullPathName().toRawUTF8(),
                               O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0), 0600);

        if (fd < 0)
            return -1;

        struct stat info {};

        if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode) || info.st_uid != ::getuid())
        {
            ::close (fd);
            return -1;
        }

        return fd;
    }

    bool peerIsThisUser (int fd)
    {
        ucred peer {};
        socklen_t size = sizeof (peer);
        return ::getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
    }

    juce::uint32 deadlineAfter (int timeoutMs)
    {
        return juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
    }

    int millisecondsLeft (juce::uint32 deadline)
    {
        const auto now = juce::Time::getMillisecondCounter();
        return now >= deadline ? 0 : (int) (deadline - now);
    }

    /** Whether the other end of the connection has closed (not only ended its writing). */
    bool hasHungUp (int fd)
    {
        pollfd pfd { fd, 0, 0 };
        return ::poll (&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR)) != 0;
    }

    /** Waits until fd is ready for the events or the deadline passes. */
    bool waitUntilReady (int fd, short events, juce::uint32 deadline)
    {
        for (;;)
        {
            pollfd pfd { fd, events, 0 };
            const auto ready = ::poll (&pfd, 1, millisecondsLeft (deadline));

            if (ready > 0)
                return true;

            if (ready == 0 || errno != EINTR)
                return false;
        }
    }
}

struct InstanceHandOff::Pimpl : private juce::Thread
{
    explicit Pimpl (juce::Array<juce::File> candidateFoldersToUse)
        : juce::Thread ("Instance hand-over"),
          candidateFolders (std::move (candidateFoldersToUse))
    {
    }

    ~Pimpl() override
    {
        if (isThreadRunning())
        {
            signalThreadShouldExit();
            const char wake = 0;
            [[maybe_unused]] const auto written = ::write (wakeWrite, &wake, 1);
            stopThread (-1);
        }

        if (listenFd >= 0)
            ::unlink (address.sun_path);

        closeIfOpen (listenFd);
        closeIfOpen (wakeRead);
        closeIfOpen (wakeWrite);
        closeIfOpen (lockFd);
    }

    Claim claim (AnotherStart callback)
    {
        for (int i = 0; i < candidateFolders.size(); ++i)
        {
            const auto result = claimIn (candidateFolders[i]);

            if (result == Claim::first)
            {
                // A copy that started while an earlier folder could not hold a claim (a
                // runtime folder made only later, by the first tool that needed it)
                // holds its claim further down the list: that copy is the one running.
                for (int later = i + 1; later < candidateFolders.size(); ++later)
                {
                    if (isHeldIn (candidateFolders[later]))
                    {
                        closeIfOpen (lockFd);
                        useFolder (candidateFolders[later]);
                        holderFound = readHolderMark();
                        return Claim::taken;
                    }
                }

                onAnotherStart = std::move (callback);
                listen();
            }

            if (result != Claim::unavailable)
                return result;
        }

        return Claim::unavailable;
    }

    HandOver handOver (const juce::String& commandLine, int timeoutMs)
    {
        const auto deadline = deadlineAfter (timeoutMs);

        for (;;)
        {
            // Non-blocking: a copy that is stopped never accepts, and once its queue is
            // full a blocking connect would wait for it without end.
            const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);

            if (fd < 0)
                return HandOver::noAnswer;

            if (::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0)
            {
                // The socket's folder is this user's alone; this is the second lock on the door.
                if (! peerIsThisUser (fd))
                {
                    ::close (fd);
                    return HandOver::noAnswer;
                }

                const auto result = say (fd, commandLine, deadline);
                ::close (fd);

                // A holder that ended with this connection still in its queue never read
                // it: the connection was reset, or closed, without an answer.
                if (result != HandOver::ending && isReleased())
                    return HandOver::ending;

                return result;
            }

            ::close (fd);

            // The holder may have ended since this start's claim: its socket went with it.
            if (isReleased())
                return HandOver::ending;

            // The holder may be starting too (its socket not yet there), or its queue of
            // later starts may be full for a moment.
            if (millisecondsLeft (deadline) == 0)
                return HandOver::noAnswer;

            juce::Thread::sleep (20);
        }
    }

    bool waitForRelease (int timeoutMs)
    {
        const auto deadline = deadlineAfter (timeoutMs);

        for (;;)
        {
            // The holder waited for is gone when the claim is free, and also when another
            // copy, started meanwhile, has taken the claim (it marked the lock file anew).
            // The mark compared is the one read when the claim was found taken: the next
            // copy may have taken the claim before this wait began.
            if (isReleased() || readHolderMark() != holderFound)
                return true;

            if (millisecondsLeft (deadline) == 0)
                return false;

            juce::Thread::sleep (20);
        }
    }

    /** Whether nobody holds the claim now (taking it for a moment to find out). */
    bool isReleased() const
    {
        int fd = openLockFile (lockFile, false);

        if (fd < 0)
            return true;

        const auto released = ::flock (fd, LOCK_EX | LOCK_NB) == 0;
        closeIfOpen (fd);
        return released;
    }

    void stopHearing()
    {
        hearing = false;
    }

private:
    bool useFolder (const juce::File& folder)
    {
        lockFile = folder.getChildFile (applicationName + ".lock");
        return fillAddress (folder.getChildFile (applicationName + ".socket"), address);
    }

    /** Each holder writes a mark of its own into the lock file (its process and a random
        number: a new copy may get the old one's process number), so a start waiting for
        one holder's end can tell when another copy has taken the claim.
    */
    void markAsHolder()
    {
        const auto mark = juce::String (::getpid()) + " " + juce::String::toHexString (juce::Random().nextInt64());

        if (::ftruncate (lockFd, 0) == 0)
            [[maybe_unused]] const auto written = ::pwrite (lockFd, mark.toRawUTF8(), mark.getNumBytesAsUTF8(), 0);
    }

    std::string readHolderMark() const
    {
        const int fd = openLockFile (lockFile, false);

        if (fd < 0)
            return {};

        char buffer[64];
        const auto got = ::pread (fd, buffer, sizeof (buffer), 0);
        ::close (fd);
        return got > 0 ? std::string (buffer, (size_t) got) : std::string();
    }

    /** Whether a copy holds the claim in this folder now (one this start could meet). */
    bool isHeldIn (const juce::File& folder) const
    {
        sockaddr_un unused {};

        if (! fillAddress (folder.getChildFile (applicationName + ".socket"), unused) || ! isPrivateFolder (folder))
            return false;

        int fd = openLockFile (folder.getChildFile (applicationName + ".lock"), false);

        if (fd < 0)
            return false;

        const auto held = ::flock (fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        closeIfOpen (fd);
        return held;
    }

    Claim claimIn (const juce::File& folder)
    {
        if (! useFolder (folder) || ! folder.createDirectory() || ! isPrivateFolder (folder))
            return Claim::unavailable;

        lockFd = openLockFile (lockFile, true);

        if (lockFd < 0)
            return Claim::unavailable;

        // flock's lock belongs to the open file, which the system closes when the process
        // ends, killed or not.
        if (::flock (lockFd, LOCK_EX | LOCK_NB) != 0)
        {
            const auto error = errno;
            closeIfOpen (lockFd);

            if (error != EWOULDBLOCK)
                return Claim::unavailable;

            holderFound = readHolderMark();
            return Claim::taken;
        }

        markAsHolder();
        return Claim::first;
    }

    void listen()
    {
        // What a killed holder left at the socket's name is never listened on again.
        ::unlink (address.sun_path);
        listenFd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int wake[2];

        if (listenFd < 0
            || ::bind (listenFd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0
            || ::chmod (address.sun_path, 0600) != 0
            || ::listen (listenFd, 8) != 0
            || ::pipe2 (wake, O_CLOEXEC) != 0)
        {
            // Still the only copy: later starts find the claim taken and nobody to tell.
            closeIfOpen (listenFd);
            return;
        }

        wakeRead = wake[0];
        wakeWrite = wake[1];
        startThread();
    }

    /** The later start's side of one connection: the command line, then the answer. */
    static HandOver say (int fd, const juce::String& commandLine, juce::uint32 deadline)
    {
        const auto text = commandLine.toStdString().substr (0, maxMessageSize);

        for (size_t sent = 0; sent < text.size();)
        {
            if (! waitUntilReady (fd, POLLOUT, deadline))
                return HandOver::noAnswer;

            const auto written = ::send (fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);

            if (written < 0 && (errno == ECONNRESET || errno == EPIPE))
                return HandOver::ending;

            if (written < 0 && errno != EAGAIN && errno != EINTR)
                return HandOver::noAnswer;

            sent += (size_t) juce::jmax ((ssize_t) 0, written);
        }

        ::shutdown (fd, SHUT_WR);

        if (! waitUntilReady (fd, POLLIN, deadline))
            return HandOver::noAnswer;

        char answer = 0;
        const auto got = ::recv (fd, &answer, 1, 0);

        if (got == 1)
            return answer == answerEnding ? HandOver::ending : HandOver::heard;

        // Reset: the holder closed its listening socket with this connection still in its
        // queue, which it does only as it ends (a stopped copy keeps it). By now the next
        // copy may hold the claim, so the claim alone would not tell.
        if (got < 0 && errno == ECONNRESET)
            return HandOver::ending;

        // Closed without an answer: a copy of an earlier version, which answers nothing.
        return got == 0 ? HandOver::heard : HandOver::noAnswer;
    }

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

    /** Reads one later start's command line and answers it; only a process of this user
        is heard.
    */
    void hear (int fd)
    {
        if (! peerIsThisUser (fd))
            return;

        std::string text;
        char buffer[512];
        const auto deadline = deadlineAfter (readTimeoutMs);

        while (text.size() < maxMessageSize && waitUntilReady (fd, POLLIN, deadline))
        {
            const auto got = ::read (fd, buffer, std::min (sizeof (buffer), maxMessageSize - text.size()));

            if (got <= 0)
                break;

            text.append (buffer, (size_t) got);
        }

        // A later start that gave up waiting (this copy was stopped, say) has closed its
        // end and told its user that nobody answered: what it asked is not done.
        if (hasHungUp (fd))
            return;

        const auto answer = deliver (fd, decodeCommandLine (text.data(), text.size())) ? answerHeard : answerEnding;
        [[maybe_unused]] const auto sent = ::send (fd, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }

    /** Hands the command line to the message thread and waits until it has been taken
        there, or until this copy has begun to quit (then the message loop may never take
        it, and the later start is told so).
    */
    bool deliver (int fd, const juce::String& commandLine)
    {
        enum { waiting, deciding, taken, refused };

        struct Delivery
        {
            std::atomic<int> state { waiting };
            juce::WaitableEvent decided;
        };

        if (! hearing)
            return false;

        auto delivery = std::make_shared<Delivery>();

        // fd stays open until this returns, and this returns only once the message thread
        // has decided or never will.
        const auto posted = juce::MessageManager::callAsync ([delivery, callback = onAnotherStart, commandLine, fd]
        {
            int expected = waiting;

            if (delivery->state.compare_exchange_strong (expected, deciding))
                delivery->state = (! hasHungUp (fd) && (! callback || callback (commandLine))) ? taken : refused;

            delivery->decided.signal();
        });

        if (! posted)
            return false;

        while (delivery->state.load() <= deciding && ! delivery->decided.wait (20))
        {
            if (! hearing || threadShouldExit())
            {
                int expected = waiting;
                delivery->state.compare_exchange_strong (expected, refused);
            }
        }

        return delivery->state.load() == taken;
    }

    const juce::Array<juce::File> candidateFolders;
    juce::File lockFile;
    std::string holderFound;
    sockaddr_un address {};
    int lockFd = -1, listenFd = -1, wakeRead = -1, wakeWrite = -1;
    AnotherStart onAnotherStart;
    std::atomic<bool> hearing { true };

    JUCE_DECLARE_NON_COPYABLE (Pimpl)
};

InstanceHandOff::Start InstanceHandOff::answerStart (const juce::File& settingsFolder, const juce::String& commandLine,
                                                     bool asksToQuit, AnotherStart onAnotherStart)
{
    using Outcome = Answer::Outcome;
    using Failure = Answer::Failure;
    Start start;

    // Tried again only after the copy that held the claim has ended, or another start has
    // taken its place: starts made together during a quit each meet the one that runs
    // next, and a quit meets it too. Each round ends one copy, so a few rounds.
    for (int round = 0; round < 8; ++round)
    {
        // Chosen again each round: the runtime folder may have appeared meanwhile.
        start.claim = std::make_unique<InstanceHandOff> (chooseFolders (settingsFolder));
        const auto claim = start.claim->claim (onAnotherStart);

        if (claim != Claim::taken)
        {
            if (! asksToQuit)
                return start;   // runs

            // Asked to quit with no other copy running: there is nothing to do, and a
            // start made meanwhile is told to wait for this one's end, not heard by it.
            start.claim->stopHearing();

            // Where no folder can hold the claim, copies cannot find each other: one may
            // be running, and saying that none does would be a guess.
            start.answer = claim == Claim::unavailable ? Answer { Outcome::failed, Failure::cannotTell }
                                                       : Answer { Outcome::handedOver, Failure::none };
            return start;
        }

        const auto handedOver = start.claim->handOver (commandLine, handOverTimeoutMs);

        if (handedOver == HandOver::noAnswer)
        {
            start.answer = { Outcome::failed, Failure::noAnswer };
            return start;
        }

        if (handedOver == HandOver::heard && ! asksToQuit)
        {
            start.answer = { Outcome::handedOver, Failure::none };
            return start;
        }

        // The running copy quits (asked by this start or before it): it is waited for.
        // Then the claim is tried again: free, this start runs (or, asked to quit, finds
        // nothing running); taken by a start made meanwhile, that copy is the one handed
        // over to.
        if (! start.claim->waitForRelease (endTimeoutMs))
        {
            start.answer = { Outcome::failed, Failure::stillRunning };
            return start;
        }
    }

    start.answer = { Outcome::failed, Failure::keptStarting };
    return start;
}

juce::Array<juce::File> InstanceHandOff::chooseFolders (const juce::File& fallback)
{
    juce::Array<juce::File> folders;
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});

    if (juce::File::isAbsolutePath (runtime) && juce::File (runtime).isDirectory())
        folders.add (juce::File (runtime));

    folders.add (fallback);
    return folders;
}

InstanceHandOff::InstanceHandOff (juce::Array<juce::File> candidateFolders)
    : pimpl (std::make_unique<Pimpl> (std::move (candidateFolders)))
{
}

InstanceHandOff::~InstanceHandOff() = default;

InstanceHandOff::Claim InstanceHandOff::claim (AnotherStart onAnotherStart)
{
    return pimpl->claim (std::move (onAnotherStart));
}

InstanceHandOff::HandOver InstanceHandOff::handOver (const juce::String& commandLine, int timeoutMs)
{
    return pimpl->handOver (commandLine, timeoutMs);
}

bool InstanceHandOff::waitForRelease (int timeoutMs)
{
    return pimpl->waitForRelease (timeoutMs);
}

void InstanceHandOff::stopHearing()
{
    pimpl->stopHearing();
}
