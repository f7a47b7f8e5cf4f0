#include "engine/BridgeEngine.h"

#include "common/Constants.h"
#include "common/PortText.h"
#include "network/ComputerName.h"
#include "network/IPv4Interfaces.h"
#include "settings/SettingsFileCheck.h"

BridgeEngine::BridgeEngine (juce::PropertiesFile& settingsToUse, Options options)
    : settings (settingsToUse),
      hotspotBackend (options.hotspotBackend),
      oscTranslator (std::move (options.midiDevices))
{
    // The port the last run listened on, unless what is stored is no port.
    requestedPort = storedPortText (settings.getValue (SettingsKeys::portNumber), juce::String (defaultOscPort)).getIntValue();

    // The MIDI outputs the last run had open; a stored value is parsed only if it passes
    // the same check as the settings file.
    const auto savedState = settings.getValue (SettingsKeys::midiDeviceSettings, {});

    auto& midiDevices = oscTranslator.midiDeviceManager;

    if (SettingsFileCheck::isSafeValue (savedState.toRawUTF8(), savedState.getNumBytesAsUTF8()))
        if (const auto state = juce::parseXML (savedState))
            midiDevices.initialiseFromXml (*state);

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

    if (options.checkFirewall)
    {
        firewallCheck = std::make_unique<FirewallCheck> ([this] (const juce::StringArray& notes)
        {
            if (notes != firewallNotes)
            {
                firewallNotes = notes;
                callListeners ([] (Listener& l) { l.connectionChanged(); });
            }
        });
    }
}

BridgeEngine::~BridgeEngine()
{
    stop();
    oscReceiver.removeListener (&oscTranslator);
}

void BridgeEngine::start()
{
    JUCE_ASSERT_MESSAGE_THREAD
    oscTranslator.midiDeviceManager.startWatchingDevices();
    connectOSCReceiver (requestedPort);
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
    oscTranslator.midiDeviceManager.releaseHeldNotes();
}

void BridgeEngine::saveSettings()
{
    JUCE_ASSERT_MESSAGE_THREAD
    settings.setValue (SettingsKeys::portNumber, getPortText());

    if (const auto state = oscTranslator.midiDeviceManager.createStateXml())
        settings.setValue (SettingsKeys::midiDeviceSettings, state.get());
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
    oscTranslator.midiDeviceManager.releaseHeldNotes();
    receiverSocket.reset();
    listeningPort = -1;

    discoveryServer.setRunning (false);
    requestedPort = port;
    localAddressesText = findLocalAddressesText();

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

    callListeners ([] (Listener& l) { l.connectionChanged(); });

    // The network to join may have changed with the addresses or the port; the firewall's
    // notes stay as they are until the new answer comes.
    requestNetworkSnapshot();

    if (firewallCheck != nullptr && isListening())
        firewallCheck->start (juce::File::getSpecialLocation (juce::File::currentExecutableFile));
}

void BridgeEngine::receiverConnected (int port)
{
    listeningPort = port;
    discoveryServer.setAdvertisedPort (port);
    discoveryServer.setRunning (true);
}

void BridgeEngine::checkLocalAddresses()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (findLocalAddressesText() != localAddressesText)
        connectOSCReceiver (listeningPort != -1 ? listeningPort : requestedPort);
    else if (listeningPort != -1 && ! discoveryServer.isSocketBound() && discoveryServer.setRunning (true))
        callListeners ([] (Listener& l) { l.connectionChanged(); });   // another program let go of the discovery port
}

void BridgeEngine::timerCallback()
{
    checkLocalAddresses();
}

std::vector<InstructionRun> BridgeEngine::getConnectionInstructions() const
{
    return buildConnectionInstructions (listeningPort, localAddressesText, requestedPort, discoveryServer.isSocketBound(),
                                        [this] { return networkName; },
                                        [] { return getComputerName(); }, firewallNotes, networkPassword);
}

//==============================================================================
void BridgeEngine::requestNetworkSnapshot()
{
    if (hotspotActivity != HotspotActivity::switching)
        hotspotActivity = HotspotActivity::reading;

    snapshotWorker.request<NetworkSnapshot> ([backend = hotspotBackend] { return readNetworkSnapshot (backend); },
                                             [this] (const NetworkSnapshot& snapshot)
    {
        hotspotOn = snapshot.hotspotOn;
        networkName = snapshot.networkName;
        networkPassword = snapshot.networkPassword;

        if (hotspotActivity == HotspotActivity::reading)
            hotspotActivity = HotspotActivity::idle;

        callListeners ([] (Listener& l) { l.networkChanged(); });
    });

    callListeners ([] (Listener& l) { l.networkChanged(); });
}

void BridgeEngine::setHotspot (bool shouldBeOn)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (hotspotActivity == HotspotActivity::switching)
        return;

    hotspotActivity = HotspotActivity::switching;
    callListeners ([] (Listener& l) { l.networkChanged(); });

    switchWorker.request<HotspotRefusal> ([backend = hotspotBackend, shouldBeOn] { return switchMobileHotspot (shouldBeOn, backend); },
                                          [this] (const HotspotRefusal& refusal)
    {
        if (refusal != HotspotRefusal::none)
            callListeners ([refusal] (Listener& l) { l.hotspotSwitchFailed (refusal); });

        // What Windows reports afterwards is what the switch shows, whatever the answer.
        hotspotActivity = HotspotActivity::reading;
        requestNetworkSnapshot();
    });
}

bool BridgeEngine::openHotspotSettings()
{
    JUCE_ASSERT_MESSAGE_THREAD
    return openMobileHotspotSettings (hotspotBackend);
}
