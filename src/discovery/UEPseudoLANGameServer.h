#pragma once

#include "common/Constants.h"
#include "common/MessageThreadHandOff.h"
#include "discovery/SearchAnswerLimiter.h"
#include "discovery/SessionPackets.h"
#include "network/SocketWaiter.h"

#include <atomic>

/** Answers the headset's LAN session searches on UDP port 14001.

    A low-priority thread, "Discovery_listen", sleeps until a datagram arrives (nothing
    wakes it while the LAN is quiet) and answers at once; for every search query
    it broadcasts one answer per local IPv4 address (IPv4Interfaces: interfaces that are
    up, 127.0.0.1 excepted) to that address's subnet-directed broadcast address on port
    14001, each naming that address and the advertised port. How often one sender, and
    all senders together, are answered is bounded (SearchAnswerLimiter).

    The message thread constructs it (which binds the port but starts nothing), sets
    the advertised port, starts and stops it, and destroys it.
*/
class UEPseudoLANGameServer : public juce::Thread
{
public:
    UEPseudoLANGameServer();
    ~UEPseudoLANGameServer() override;

    /** The port written into the next answers. */
    void setAdvertisedPort (int port);

    /** true: binds port 14001 if that failed before, then starts the thread; false if the
        port is still not bound or the thread could not start (or already runs).
        false: stops the thread, waiting at most 2000 ms; returns whether it stopped.
    */
    bool setRunning (bool shouldRun);

    bool isSocketBound() const noexcept    { return socketBound; }

    /** Has the address of each searcher that was answered handed, on the message thread,
        to this function. Call it on the message thread while the thread is stopped; a
        server without one hands nothing over (and may then be made and destroyed on any
        thread).
    */
    void setOnSearchAnswered (std::function<void (const juce::IPAddress& searcher)> handler);

    void run() override;

private:
    void answer (const SessionNonce& clientNonce);

    juce::DatagramSocket socket { true };
    SocketWaiter waiter;
    SocketWaiter::WakeOnExitSignal wakeOnStop { *this, waiter };
    SearchAnswerLimiter answerLimiter;
    const juce::Uuid sessionUuid;
    const int listenPort = discoveryPort;
    std::atomic<int> advertisedPort { defaultOscPort };
    std::atomic<bool> socketBound { false };
    std::function<void (const juce::IPAddress&)> onSearchAnswered;
    std::atomic<bool> reportsSearches { false };
    // At most forty answers a second (SearchAnswerLimiter): a few wait at a time.
    MessageThreadHandOff<juce::IPAddress> answered { 16, [this] (juce::IPAddress& searcher)
    {
        if (onSearchAnswered)
            onSearchAnswered (searcher);
    } };

    JUCE_DECLARE_NON_COPYABLE (UEPseudoLANGameServer)
};
