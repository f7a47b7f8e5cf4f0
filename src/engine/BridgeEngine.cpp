#include "engine/BridgeEngine.h"

#include "common/Constants.h"
#include "common/PortText.h"
#include "network/ComputerName.h"
#include "network/IPv4Interfaces.h"
#include "network/WifiNetwork.h"
#include "settings/SettingsFileCheck.h"

BridgeEngine::BridgeEngine (const juce::PropertiesFile& settings, Options options)
    : midiDevices (std::move (options.midiDevices))
{
    state.hotspotBackend = options.hotspotBackend;

    // The port the last run listened on, unless what is stored is no port.
    state.requestedPort = storedPortText (settings.getValue (SettingsKeys::portNumber), juce::String (defaultOscPort)).getIntValue();

    // The MIDI outputs the last run had open; a stored value is parsed only if it passes
    // the same check as the settings file.
    const auto savedState = settings.getValue (SettingsKeys::midiDeviceSettings, {});

    if (SettingsFileCheck::isSafeValue (savedState.toRawUTF8(), savedState.getNumBytesAsUTF8()))
        if (const auto stored = juce::parseXML (savedState))
            midiDevices.initialiseFromXml (*stored);

    // On a first start the program's own port is switched on, so a DAW finds it without
    // the user doing anything; after that it is remembered like any output. Until a
    // start has had a choice to remember (none without the ALSA sequencer) nothing is
    // stored, and an empty value, as earlier versions stored then, is no choice either.
    if (settings.getValue (SettingsKeys::midiDeviceSettings).isEmpty())
    {
        const auto own = midiDevices.getOwnOutputName();

        if (own.isNotEmpty())
            midiDevices.setMidiOutputEnabled (own, true);
    }

    oscReceiver.addListener (&oscTranslator);
    oscReceiver.getLogFeed().setArrivalWatcher ([this] (const juce::IPAddress& sender, bool isOSC) { datagramArrived (sender, isOSC); });
    discoveryServer.setOnSearchAnswered ([this] (const juce::IPAddress& searcher) { searchAnswered (searcher); });

    if (options.checkFirewall)
    {
        firewallCheck = std::make_unique<FirewallCheck> ([this] (const BridgeState::FirewallFindings& findings)
        {
            if (! (findings == state.firewall))
            {
                state.firewall = findings;
                publish ([] (Listener& l) { l.connectionChanged(); });
            }
        });
    }
}

BridgeEngine::~BridgeEngine()
{
    stop();
    cancelPendingUpdate();
    oscReceiver.removeListener (&oscTranslator);
}

void BridgeEngine::start()
{
    JUCE_ASSERT_MESSAGE_THREAD
    midiDevices.startWatchingDevices();
    connectOSCReceiver (state.requestedPort);
    startTimer (5000);
}

void BridgeEngine::stop()
{
    JUCE_ASSERT_MESSAGE_THREAD
    // The receiver's thread calls into the translator and the listeners: stopped first.
    oscReceiver.disconnect();
    stopTimer();
    listeners.clear();

    // Nothing arrives any more that could end a note playing now.
    midiDevices.releaseHeldNotes();
}

void BridgeEngine::writeSettings (SettingsFile& settings) const
{
    JUCE_ASSERT_MESSAGE_THREAD
    settings.setValue (SettingsKeys::portNumber, state.getPortText());

    if (const auto outputs = midiDevices.createStateXml())
        settings.setValue (SettingsKeys::midiDeviceSettings, outputs.get());
}

void BridgeEngine::publish (const std::function<void (Listener&)>& call)
{
    // What the snapshot reads from its parts, read once for each change told.
    state.discoveryBound = discoveryServer.isSocketBound();
    state.computerName = getComputerName();
    callListeners (call);
}

void BridgeEngine::callListeners (const std::function<void (Listener&)>& call)
{
    for (auto* listener : juce::Array<Listener*> (listeners))
        if (listeners.contains (listener))
            call (*listener);
}

