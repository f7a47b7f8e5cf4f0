#include "ui/MainComponent.h"

#include "app/Application.h"
#include "app/Constants.h"
#include "bridge/OSCLogFormat.h"
#include "network/ConnectionInstructions.h"
#include "network/IPv4Interfaces.h"
#include "network/MobileHotspot.h"
#include "ui/ColourSchemes.h"
#include "ui/HelpButton.h"
#include "ui/HelpCallouts.h"

#include <cmath>

namespace
{
    const char* const hotspotTitle = "Wi-Fi Direct Hotspot";

    juce::Colour schemeColour (juce::LookAndFeel_V4::ColourScheme::UIColour which)
    {
        return getActiveColourScheme().getUIColour (which);
    }
}

MainComponent::MainComponent (juce::PropertiesFile& propertiesToUse,
                              juce::ApplicationCommandManager& commandManagerToUse,
                              std::unique_ptr<MidiDeviceSystem> midiDevices,
                              bool checkFirewall)
    : properties (propertiesToUse),
      commandManager (commandManagerToUse),
      oscTranslator (std::move (midiDevices)),
      midiDeviceSelector (oscTranslator.midiDeviceManager, virtualMidiOutputName)
{
    // What the last run saved: the MIDI outputs it had open (a stored value is parsed only
    // if it passes the same check as the settings file), the port and whether the
    // connection settings were shown.
    const auto savedState = properties.getValue ("midiDeviceSettings", {});

    if (Application::isSafeXmlText (savedState.toRawUTF8(), savedState.getNumBytesAsUTF8()))
        if (const auto state = juce::parseXML (savedState))
            oscTranslator.midiDeviceManager.initialiseFromXml (*state);

    connectionSettingsView.setPortText (normalisePortText (properties.getValue ("portNumber", "9001")));
    connectionSettingsView.setShowSettings (properties.getBoolValue ("connectionSettingsVisible", false));

    // The menu bar, and the receiver feeding the translator on its own thread and the
    // message log on the message thread (skipped lines are reported in the log).
    menuBar = std::make_unique<MenuBar> (commandManager);
    addAndMakeVisible (*menuBar);

    oscReceiver.addListener (&oscTranslator);
    oscReceiver.addListener (this);
    oscReceiver.registerFormatErrorHandler (messageLog.createInvalidPacketReporter());
    oscReceiver.onMessagesSkipped = [this] (int numSkipped) { messageLog.addLine (OSCLogFormat::notShown (numSkipped)); };

    // The instructions box: read-only, wrapped, no caret or scroll bars, filled from the
    // listening state (nothing is bound yet, so it first shows the failure text).
    setLookAndFeel (&lookAndFeel);

    instructionsEditor.setLookAndFeel (&textEditorLookAndFeel);
    instructionsEditor.setLineSpacing (1.5f);
    instructionsEditor.setBorder (juce::BorderSize<int> (10));
    instructionsEditor.setReadOnly (true);
    instructionsEditor.setMultiLine (true, true);
    instructionsEditor.setCaretVisible (false);
    instructionsEditor.setScrollbarsShown (false);
    instructionsEditor.setFont (makeFont (14.0f, "Regular"));
    updateConnectionInstructions();
    addAndMakeVisible (instructionsEditor);

    statusLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (statusLabel);

    messageLogLabel.setJustificationType (juce::Justification::topLeft);
    addAndMakeVisible (messageLogLabel);

    // The help buttons, the hotspot row (the switch starts in the hotspot's current state
    // and falls back to off when switching fails), the log and its Clear button, and the
    // MIDI output list.
    setUpHelpButton (messageLogHelpButton);
    messageLogHelpButton.setEdgeIndent (0);
    messageLogHelpButton.onClick = [] { showHelpCallout (messageLogHelp); };
    addAndMakeVisible (messageLogHelpButton);

    hotspotSwitch.setToggleState (isMobileHotspotOn(), juce::dontSendNotification);
    hotspotSwitch.onClick = [this]
    {
        if (! setMobileHotspot (hotspotSwitch.getToggleState()))
            hotspotSwitch.setToggleState (false, juce::dontSendNotification);
    };
    addAndMakeVisible (hotspotSwitch);

    hotspotConfigureButton.onClick = [] { openMobileHotspotSettings(); };
    addAndMakeVisible (hotspotConfigureButton);

    setUpHelpButton (hotspotHelpButton);
    hotspotHelpButton.setEdgeIndent (0);
    hotspotHelpButton.onClick = [] { showHelpCallout (hotspotHelp); };
    addAndMakeVisible (hotspotHelpButton);

    addAndMakeVisible (messageLog);

    clearButton.onClick = [this] { messageLog.clear(); };
    addAndMakeVisible (clearButton);

    midiDeviceSelector.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (midiDeviceSelector);
    oscTranslator.midiDeviceManager.startWatchingDevices();

    // The manual connection settings: a new port re-binds the receiver; showing or
    // hiding them changes the layout. Then the window's size, the first bind, the
    // five-second address watch and the dark-mode listener.
    connectionSettingsView.setAddressesText (getLocalAddressesText());
    connectionSettingsView.onPortChanged = [this] (int port) { connectOSCReceiver (port); };
    connectionSettingsView.onSettingsToggled = [this] { resized(); };
    addAndMakeVisible (connectionSettingsView);

    if (checkFirewall)
    {
        firewallCheck = std::make_unique<FirewallCheck> ([this] (const juce::StringArray& notes)
        {
            if (notes != firewallNotes)
            {
                firewallNotes = notes;
                updateConnectionInstructions();
                resized();
            }
        });
    }

    setSize (700, 800);
    connectOSCReceiver (connectionSettingsView.getPort());
    startTimer (5000);
    juce::Desktop::getInstance().addDarkModeSettingListener (this);
}

