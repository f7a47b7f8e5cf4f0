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

    /** Wakes a waiter whenever its thread is asked to stop (stopThread and
        signalThreadShouldExit call the thread's listeners), for as long as it lives.
        Declared after the waiter, in the thread's class.
    */
    class WakeOnExitSignal : private juce::Thread::Listener
    {
    public:
        WakeOnExitSignal (juce::Thread& threadToFollow, SocketWaiter& waiterToWake)
            : thread (threadToFollow), waiter (waiterToWake)
        {
            thread.addListener (this);
        }

        ~WakeOnExitSignal() override    { thread.removeListener (this); }

    private:
        void exitSignalSent() override  { waiter.wake(); }

        juce::Thread& thread;
        SocketWaiter& waiter;

        JUCE_DECLARE_NON_COPYABLE (WakeOnExitSignal)
    };

private:
    struct Native;
    std::unique_ptr<Native> native;

    JUCE_DECLARE_NON_COPYABLE (SocketWaiter)
};
