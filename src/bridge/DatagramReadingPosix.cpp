#include "bridge/DatagramReading.h"

#include <cerrno>
#include <sys/socket.h>

int DatagramReading::prepare (int socketHandle)
{
    const int wanted = wantedReceiveBufferBytes;
    setsockopt (socketHandle, SOL_SOCKET, SO_RCVBUF, &wanted, sizeof (wanted));

    int granted = 0;
    socklen_t length = sizeof (granted);
    return getsockopt (socketHandle, SOL_SOCKET, SO_RCVBUF, &granted, &length) == 0 ? granted : -1;
}

DatagramReading::Outcome DatagramReading::receive (int socketHandle, SocketWaiter& waiter, char* buffer, int maxBytes, int& bytesReceived)
{
    const auto result = ::recv (socketHandle, buffer, (size_t) maxBytes, MSG_DONTWAIT);

    if (result >= 0)
    {
        bytesReceived = (int) result;
        return Outcome::datagram;
    }

    bytesReceived = 0;

    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return waiter.waitForReadable (socketHandle) == SocketWaiter::Result::failed ? Outcome::closed
                                                                                    : Outcome::nothingYet;

    // ECONNREFUSED: an ICMP error about something sent earlier from this socket.
    if (errno == EINTR || errno == ECONNREFUSED)
        return Outcome::nothingYet;

    return Outcome::closed;
}
