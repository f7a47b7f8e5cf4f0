#include "bridge/DatagramReading.h"

#include <winsock2.h>

int DatagramReading::prepare (int socketHandle)
{
    const auto handle = (SOCKET) socketHandle;
    const int wanted = wantedReceiveBufferBytes;
    setsockopt (handle, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*> (&wanted), sizeof (wanted));

    const DWORD timeout = readTimeoutMs;
    setsockopt (handle, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*> (&timeout), sizeof (timeout));

    int granted = 0;
    int length = sizeof (granted);
    return getsockopt (handle, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*> (&granted), &length) == 0 ? granted : -1;
}

DatagramReading::Outcome DatagramReading::receive (int socketHandle, char* buffer, int maxBytes, int& bytesReceived)
{
    const auto result = ::recv ((SOCKET) socketHandle, buffer, maxBytes, 0);

    if (result != SOCKET_ERROR)
    {
        bytesReceived = result;
        return Outcome::datagram;
    }

    bytesReceived = 0;
    const auto error = WSAGetLastError();

    // WSAECONNRESET: an ICMP "port unreachable" about something sent earlier from this
    // socket; WSAEMSGSIZE: a datagram longer than the buffer, whose start was copied.
    if (error == WSAEMSGSIZE)
    {
        bytesReceived = maxBytes;
        return Outcome::datagram;
    }

    if (error == WSAETIMEDOUT || error == WSAEINTR || error == WSAECONNRESET)
        return Outcome::nothingYet;

    return Outcome::closed;
}
