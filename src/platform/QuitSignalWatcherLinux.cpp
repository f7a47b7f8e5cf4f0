/*
 * The signal handler writes a byte into a pipe, and the event loop's callback on the other end
 * empties the pipe and asks for the quit on the message thread. The constructor opens the pipe and
 * registers the callback before it installs the handler, so a signal finds both in place. The
 * destructor goes the other way: signals first, pipe last.
 */
#include "platform/QuitSignalWatcher.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

namespace
{
    constexpr int quitSignals[] { SIGTERM, SIGINT, SIGHUP };

    // Written by the handler, which may do nothing but async-signal-safe calls.
    volatile std::sig_atomic_t signalPipeWriteEnd = -1;
    std::atomic<bool> quitSignalArrived { false };   // lock-free, so safe in the handler
    static_assert (std::atomic<bool>::is_always_lock_free);
    // Filled by the constructor in the order of quitSignals, so the destructor can restore by
    // index.
    struct sigaction previousActions[std::size (quitSignals)];
    bool quitSignalsIgnored = false;   // message thread only

    void onQuitSignal (int)
    {
        // write() may change errno, and the interrupted code may be about to read its own.
        const auto savedErrno = errno;
        quitSignalArrived = true;
        const char byte = 1;
        // A full pipe already holds a request: losing this byte loses nothing.
        [[maybe_unused]] const auto written = ::write (signalPipeWriteEnd, &byte, 1);
        errno = savedErrno;
    }
}

QuitSignalWatcher::QuitSignalWatcher (std::function<void()> callback)
    : onQuitRequested (std::move (callback))
{
    int ends[2];

    // Non-blocking, so the handler cannot hang on a full pipe and the reading loop ends at an
    // empty one. On failure wakeFd stays -1 and the signals keep their earlier handling.
    if (::pipe2 (ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    wakeFd = ends[0];
    signalPipeWriteEnd = ends[1];

    juce::LinuxEventLoop::registerFdCallback (wakeFd, [this] (int fd)
    {
        char bytes[64];

        while (::read (fd, bytes, sizeof (bytes)) > 0)
        {
        }

        if (onQuitRequested)
            onQuitRequested();
    });

    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;

    for (size_t i = 0; i < std::size (quitSignals); ++i)
        sigaction (quitSignals[i], &action, &previousActions[i]);
}

QuitSignalWatcher::~QuitSignalWatcher()
{
    if (wakeFd < 0)
        return;

    if (! quitSignalsIgnored)
        for (size_t i = 0; i < std::size (quitSignals); ++i)
            sigaction (quitSignals[i], &previousActions[i], nullptr);

    juce::LinuxEventLoop::unregisterFdCallback (wakeFd);
    ::close (signalPipeWriteEnd);
    signalPipeWriteEnd = -1;
    ::close (wakeFd);
}

bool QuitSignalWatcher::hasQuitSignalArrived() noexcept
{
    return quitSignalArrived;
}

void QuitSignalWatcher::ignoreQuitSignalsFromNowOn()
{
    quitSignalsIgnored = true;

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset (&ignore.sa_mask);

    for (auto signal : quitSignals)
        sigaction (signal, &ignore, nullptr);
}
