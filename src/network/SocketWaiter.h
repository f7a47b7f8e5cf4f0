#pragma once

#include <juce_core/juce_core.h>

/** Lets one thread sleep until a socket has something to read or another thread wakes
    it, with no time-out: a thread serving a quiet socket costs nothing while it waits,
    and still stops at once when asked.

    A wake is kept until a wait takes it, so one that comes between a thread's last look
    at its exit flag and its next wait is not lost.
*/
class SocketWaiter
{
public:
    SocketWaiter();
    ~SocketWaiter();

    enum class Result
    {
        readable,   ///< a read will not block (it may still find only an error to report)
        woken,      ///< wake() was called
        failed      ///< the socket cannot be waited on (closed, not a socket)
    };

    /** Blocks until the socket can be read or wake() is called. On Windows this puts the
        socket in non-blocking mode for as long as it lives.
    */
    Result waitForReadable (int socketHandle);

    /** Ends the current wait, or the next one if none is under way. Any thread. */
    void wake();

    /** Forgets a wake no wait has taken and the socket waited on before: for a thread
        that starts to wait anew, perhaps on another socket.
    */
    void reset();

private:
    struct Native;
    std::unique_ptr<Native> native;

    JUCE_DECLARE_NON_COPYABLE (SocketWaiter)
};
