#include "bridge/DatagramReading.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/time.h>

int DatagramReading::prepare (int socketHandle)
{
    const int wanted = wantedReceiveBufferBytes;
    setsockopt (socketHandle, SOL_SOCKET, SO_RCVBUF, &wanted, sizeof (wanted));

    timeval timeout {};
    timeout.tv_usec = readTimeoutMs * 1000;
    setsockopt (socketHandle, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof (timeout));

    int granted = 0;
    socklen_t length = sizeof (granted);
    return getsockopt (socketHandle, SOL_SOCKET, SO_RCVBUF, &granted, &length) == 0 ? granted : -1;
}

DatagramReading::Outcome DatagramReading::receive (int socketHandle, char* buffer, int maxBytes, int& bytesReceived)
{
    const auto result = ::recv (socketHandle, buffer, (size_t) maxBytes, 0);

    if (result >= 0)
    {
        bytesReceived = (int) result;
        return Outcome::datagram;
    }

    bytesReceived = 0;

    // ECONNREFUSED: an ICMP error about something sent earlier from this socket.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNREFUSED)
        return Outcome::nothingYet;

    return Outcome::closed;
}
