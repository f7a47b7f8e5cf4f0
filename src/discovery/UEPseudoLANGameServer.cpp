#include "discovery/UEPseudoLANGameServer.h"

#include "network/IPv4Interfaces.h"

UEPseudoLANGameServer::UEPseudoLANGameServer()
    : juce::Thread ("Discovery_listen")
{
    socketBound = socket.bindToPort (listenPort);
}

UEPseudoLANGameServer::~UEPseudoLANGameServer()
{
    // Closing the socket first makes the loop's next wait fail, so it goes to its
    // interruptible sleep, which the stop then ends at once.
    socket.shutdown();
    stopThread (2000);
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

    if (startThread (juce::Thread::Priority::low))
        return true;

    return startThread (juce::Thread::Priority::normal);
}

void UEPseudoLANGameServer::run()
{
    // One byte more than a query may have: Windows fails the read of a longer datagram,
    // while Linux truncates it, so a 1024-byte read is what tells the two apart here.
    juce::uint8 buffer[1024];

    while (! threadShouldExit())
    {
        if (socket.waitUntilReady (true, 200) != 1)
        {
            wait (1000);
            continue;
        }

        juce::String sender;
        int senderPort = 0;
        const auto numRead = juce::jmax (0, socket.read (buffer, (int) sizeof (buffer), false, sender, senderPort));
        SessionNonce clientNonce;

        if (isSessionQuery (buffer, numRead, clientNonce)
             && answerLimiter.allow (juce::IPAddress (sender), juce::Time::getMillisecondCounter()))
            answer (clientNonce);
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
        socket.write (entry.broadcast.toString(), listenPort, response.getData(), response.getSize());
    }
}
