#pragma once

#include "app/MenuBar.h"
#include "bridge/OSCDatagramReceiver.h"
#include "bridge/OSCLogListBox.h"
#include "bridge/OSCTranslator.h"
#include "discovery/UEPseudoLANGameServer.h"
#include "network/HotspotBackend.h"
#include "network/FirewallCheck.h"
#include "ui/ConnectionSettingsView.h"
#include "ui/HeroColourTextEditorLAF.h"
#include "ui/KxButton.h"
#include "ui/LookAndFeelKX.h"
#include "ui/MidiDeviceSelector.h"
#include "ui/ToggleButtonSwitch.h"

/** The main window's content: every panel in one column, and the bridge's moving parts
    (the OSC receiver, the translator with its MIDI outputs, the discovery responder).
    It restores its settings when built and writes them when destroyed.
*/
class MainComponent : public juce::Component,
                      private juce::Timer,
                      private juce::OSCReceiver::Listener<juce::OSCReceiver::MessageLoopCallback>,
                      private juce::DarkModeSettingListener
{
public:
    /** midiDevices: the MIDI devices to use; null for the operating system's.
        checkFirewall: whether to look for what blocks the headset in the firewall
        (PowerShell); the program does so on Windows.
    */
    MainComponent (juce::PropertiesFile& properties,
                   juce::ApplicationCommandManager& commandManager,
                   std::unique_ptr<MidiDeviceSystem> midiDevices = nullptr,
                   bool checkFirewall = getPlatformHotspotBackend() == HotspotBackend::windowsPowerShell);
    ~MainComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Binds the OSC receiver to the port (or, if that fails, to one the system picks),
        and brings discovery, the status, the port field and the instructions in line.
    */
    void connectOSCReceiver (int port);

    /** Writes the port, the MIDI output selection and whether the connection settings
        are shown into the settings file, as the destructor does. Reads only the
        component's own state, so it also works once the display has gone.
    */
    void saveSettings();

    /** Takes the colours and images of the mode the system is in now, everywhere in the
        window, as when the system switches between dark and light mode.
    */
    void followDarkMode();

    /** The machine's IPv4 addresses other than 127.0.0.1, joined with CR LF. */
    static juce::String getLocalAddressesText();

    int getListeningPort() const noexcept           { return listeningPort; }
    int getRequestedPort() const noexcept           { return requestedPort; }
    bool isListening() const noexcept               { return listeningPort != -1 && localAddressesText.isNotEmpty(); }
    juce::String getStatusText() const              { return statusLabel.getText(); }
    juce::String getInstructionsText() const        { return instructionsEditor.getText(); }
    bool isInstructionsEditorHighlighted() const    { return &instructionsEditor.getLookAndFeel() == &textEditorLookAndFeel; }
    bool isDiscoveryRunning() const                 { return discoveryServer.isThreadRunning(); }
    int getNumReceiverBindings() const noexcept     { return numReceiverBindings; }

    // The children, for the window's layout tests.
    MenuBar& getMenuBar() noexcept                              { return *menuBar; }
    juce::Label& getStatusLabel() noexcept                      { return statusLabel; }
    juce::TextEditor& getInstructionsEditor() noexcept          { return instructionsEditor; }
    ToggleButtonSwitch& getHotspotSwitch() noexcept             { return hotspotSwitch; }
    kx::Button& getHotspotConfigureButton() noexcept            { return hotspotConfigureButton; }
    juce::DrawableButton& getHotspotHelpButton() noexcept       { return hotspotHelpButton; }
    juce::Label& getMessageLogLabel() noexcept                  { return messageLogLabel; }
    juce::DrawableButton& getMessageLogHelpButton() noexcept    { return messageLogHelpButton; }
    OSCLogListBox& getMessageLog() noexcept                     { return messageLog; }
    kx::Button& getClearButton() noexcept                       { return clearButton; }
    MidiDeviceSelector& getMidiDeviceSelector() noexcept        { return midiDeviceSelector; }
    ConnectionSettingsView& getConnectionSettingsView() noexcept { return connectionSettingsView; }
    juce::Rectangle<int> getHotspotRowBounds() const noexcept   { return hotspotRowBounds; }
    OSCTranslator& getTranslator() noexcept                     { return oscTranslator; }
    OSCDatagramReceiver& getReceiver() noexcept                 { return oscReceiver; }

    /** Runs the address watch now, as the 5000 ms timer does: it re-binds the receiver
        when the addresses changed, and retries the discovery port while it is not bound.
    */
    void checkLocalAddresses()  { timerCallback(); }

    static constexpr juce::uint32 failedColour = 0xffdd004b;

private:
    void timerCallback() override;
    void oscMessageReceived (const juce::OSCMessage&) override;
    void oscBundleReceived (const juce::OSCBundle&) override;
    void darkModeSettingChanged() override;

    bool bindReceiver (int port);
    void receiverConnected (int port);
    void showConnectionState();
    void updateListeningStatus();
    void updateConnectionInstructions();
    int getPanelHeight();
    int getHotspotTitleWidth() const;

    juce::PropertiesFile& properties;
    juce::ApplicationCommandManager& commandManager;
    std::unique_ptr<MenuBar> menuBar;
    std::unique_ptr<juce::DatagramSocket> receiverSocket;   // outlives the receiver that reads it
    OSCDatagramReceiver oscReceiver;
    OSCTranslator oscTranslator;
    UEPseudoLANGameServer discoveryServer;
    LookAndFeelKX lookAndFeel;
    HeroColourTextEditorLAF textEditorLookAndFeel;
    juce::Label statusLabel;
    juce::TextEditor instructionsEditor;
    juce::DrawableButton hotspotHelpButton { "Help with Wi-Fi Direct Hotspot", juce::DrawableButton::ImageFitted };
    ToggleButtonSwitch hotspotSwitch { "Wi-Fi Direct Hotspot Button" };
    kx::Button hotspotConfigureButton { "Configure" };
    juce::Label messageLogLabel { {}, "Message Log" };
    juce::DrawableButton messageLogHelpButton { "Help with Message Log", juce::DrawableButton::ImageFitted };
    OSCLogListBox messageLog;
    kx::Button clearButton { "Clear" };
    MidiDeviceSelector midiDeviceSelector;
    ConnectionSettingsView connectionSettingsView;
    juce::Rectangle<int> hotspotRowBounds;
    juce::String localAddressesText;
    int listeningPort = -1;
    int requestedPort = -1;
    int numReceiverBindings = 0;
    std::unique_ptr<FirewallCheck> firewallCheck;
    juce::StringArray firewallNotes;

    JUCE_DECLARE_NON_COPYABLE (MainComponent)
};