MainComponent::~MainComponent()
{
    // The receiver's thread calls into the translator and the log: stop it first.
    oscReceiver.disconnect();
    stopTimer();
    juce::Desktop::getInstance().removeDarkModeSettingListener (this);

    saveSettings();

    oscReceiver.removeListener (this);
    oscReceiver.removeListener (&oscTranslator);
    instructionsEditor.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

void MainComponent::saveSettings()
{
    properties.setValue ("portNumber", connectionSettingsView.getPortText());
    properties.setValue ("midiDeviceSettings", oscTranslator.midiDeviceManager.createStateXml().get());
    properties.setValue ("connectionSettingsVisible", connectionSettingsView.areSettingsShown());
}

//==============================================================================
juce::String MainComponent::getLocalAddressesText()
{
    return IPv4Interfaces::toAddressesText (IPv4Interfaces::findAll());
}

bool MainComponent::bindReceiver (int port)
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
    {
        // The system may cap the buffer asked for (Linux: net.core.rmem_max, see README).
        juce::Logger::writeToLog ("OSC receive buffer on UDP " + juce::String (receiverSocket->getBoundPort()) + ": "
                                  + juce::String (oscReceiver.getReceiveBufferBytes()) + " bytes");
        return true;
    }

    receiverSocket.reset();
    return false;
}

void MainComponent::connectOSCReceiver (int port)
{
    oscReceiver.disconnect();
    // The note-offs of notes playing now would arrive on the old port, if at all.
    oscTranslator.midiDeviceManager.releaseHeldNotes();
    receiverSocket.reset();
    listeningPort = -1;

    discoveryServer.setRunning (false);
    requestedPort = port;
    localAddressesText = getLocalAddressesText();
    ++numReceiverBindings;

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

    showConnectionState();

    // Looked at again whenever the network or the port changes; the notes stay as they
    // are until the new answer comes.
    if (firewallCheck != nullptr && isListening())
        firewallCheck->start (juce::File::getSpecialLocation (juce::File::currentExecutableFile));
}

void MainComponent::showConnectionState()
{
    updateListeningStatus();
    connectionSettingsView.setAddressesText (localAddressesText);
    updateConnectionInstructions();

    if (listeningPort != -1 && localAddressesText.isNotEmpty() && discoveryServer.isSocketBound())
    {
        instructionsEditor.setLookAndFeel (&textEditorLookAndFeel);
    }
    else
    {
        instructionsEditor.setLookAndFeel (&lookAndFeel);
        instructionsEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (failedColour));
        instructionsEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (failedColour));
    }

    repaint();
    resized();
}

void MainComponent::receiverConnected (int port)
{
    listeningPort = port;
    connectionSettingsView.setPortText (juce::String (port));
    discoveryServer.setAdvertisedPort (port);
    discoveryServer.setRunning (true);
}

void MainComponent::updateListeningStatus()
{
    statusLabel.setText (isListening() ? "Listening On" : "Listening Failed", juce::sendNotificationAsync);
    statusLabel.setFont (makeTitleFont());
    statusLabel.setJustificationType (juce::Justification::centred);
}

void MainComponent::updateConnectionInstructions()
{
    ::updateConnectionInstructions (instructionsEditor, listeningPort, localAddressesText, requestedPort,
                                    discoveryServer.isSocketBound(), firewallNotes);
}

