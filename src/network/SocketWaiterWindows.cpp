#include "network/SocketWaiter.h"

#include <winsock2.h>

// The socket signals an event of its own when a datagram is there (WSAEventSelect);
// the wait takes that event and the wake event together.
struct SocketWaiter::Native
{
    Native()
        : socketEvent (WSACreateEvent()),
          wakeEvent (CreateEventW (nullptr, FALSE, FALSE, nullptr))   // auto-reset: a wait takes it
    {
    }

    ~Native()
    {
        if (socketEvent != WSA_INVALID_EVENT)
            WSACloseEvent (socketEvent);

        if (wakeEvent != nullptr)
            CloseHandle (wakeEvent);
    }

    WSAEVENT socketEvent;
    HANDLE wakeEvent;
    SOCKET selectedSocket = INVALID_SOCKET;
};

SocketWaiter::SocketWaiter() : native (std::make_unique<Native>()) {}
SocketWaiter::~SocketWaiter() = default;

SocketWaiter::Result SocketWaiter::waitForReadable (int socketHandle)
{
    const auto socket = (SOCKET) socketHandle;

    if (socketHandle < 0 || native->socketEvent == WSA_INVALID_EVENT || native->wakeEvent == nullptr)
        return Result::failed;

    if (socket != native->selectedSocket)
    {
        if (WSAEventSelect (socket, native->socketEvent, FD_READ) != 0)
            return Result::failed;

        native->selectedSocket = socket;
    }

    HANDLE events[] = { native->wakeEvent, native->socketEvent };
    const auto which = WaitForMultipleObjects (2, events, FALSE, INFINITE);

    if (which == WAIT_OBJECT_0)
        return Result::woken;

    if (which != WAIT_OBJECT_0 + 1)
        return Result::failed;

    // Resets the socket's event; the next read records FD_READ again if more is queued.
    WSANETWORKEVENTS happened {};

    if (WSAEnumNetworkEvents (socket, native->socketEvent, &happened) != 0)
        return Result::failed;

    return Result::readable;
}

void SocketWaiter::wake()
{
    SetEvent (native->wakeEvent);
}

void SocketWaiter::reset()
{
    ResetEvent (native->wakeEvent);
    WSAResetEvent (native->socketEvent);
    native->selectedSocket = INVALID_SOCKET;
}
