#pragma once

#include "network/SocketWaiter.h"

/** What the OSC receiver asks of its socket, below the framework: a large receive buffer,
    so a stall of the receiving thread (a page fault, a busy machine) overflows nothing,
    and reads that never block, each followed by a wait for the next datagram only when
    none is queued, so a flood costs one system call a datagram and a quiet socket
    costs nothing until a datagram or a request to stop arrives.
*/
namespace DatagramReading
{
    /** The receive buffer asked for. The system may cap it (on Linux at
        net.core.rmem_max); prepare() reads back what it granted.
    */
    constexpr int wantedReceiveBufferBytes = 4 * 1024 * 1024;

    /** Sets the socket's receive buffer and, where a read cannot ask for it by itself
        (Windows), non-blocking mode; returns the receive buffer size the system reports
        afterwards, or -1 if it cannot be read.
    */
    int prepare (int socketHandle);

    enum class Outcome { datagram, nothingYet, closed };

    /** Copies up to maxBytes of the next datagram, or, when none is queued, waits with
        the waiter until one is or the waiter is woken.
        nothingYet: the wait ended (a datagram may now be there, or the waiter was woken),
        or an error about an earlier send came instead of a datagram; closed: the socket
        cannot be read any more.
    */
    Outcome receive (int socketHandle, SocketWaiter& waiter, char* buffer, int maxBytes, int& bytesReceived);
}
