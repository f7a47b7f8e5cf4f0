#include "discovery/UEPseudoLANGameServer.h"

#include "network/IPv4Interfaces.h"

UEPseudoLANGameServer::UEPseudoLANGameServer()
    : juce::Thread ("Discovery_listen")
{
    socketBound = socket.bindToPort (listenPort);
}

UEPseudoLANGameServer::~UEPseudoLANGameServer()
{
    // The request to stop wakes the thread's wait (wakeOnStop); the socket closes once
    // nothing waits on it.
    stopThread (2000);
    socket.shutdown();
}

void UEPseudoLANGameServer::setAdvertisedPort (int port)
{
    advertisedPort = port;
}

bool UEPseudoLANGameServer::setRunning (bool shouldRun)
{
    if (! shouldRun)
        return stopThread (2000);

    if (! socketBound)
        socketBound = socket.bindToPort (listenPort);

    if (! socketBound)
        return false;

    waiter.reset();

    if (startThread (juce::Thread::Priority::low))
        return true;

    return startThread (juce::Thread::Priority::normal);
}

void UEPseudoLANGameServer::setOnSearchAnswered (std::function<void (const juce::IPAddress&)> handler)
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (! isThreadRunning());
    onSearchAnswered = std::move (handler);
    reportsSearches = onSearchAnswered != nullptr;
}

void UEPseudoLANGameServer::run()
{
    // One byte more than a query may have: Windows fails the read of a longer datagram,
    // while Linux truncates it, so a 1024-byte read is what tells the two apart here.
    juce::uint8 buffer[1024];

    while (! threadShouldExit())
    {
        const auto waited = waiter.waitForReadable (socket.getRawSocketHandle());

        if (waited == SocketWaiter::Result::failed)
        {
            // Not expected of a bound socket; a pause keeps a lasting fault from spinning.
            wait (1000);
            continue;
        }

        if (waited == SocketWaiter::Result::woken)
            continue;

        juce::String sender;
        int senderPort = 0;
        const auto numRead = juce::jmax (0, socket.read (buffer, (int) sizeof (buffer), false, sender, senderPort));
        SessionNonce clientNonce;

        const juce::IPAddress searcher (sender);

        if (isSessionQuery (buffer, numRead, clientNonce) && answerLimiter.allow (searcher, juce::Time::getMillisecondCounter()))
        {
            answer (clientNonce);

            if (reportsSearches)
                answered.push (juce::IPAddress (searcher));
        }
    }
}

void UEPseudoLANGameServer::answer (const SessionNonce& clientNonce)
{
    for (const auto& entry : IPv4Interfaces::findAll())
    {
        // A /31 or /32 link has no subnet to broadcast to.
        if (entry.broadcast.isNull())
            continue;

        const auto response = buildSessionResponse (sessionUuid, entry.address, advertisedPort.load(), clientNonce);

        // Cut short, it would be a malformed answer; none is better (a computer's name
        // never comes near the limit).
        if (response.hasOverflowed())
            continue;

        socket.write (entry.broadcast.toString(), listenPort, response.getData(), response.getSize());
    }
}
