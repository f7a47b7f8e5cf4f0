#pragma once

#include "bridge/MidiDeviceManager.h"
#include "bridge/OSCDatagramReceiver.h"
#include "bridge/OSCTranslator.h"
#include "discovery/UEPseudoLANGameServer.h"
#include "engine/BridgeState.h"
#include "engine/MidiOutputChoice.h"
#include "platform/ToolWorker.h"
#include "settings/SettingsFile.h"

/** The bridge's moving parts, without a window, and its only door: the OSC receiver on
    its socket, the translator and the MIDI outputs it sends to, the discovery responder,
    the five-second address watch, and what system tools say about the hotspot, the
    Wi-Fi network and the firewall. What it knows is one plain snapshot (BridgeState);
    what arrives is one log feed; the MIDI outputs are chosen through MidiOutputChoice.
    It restores the port and the MIDI output selection from the settings file and
    writes them back there.

    Message thread only. Listeners of both kinds may come and go at any time. System
    tools run on workers beside it (ToolWorker); their answers reach the listeners on
    the message thread, and nothing here waits for one.
*/
class BridgeEngine : private juce::Timer,
                     private juce::AsyncUpdater
{
public:
    struct Options
    {
        std::unique_ptr<MidiDeviceSystem> midiDevices;   // null: the operating system's
        HotspotBackend hotspotBackend = getPlatformHotspotBackend();
        bool checkFirewall = getPlatformHotspotBackend() == HotspotBackend::windowsPowerShell;
    };

    using HotspotActivity = BridgeState::HotspotActivity;

    /** Told on the message thread which part of the snapshot changed. */
    struct Listener
    {
        virtual ~Listener() = default;
        /** Listening, the addresses, the port, discovery or the firewall's findings changed. */
        virtual void connectionChanged() {}
        /** The network name, the hotspot's state, or what is being done to it changed. */
        virtual void networkChanged() {}
        /** A start or stop of the hotspot did not succeed; the state is read again after it. */
        virtual void hotspotSwitchFailed (HotspotRefusal) {}
        /** The first OSC datagram from this sender came; told before the log gets it. */
        virtual void senderAppeared (const juce::IPAddress&) {}
        /** A search was answered, OSC arrived or MIDI left: at most once for each batch of
            what arrived, so at most about 30 times a second.
        */
        virtual void trafficChanged() {}
    };

    /** What arrives for the message log: messages, invalid datagrams, skipped counts. */
    using LogListener = OSCLogFeed::Listener;

    /** Restores the port and the MIDI output selection saved in the settings file. */
    BridgeEngine (const juce::PropertiesFile& settings, Options options);
    ~BridgeEngine() override;

    /** What the bridge knows now. */
    const BridgeState& getState() const noexcept   { return state; }

    void addListener (Listener* l)          { listeners.addIfNotAlreadyThere (l); }
    void removeListener (Listener* l)       { listeners.removeFirstMatchingValue (l); }
    void addLogListener (LogListener* l)    { oscReceiver.getLogFeed().addListener (l); }
    void removeLogListener (LogListener* l) { oscReceiver.getLogFeed().removeListener (l); }

    /** The MIDI outputs to choose from, and the choice. */
    MidiOutputChoice& getMidiOutputChoice() noexcept   { return midiOutputChoice; }

    /** Binds the receiver to the port the settings file names (the default when it names
        none; a fallback when that port is taken), asks for the network name and starts
        the address watch and the MIDI device watch.
    */
    void start();

    /** Stops the receiver and the watches and releases every note still held; after
        this nothing calls a listener or a log listener again. The destructor does it too.
    */
    void stop();

    /** Binds the OSC receiver to the port (or, if that fails, to one the system picks),
        brings discovery in line and asks again what network the headset should join.
    */
    void connectOSCReceiver (int port);

    /** The address watch, as its timer runs it: re-binds when the addresses changed, and
        retries the discovery port while it is not bound.
    */
    void checkLocalAddresses();

    /** Writes the port and the MIDI output selection into the settings file (the
        selection only once there is one: a start that offered no output writes none, so
        the next start is still a first one for the MIDI outputs). Asks nothing of the
        system, so it also works once the display has gone.
    */
    void writeSettings (SettingsFile& settings) const;

    //==============================================================================
    /** Starts or stops the hotspot on a worker; ignored while a change is under way. */
    void setHotspot (bool shouldBeOn);

    /** Opens the system's hotspot settings; false when no settings program was found. */
    bool openHotspotSettings();

    //==============================================================================
    /** Sends a note off, on every open output, for each note the program sent a note on
        for and no note off yet; returns how many notes that was.
    */
    int releaseHeldNotes();

    /** Plays middle C for half a second on every open output; returns their names. */
    juce::StringArray sendTestNote();

    //==============================================================================
    /** The machine's IPv4 addresses other than 127.0.0.1, joined with CR LF. */
    static juce::String findLocalAddressesText();

private:
    void timerCallback() override;
    void handleAsyncUpdate() override;
    void datagramArrived (const juce::IPAddress& sender, bool isOSC);
    void searchAnswered (const juce::IPAddress& searcher);
    void noteSender (const juce::IPAddress& sender, juce::uint32 nowMs);
    bool isFromTheNetwork (const juce::IPAddress& sender) const;
    bool bindReceiver (int port);
    void receiverConnected (int port);
    void requestNetworkSnapshot();
    /** Takes what the discovery responder and the system hold into the snapshot, then
        tells the listeners of the change.
    */
    void publish (const std::function<void (Listener&)>& call);
    /** Calls each listener registered now (one may remove itself on the way). */
    void callListeners (const std::function<void (Listener&)>& call);

    BridgeState state;
    MidiDeviceManager midiDevices;
    MidiOutputChoice midiOutputChoice { midiDevices };
    std::unique_ptr<juce::DatagramSocket> receiverSocket;   // outlives the receiver that reads it
    OSCDatagramReceiver oscReceiver;
    OSCTranslator oscTranslator { midiDevices };
    UEPseudoLANGameServer discoveryServer;

    juce::Array<Listener*> listeners;
    juce::uint32 numTranslatedSeen = 0;
    juce::uint32 lastSenderPurgeMs = 0;
    ToolWorker snapshotWorker, switchWorker;
    std::unique_ptr<FirewallCheck> firewallCheck;

    JUCE_DECLARE_NON_COPYABLE (BridgeEngine)
};
