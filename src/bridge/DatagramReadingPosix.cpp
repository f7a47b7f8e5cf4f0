#include "bridge/DatagramReading.h"

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

int DatagramReading::prepare (int socketHandle)
{
    const int wanted = wantedReceiveBufferBytes;
    setsockopt (socketHandle, SOL_SOCKET, SO_RCVBUF, &wanted, sizeof (wanted));

    // receive() waits in the read itself.
    const auto flags = ::fcntl (socketHandle, F_GETFL);

    if (flags != -1 && (flags & O_NONBLOCK) != 0)
        ::fcntl (socketHandle, F_SETFL, flags & ~O_NONBLOCK);

    int granted = 0;
    socklen_t length = sizeof (granted);
    return getsockopt (socketHandle, SOL_SOCKET, SO_RCVBUF, &granted, &length) == 0 ? granted : -1;
}

DatagramReading::Outcome DatagramReading::receive (int socketHandle, SocketWaiter&, char* buffer, int maxBytes, int& bytesReceived,
                                                   juce::uint32& senderAddress)
{
    // One system call a datagram: a read that waits when none is queued, where a read
    // that never blocks needs a wait and a second read for each datagram that finds the
    // queue empty. The sender comes with it.
    sockaddr_in from {};
    socklen_t fromLength = sizeof (from);
    const auto result = ::recvfrom (socketHandle, buffer, (size_t) maxBytes, 0, reinterpret_cast<sockaddr*> (&from), &fromLength);

    if (result >= 0)
    {
        bytesReceived = (int) result;
        senderAddress = fromLength >= (socklen_t) sizeof (from) && from.sin_family == AF_INET ? ntohl (from.sin_addr.s_addr) : 0;
        return Outcome::datagram;
    }

    bytesReceived = 0;
    senderAddress = 0;

    // ECONNREFUSED: an ICMP error about something sent earlier from this socket.
    if (errno == EINTR || errno == ECONNREFUSED)
        return Outcome::nothingYet;

    return Outcome::closed;
}

void DatagramReading::interrupt (int socketHandle, SocketWaiter&)
{
    // A read under way returns at once, and so does every later one.
    ::shutdown (socketHandle, SHUT_RD);
}