//==============================================================================
juce::String BridgeEngine::findLocalAddressesText()
{
    return IPv4Interfaces::toAddressesText (IPv4Interfaces::findAll());
}

bool BridgeEngine::bindReceiver (int port)
{
    // A socket of our own, so the port the system picked can be read back, and without
    // address reuse, so a second program on the same port makes this bind fail
    // instead of silently sharing the port.
    auto socket = std::make_unique<juce::DatagramSocket> (false);
    socket->setEnablePortReuse (false);

    if (! socket->bindToPort (port))
        return false;

    receiverSocket = std::move (socket);

    if (oscReceiver.connectToSocket (*receiverSocket))
        return true;

    receiverSocket.reset();
    return false;
}

void BridgeEngine::connectOSCReceiver (int port)
{
    JUCE_ASSERT_MESSAGE_THREAD
    oscReceiver.disconnect();
    // The note-offs of notes playing now would arrive on the old port, if at all.
    midiDevices.releaseHeldNotes();
    receiverSocket.reset();
    state.listeningPort = -1;

    discoveryServer.setRunning (false);
    state.requestedPort = port;
    const auto addresses = findLocalAddressesText();

    // Another network: what arrived on the last one says nothing of this one's firewall.
    if (addresses != state.localAddressesText)
        state.messagesFromTheNetwork = false;

    state.localAddressesText = addresses;

    if (port >= 1 && port <= 65535)
    {
        if (bindReceiver (port))
        {
            receiverConnected (port);
        }
        else
        {
            for (int attempt = 0; attempt < 3; ++attempt)
            {
                if (bindReceiver (0))
                {
                    if (const auto bound = receiverSocket->getBoundPort(); bound > 0)
                        receiverConnected (bound);

                    break;
                }
            }
        }
    }

    publish ([] (Listener& l) { l.connectionChanged(); });

    // The network to join may have changed with the addresses or the port; the firewall's
    // notes stay as they are until the new answer comes.
    requestNetworkSnapshot();

    if (firewallCheck != nullptr && state.isListening())
        firewallCheck->start (juce::File::getSpecialLocation (juce::File::currentExecutableFile));
}

void BridgeEngine::receiverConnected (int port)
{
    state.listeningPort = port;
    discoveryServer.setAdvertisedPort (port);
    discoveryServer.setRunning (true);
}

void BridgeEngine::checkLocalAddresses()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (findLocalAddressesText() != state.localAddressesText)
        connectOSCReceiver (state.listeningPort != -1 ? state.listeningPort : state.requestedPort);
    else if (state.listeningPort != -1 && ! discoveryServer.isSocketBound() && discoveryServer.setRunning (true))
        publish ([] (Listener& l) { l.connectionChanged(); });   // another program let go of the discovery port
}

void BridgeEngine::timerCallback()
{
    checkLocalAddresses();
}

//==============================================================================
void BridgeEngine::datagramArrived (const juce::IPAddress& sender, bool isOSC)
{
    const auto now = juce::jmax ((juce::uint32) 1, juce::Time::getMillisecondCounter());

    // What the translator sent since the last look came with this datagram or the ones
    // just before it.
    if (const auto translated = oscTranslator.getNumTranslated(); translated != numTranslatedSeen)
    {
        numTranslatedSeen = translated;
        state.lastMidiMs = now;
    }

    // A sender whose datagrams are all malformed is not a headset.
    if (isOSC)
    {
        ++state.numMessages;
        state.lastMessageMs = now;
        state.lastMessageTime = juce::Time::getCurrentTime();
        state.lastSender = sender;
        noteSender (sender, now);

        if (! state.messagesFromTheNetwork && isFromTheNetwork (sender))
        {
            state.messagesFromTheNetwork = true;
            publish ([] (Listener& l) { l.connectionChanged(); });
        }
    }

    triggerAsyncUpdate();
}

