#include "bridge/DatagramReading.h"

#include <winsock2.h>

int DatagramReading::prepare (int socketHandle)
{
    const auto handle = (SOCKET) socketHandle;
    const int wanted = wantedReceiveBufferBytes;
    setsockopt (handle, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*> (&wanted), sizeof (wanted));

    // The waiter's WSAEventSelect would make it so too, but only from the first wait on.
    u_long nonBlocking = 1;
    ioctlsocket (handle, FIONBIO, &nonBlocking);

    int granted = 0;
    int length = sizeof (granted);
    return getsockopt (handle, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*> (&granted), &length) == 0 ? granted : -1;
}

DatagramReading::Outcome DatagramReading::receive (int socketHandle, SocketWaiter& waiter, char* buffer, int maxBytes, int& bytesReceived,
                                                   juce::uint32& senderAddress)
{
    sockaddr_in from {};
    int fromLength = sizeof (from);
    const auto result = ::recvfrom ((SOCKET) socketHandle, buffer, maxBytes, 0, reinterpret_cast<sockaddr*> (&from), &fromLength);
    const auto sender = [&] { return fromLength >= (int) sizeof (from) && from.sin_family == AF_INET ? ntohl (from.sin_addr.s_addr) : 0u; };

    if (result != SOCKET_ERROR)
    {
        bytesReceived = result;
        senderAddress = sender();
        return Outcome::datagram;
    }

    bytesReceived = 0;
    senderAddress = 0;
    const auto error = WSAGetLastError();

    // WSAEMSGSIZE: a datagram longer than the buffer, whose start was copied.
    if (error == WSAEMSGSIZE)
    {
        bytesReceived = maxBytes;
        senderAddress = sender();
        return Outcome::datagram;
    }

    if (error == WSAEWOULDBLOCK)
        return waiter.waitForReadable (socketHandle) == SocketWaiter::Result::failed ? Outcome::closed
                                                                                    : Outcome::nothingYet;

    // WSAECONNRESET: an ICMP "port unreachable" about something sent earlier from this
    // socket.
    if (error == WSAEINTR || error == WSAECONNRESET)
        return Outcome::nothingYet;

    return Outcome::closed;
}

void DatagramReading::interrupt (int, SocketWaiter& waiter)
{
    waiter.wake();
}
