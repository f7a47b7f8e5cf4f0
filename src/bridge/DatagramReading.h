#pragma once

#include "network/SocketWaiter.h"

/** What the OSC receiver asks of its socket, below the framework: a large receive buffer,
    so a stall of the receiving thread (a page fault, a busy machine) overflows nothing,
    and reads that cost one system call a datagram, at any rate, while a quiet socket
    costs nothing until a datagram or a request to stop arrives.

    On Linux the read blocks; interrupt() shuts the socket's reading down, which ends a
    read under way (or the next one) at once. On Windows reads never block, and a wait
    for the next datagram follows only when none is queued.
*/
namespace DatagramReading
{
    /** The receive buffer asked for. The system may cap it (on Linux at
        net.core.rmem_max); prepare() reads back what it granted.
    */
    constexpr int wantedReceiveBufferBytes = 4 * 1024 * 1024;

    /** Sets the socket's receive buffer, and the blocking mode receive() needs; returns
        the receive buffer size the system reports afterwards, or -1 if it cannot be read.
    */
    int prepare (int socketHandle);

    enum class Outcome { datagram, nothingYet, closed };

    /** Copies up to maxBytes of the next datagram, and its sender's IPv4 address (0 when
        it came from elsewhere), waiting for one when none is queued (on Windows with the
        waiter, on Linux in the read itself).
        nothingYet: the wait ended (a datagram may now be there, or the waiter was woken),
        or an error about an earlier send came instead of a datagram; closed: the socket
        cannot be read any more.
    */
    Outcome receive (int socketHandle, SocketWaiter& waiter, char* buffer, int maxBytes, int& bytesReceived,
                     juce::uint32& senderAddress);

    /** For the thread that asks the reading thread to stop: ends its read or wait under
        way, or the next one. The socket is read no more after this (on Linux its
        reading is shut down; a read then gives an empty datagram at once).
    */
    void interrupt (int socketHandle, SocketWaiter& waiter);
}