void MainComponent::timerCallback()
{
    if (getLocalAddressesText() != localAddressesText)
        connectOSCReceiver (connectionSettingsView.getPort());
    else if (listeningPort != -1 && ! discoveryServer.isSocketBound() && discoveryServer.setRunning (true))
        showConnectionState();   // another program let go of the discovery port
}

void MainComponent::oscMessageReceived (const juce::OSCMessage& message)
{
    messageLog.addOSCMessage (message, 0);
}

void MainComponent::oscBundleReceived (const juce::OSCBundle& bundle)
{
    messageLog.addOSCBundle (bundle, 0);
}

void MainComponent::darkModeSettingChanged()
{
    followDarkMode();
}

void MainComponent::followDarkMode()
{
    // The schemes' colours live in the looks and feels, images and text colours in the
    // components that hold them: each is set again, then everything is repainted.
    lookAndFeel.followDarkMode();
    textEditorLookAndFeel.followDarkMode();
    setUpHelpButton (messageLogHelpButton);
    setUpHelpButton (hotspotHelpButton);
    midiDeviceSelector.followDarkMode();
    connectionSettingsView.followDarkMode();
    showConnectionState();
    sendLookAndFeelChange();
    repaint();
}

//==============================================================================
int MainComponent::getHotspotTitleWidth() const
{
    return (int) std::ceil (makeTitleFont().getStringWidthFloat (hotspotTitle));
}

int MainComponent::getPanelHeight()
{
    auto& view = connectionSettingsView;
    const auto titleHeight = view.getTitleLabel().getFont().getHeight();

    if (! view.areSettingsShown())
        return juce::jmax (0, (int) (titleHeight + 5.0f));

    const auto editorHeight = (int) (4.0f * view.getAddressesEditor().getFont().getHeight() + 12.0f);
    return juce::jmax (0, (int) (titleHeight + 5.0f + view.getAddressesLabel().getFont().getHeight() + 8.0f + 8.0f
                                 + (float) editorHeight));
}

void MainComponent::resized()
{
    auto area = getLocalBounds();

    menuBar->setBounds (area.removeFromTop (24));
    statusLabel.setBounds (area.removeFromTop (38));

    area = area.reduced (10);
    area.removeFromTop (6);

    auto row = area.removeFromTop (25);
    hotspotRowBounds = row;
    hotspotHelpButton.setBounds (row.removeFromRight (25));

    row.removeFromLeft (getHotspotTitleWidth() + 5);
    row.removeFromLeft (12);

    const auto slot = row.removeFromLeft (44);
    hotspotSwitch.setBounds (slot.withSizeKeepingCentre (44, 22).expanded (2));

    const auto configure = row.withTrimmedLeft (juce::jmin (row.getWidth(), 14))
                              .withTrimmedRight (juce::jmin (juce::jmax (0, row.getWidth() - 14), 14));
    hotspotConfigureButton.setBounds (configure.withSizeKeepingCentre (configure.getWidth(), 25).expanded (0, 2));

    area.removeFromTop (16);

    instructionsEditor.setBounds (area);
    instructionsEditor.setBounds (area.removeFromTop (instructionsEditor.getTextHeight() + 20));

    area.removeFromTop (10);
    connectionSettingsView.setBounds (area.removeFromBottom (getPanelHeight()));
    area.removeFromBottom (10);
    midiDeviceSelector.setBounds (area.removeFromBottom (100));
    area.removeFromBottom (10);

    messageLogLabel.setFont (makeTitleFont());
    const auto headerHeight = (int) (messageLogLabel.getFont().getHeight() + 10.0f);
    auto header = area.removeFromTop (headerHeight);
    messageLogHelpButton.setBounds (header.removeFromRight (25));
    messageLogLabel.setBounds (header);

    messageLog.setBounds (area);

    const auto logBounds = messageLog.getBounds();
    clearButton.setBounds (logBounds.getRight() - 70, logBounds.getBottom() - 40, 60, 32);
}

void MainComponent::paint (juce::Graphics& g)
{
    using UI = juce::LookAndFeel_V4::ColourScheme;

    g.fillAll (schemeColour (UI::windowBackground));

    const auto band = getLocalBounds().withTrimmedTop (juce::jmin (getHeight(), 24)).removeFromTop (38);

    if (isListening())
        g.setGradientFill (makeBrandGradient ((float) getWidth()));
    else
        g.setColour (juce::Colour (failedColour));

    g.fillRect (band);

    auto titleArea = hotspotRowBounds;
    titleArea.removeFromLeft (5);
    g.setColour (schemeColour (UI::defaultText));
    g.setFont (makeTitleFont());
    g.drawText (hotspotTitle, titleArea.removeFromLeft (getHotspotTitleWidth()).translated (0, -1),
                juce::Justification::centredLeft, true);
}
