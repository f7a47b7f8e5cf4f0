#pragma once

/** What the OSC receiver asks of its socket, below the framework: a large receive buffer,
    so a stall of the receiving thread (a page fault, a busy machine) overflows nothing,
    and blocking reads that give up after a while, so each datagram costs one system call
    and the thread still notices when it is asked to stop.
*/
namespace DatagramReading
{
    /** The receive buffer asked for. The system may cap it (on Linux at
        net.core.rmem_max); prepare() reads back what it granted.
    */
    constexpr int wantedReceiveBufferBytes = 4 * 1024 * 1024;

    /** How long one read waits before it returns to let the thread look around. */
    constexpr int readTimeoutMs = 100;

    /** Sets the socket's receive buffer and read time-out; returns the receive buffer
        size the system reports afterwards, or -1 if it cannot be read.
    */
    int prepare (int socketHandle);

    enum class Outcome { datagram, nothingYet, closed };

    /** Waits for one datagram (at most readTimeoutMs) and copies up to maxBytes of it.
        nothingYet: the time ran out, or a signal or an error about an earlier send
        interrupted the wait; closed: the socket cannot be read any more.
    */
    Outcome receive (int socketHandle, char* buffer, int maxBytes, int& bytesReceived);
}