void BridgeEngine::noteSender (const juce::IPAddress& sender, juce::uint32 nowMs)
{
    auto& senders = state.senders;

    if (const auto known = senders.find (sender); known != senders.end())
    {
        known->second = nowMs;
        return;
    }

    // Full (a flood of forged addresses): those silent for a while make room, looked for
    // at most once a second, so the table costs no more than its size.
    if ((int) senders.size() >= BridgeState::maxSenders && ! BridgeState::isWithin (lastSenderPurgeMs, nowMs, 1000))
    {
        lastSenderPurgeMs = nowMs;

        for (auto it = senders.begin(); it != senders.end();)
            it = BridgeState::isWithin (it->second, nowMs, BridgeState::sendingWindowMs) ? std::next (it) : senders.erase (it);
    }

    if ((int) senders.size() >= BridgeState::maxSenders)
        return;

    senders.emplace (sender, nowMs);
    callListeners ([&sender] (Listener& l) { l.senderAppeared (sender); });
}

bool BridgeEngine::isFromTheNetwork (const juce::IPAddress& sender) const
{
    if (sender.isNull() || sender.address[0] == 127)
        return false;

    return ! juce::StringArray::fromLines (state.localAddressesText).contains (sender.toString());
}

void BridgeEngine::searchAnswered (const juce::IPAddress& searcher)
{
    state.lastSearcher = searcher;
    state.lastSearchMs = juce::jmax ((juce::uint32) 1, juce::Time::getMillisecondCounter());
    triggerAsyncUpdate();
}

int BridgeEngine::releaseHeldNotes()
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto released = midiDevices.releaseHeldNotes();
    triggerAsyncUpdate();   // the outputs' lights show what was sent
    return released;
}

juce::StringArray BridgeEngine::sendTestNote()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto names = midiDevices.sendTestNote();
    triggerAsyncUpdate();
    return names;
}

void BridgeEngine::handleAsyncUpdate()
{
    callListeners ([] (Listener& l) { l.trafficChanged(); });
}

//==============================================================================
void BridgeEngine::requestNetworkSnapshot()
{
    if (state.hotspotActivity != HotspotActivity::switching)
        state.hotspotActivity = HotspotActivity::reading;

    snapshotWorker.request<NetworkSnapshot> ([backend = state.hotspotBackend] { return readNetworkSnapshot (backend); },
                                             [this] (const NetworkSnapshot& snapshot)
    {
        state.hotspotOn = snapshot.hotspotOn;
        state.networkName = snapshot.networkName;
        state.networkPassword = snapshot.networkPassword;

        if (state.hotspotActivity == HotspotActivity::reading)
            state.hotspotActivity = HotspotActivity::idle;

        publish ([] (Listener& l) { l.networkChanged(); });
    });

    publish ([] (Listener& l) { l.networkChanged(); });
}

void BridgeEngine::setHotspot (bool shouldBeOn)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (state.hotspotActivity == HotspotActivity::switching)
        return;

    state.hotspotActivity = HotspotActivity::switching;
    publish ([] (Listener& l) { l.networkChanged(); });

    switchWorker.request<HotspotRefusal> ([backend = state.hotspotBackend, shouldBeOn] { return switchMobileHotspot (shouldBeOn, backend); },
                                          [this] (const HotspotRefusal& refusal)
    {
        if (refusal != HotspotRefusal::none)
            publish ([refusal] (Listener& l) { l.hotspotSwitchFailed (refusal); });

        // What Windows reports afterwards is what the switch shows, whatever the answer.
        state.hotspotActivity = HotspotActivity::reading;
        requestNetworkSnapshot();
    });
}

bool BridgeEngine::openHotspotSettings()
{
    JUCE_ASSERT_MESSAGE_THREAD
    return openMobileHotspotSettings (state.hotspotBackend);
}
