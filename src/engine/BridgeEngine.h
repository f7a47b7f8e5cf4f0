#pragma once

#include "bridge/OSCDatagramReceiver.h"
#include "bridge/OSCTranslator.h"
#include "discovery/UEPseudoLANGameServer.h"
#include "network/ConnectionInstructions.h"
#include "network/FirewallCheck.h"
#include "network/HotspotBackend.h"
#include "network/MobileHotspot.h"
#include "network/ToolWorker.h"
#include "network/WifiNetwork.h"

#include <juce_data_structures/juce_data_structures.h>

/** The bridge's moving parts, without a window: the OSC receiver on its socket, the
    translator with its MIDI outputs, the discovery responder, the five-second address
    watch, and what system tools say about the hotspot, the Wi-Fi network and the
    firewall. It restores the MIDI output selection from the settings file and writes it
    back with the port.

    Message thread only. System tools run on workers beside it (ToolWorker); their
    answers reach the listeners on the message thread, and nothing here waits for one.
*/
class BridgeEngine : private juce::Timer
{
public:
    struct Options
    {
        std::unique_ptr<MidiDeviceSystem> midiDevices;   // null: the operating system's
        HotspotBackend hotspotBackend = getPlatformHotspotBackend();
        bool checkFirewall = getPlatformHotspotBackend() == HotspotBackend::windowsPowerShell;
    };

    struct Listener
    {
        virtual ~Listener() = default;
        /** Listening, the addresses, the port, discovery or the firewall notes changed. */
        virtual void connectionChanged() {}
        /** The network name, the hotspot's state, or what is being done to it changed. */
        virtual void networkChanged() {}
        /** A start or stop of the hotspot did not succeed; the state is read again after it. */
        virtual void hotspotSwitchFailed (HotspotRefusal) {}
    };

    /** Restores the port and the MIDI output selection saved in the settings file. */
    BridgeEngine (juce::PropertiesFile& settings, Options options);
    ~BridgeEngine() override;

    /** Which system the hotspot is switched through, so failures can be told in its words. */
    HotspotBackend getHotspotBackend() const noexcept   { return hotspotBackend; }

    void addListener (Listener* l)      { listeners.addIfNotAlreadyThere (l); }
    void removeListener (Listener* l)   { listeners.removeFirstMatchingValue (l); }

    /** Binds the receiver to the port the settings file names (the default when it names
        none; a fallback when that port is taken), asks for the network name and starts
        the address watch and the MIDI device watch.
    */
    void start();

    /** Stops the receiver and the watches and releases every note still held; after
        this nothing calls a listener or the receiver's listeners again. The destructor
        does it too.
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
        the next start is still a first one for the MIDI outputs).
    */
    void saveSettings();

    //==============================================================================
    /** The port as it is saved: the one bound, else the one last asked for. */
    juce::String getPortText() const                 { return juce::String (listeningPort != -1 ? listeningPort : requestedPort); }
    int getListeningPort() const noexcept            { return listeningPort; }
    bool isListening() const noexcept                { return listeningPort != -1 && localAddressesText.isNotEmpty(); }
    /** Listening, and the headset can find it (the discovery port is held). */
    bool isReachable() const noexcept                { return isListening() && discoveryServer.isSocketBound(); }
    const juce::String& getLocalAddressesText() const noexcept { return localAddressesText; }

    /** What the instructions box says now, from what is known (a network name still being
        looked up reads as none).
    */
    std::vector<InstructionRun> getConnectionInstructions() const;

    //==============================================================================
    enum class HotspotActivity { reading, switching, idle };

    bool isHotspotOn() const noexcept                        { return hotspotOn; }
    HotspotActivity getHotspotActivity() const noexcept      { return hotspotActivity; }

    /** Starts or stops the hotspot on a worker; ignored while a change is under way. */
    void setHotspot (bool shouldBeOn);
    /** Opens the system's hotspot settings; false when no settings program was found. */
    bool openHotspotSettings();

    //==============================================================================
    OSCDatagramReceiver& getReceiver() noexcept              { return oscReceiver; }
    MidiDeviceManager& getMidiDeviceManager() noexcept       { return oscTranslator.midiDeviceManager; }

    /** The machine's IPv4 addresses other than 127.0.0.1, joined with CR LF. */
    static juce::String findLocalAddressesText();

private:
    void timerCallback() override;
    bool bindReceiver (int port);
    void receiverConnected (int port);
    void requestNetworkSnapshot();
    /** Calls each listener registered now (one may remove itself on the way). */
    void callListeners (const std::function<void (Listener&)>& call);

    juce::PropertiesFile& settings;
    const HotspotBackend hotspotBackend;
    std::unique_ptr<juce::DatagramSocket> receiverSocket;   // outlives the receiver that reads it
    OSCDatagramReceiver oscReceiver;
    OSCTranslator oscTranslator;
    UEPseudoLANGameServer discoveryServer;
    juce::String localAddressesText;
    int listeningPort = -1;
    int requestedPort = -1;

    bool hotspotOn = false;
    HotspotActivity hotspotActivity = HotspotActivity::reading;
    juce::String networkName, networkPassword;
    juce::StringArray firewallNotes;

    juce::Array<Listener*> listeners;
    ToolWorker snapshotWorker, switchWorker;
    std::unique_ptr<FirewallCheck> firewallCheck;

    JUCE_DECLARE_NON_COPYABLE (BridgeEngine)
};
