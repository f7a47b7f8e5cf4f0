#include "ui/MainComponent.h"

#include "common/Constants.h"
#include "ui/ConnectionInstructions.h"
#include "ui/ColourSchemes.h"
#include "ui/DarkMode.h"
#include "ui/HelpButton.h"
#include "ui/HelpCallouts.h"
#include "ui/HotspotFailureBox.h"
#include "ui/InstructionRunsText.h"
#include "ui/MessageBox.h"
#include "ui/Typography.h"

#include <cmath>

namespace
{
    const char* const hotspotTitle = "Wi-Fi Direct Hotspot";

    juce::Colour schemeColour (juce::LookAndFeel_V4::ColourScheme::UIColour which)
    {
        return getActiveColourScheme().getUIColour (which);
    }
}

// An empty File has no path to print, so the line then reads "Settings are not saved: the settings
// file is read-only or cannot be replaced."
juce::String MainComponent::settingsNotSavedLine (const juce::File& settingsFile)
{
    return "Settings are not saved: " + (settingsFile == juce::File() ? juce::String ("the settings file")
                                                                      : settingsFile.getFullPathName())
           + " is read-only or cannot be replaced.";
}

MainComponent::MainComponent (BridgeEngine& engineToShow,
                              const juce::PropertiesFile& settings,
                              std::unique_ptr<juce::Component> menuBarToOwn)
    : engine (engineToShow),
      menuBar (std::move (menuBarToOwn)),
      midiDeviceSelector (engine.getMidiOutputChoice(), virtualMidiOutputName)
{
    // The port the engine will listen on (it restored it, with the MIDI outputs), and
    // whether the connection settings were shown.
    connectionSettingsView.setPortText (engine.getState().getPortText());
    connectionSettingsView.setShowSettings (settings.getBoolValue (SettingsKeys::connectionSettingsVisible, false));

    // The menu bar, and the message log fed on the message thread by the engine.
    menuBar->setComponentID ("menuBar");
    addAndMakeVisible (*menuBar);
    engine.addLogListener (&messageLog);

    // The instructions box: read-only, wrapped, no caret or scroll bars, filled from the
    // listening state (until the engine starts, nothing is bound: the failure text).
    setLookAndFeel (&lookAndFeel);

    createInstructionsEditor();
    writeInstructionRuns (*instructionsEditor, buildConnectionInstructions (engine.getState()));

    statusLabel.setComponentID ("status");
    statusLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (statusLabel);

    // What the program saw of the headset, under the status band, with a light that
    // flashes as messages arrive.
    headsetLight.setComponentID ("headsetLight");
    addChildComponent (headsetLight);
    headsetLabel.setComponentID ("headset");
    headsetLabel.setFont (Typography::text());
    headsetLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (headsetLabel);
    // Nothing at all shows there, light included, before the headset did anything.
    const auto showHeadsetLine = [this]
    {
        headsetLabel.setText (headsetLine->getText(), juce::dontSendNotification);
        headsetLight.setVisible (headsetLine->getText().isNotEmpty());
    };
    headsetLine = std::make_unique<HeadsetLine> (engine, showHeadsetLine, [this] { headsetLight.flash(); });
    showHeadsetLine();

    messageLogLabel.setComponentID ("messageLogLabel");
    messageLogLabel.setJustificationType (juce::Justification::topLeft);
    addAndMakeVisible (messageLogLabel);

    // The help buttons, the hotspot row (the switch waits, greyed, for the hotspot's state;
    // a click asks the engine for the change and shows what the system reports afterwards),
    // the log and its Clear button, and the MIDI output list.
    setUpHelpButton (messageLogHelpButton);
    messageLogHelpButton.setComponentID ("messageLogHelp");
    messageLogHelpButton.onClick = [] { showHelpCallout (messageLogHelp); };
    addAndMakeVisible (messageLogHelpButton);

    hotspotSwitch.setComponentID ("hotspotSwitch");
    hotspotSwitch.setTitle (hotspotTitle);
    hotspotSwitch.onClick = [this] { engine.setHotspot (hotspotSwitch.getToggleState()); };
    addAndMakeVisible (hotspotSwitch);

    hotspotConfigureButton.setComponentID ("hotspotConfigure");
    hotspotConfigureButton.setTitle (juce::String ("Configure ") + hotspotTitle);
    hotspotConfigureButton.onClick = [this]
    {
        // A button that does nothing visible says why.
        if (! engine.openHotspotSettings())
            showMessageBox (juce::MessageBoxOptions()
                                .withIconType (juce::MessageBoxIconType::InfoIcon)
                                .withTitle ("No network settings found")
                                .withMessage ("No program for the hotspot's settings could be started. Install "
                                              "NetworkManager's connection editor (nm-connection-editor), or set up "
                                              "the hotspot in your desktop's network settings.")
                                .withButton ("OK"));
    };
    addAndMakeVisible (hotspotConfigureButton);

    setUpHelpButton (hotspotHelpButton);
    hotspotHelpButton.setComponentID ("hotspotHelp");
    hotspotHelpButton.onClick = [] { showHelpCallout (hotspotHelp); };
    addAndMakeVisible (hotspotHelpButton);

    messageLog.setComponentID ("messageLog");
    messageLog.setTitle (messageLogLabel.getText());
    addAndMakeVisible (messageLog);

    clearButton.setComponentID ("clear");
    clearButton.onClick = [this] { messageLog.clear(); };
    addAndMakeVisible (clearButton);

    midiDeviceSelector.setComponentID ("midiOutputs");
    midiDeviceSelector.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (midiDeviceSelector);

    // The manual connection settings: a new port re-binds the receiver; showing or
    // hiding them changes the layout. Then what the engine and the system tell.
    connectionSettingsView.setAddressesText (BridgeEngine::findLocalAddressesText());
    connectionSettingsView.onPortChanged = [this] (int port) { engine.connectOSCReceiver (port); };
    connectionSettingsView.onSettingsToggled = [this]
    {
        resized();
        reportMinimumHeight();
    };
    connectionSettingsView.setComponentID ("connectionSettings");
    addAndMakeVisible (connectionSettingsView);

    engine.addListener (this);
    showHotspotState();
    juce::Desktop::getInstance().addDarkModeSettingListener (this);
}

MainComponent::~MainComponent()
{
    juce::Desktop::getInstance().removeDarkModeSettingListener (this);
    engine.removeListener (this);
    engine.removeLogListener (&messageLog);
    headsetLine = nullptr;
    instructionsEditor = nullptr;
    setLookAndFeel (nullptr);
}

void MainComponent::writeSettings (SettingsFile& settings) const
{
    settings.setValue (SettingsKeys::connectionSettingsVisible, connectionSettingsView.areSettingsShown());
}

void MainComponent::createInstructionsEditor()
{
    // Read-only, wrapped, no caret or scroll bars; filled from the listening state.
    instructionsEditor = std::make_unique<juce::TextEditor>();
    instructionsEditor->setComponentID ("instructions");
    // Set on the editor itself, as it would otherwise inherit the window's look.
    // showConnectionState swaps it when the bridge cannot be reached.
    instructionsEditor->setLookAndFeel (&textEditorLookAndFeel);
    instructionsEditor->setLineSpacing (1.5f);
    // resized adds 20 to the text height for this border, 10 above and 10 below. Changing one
    // without the other cuts the text off or leaves a gap.
    instructionsEditor->setBorder (juce::BorderSize<int> (10));
    instructionsEditor->setReadOnly (true);
    instructionsEditor->setMultiLine (true, true);
    instructionsEditor->setCaretVisible (false);
    instructionsEditor->setScrollbarsShown (false);
    instructionsEditor->setFont (Typography::text());
    instructionsEditor->setTitle ("Connection Instructions");
    addAndMakeVisible (*instructionsEditor);
}

void MainComponent::setOnScreen (bool isOnScreen)
{
    if (isOnScreen == (instructionsEditor != nullptr))
        return;

    connectionSettingsView.setOnScreen (isOnScreen);

    if (isOnScreen)
    {
        tooltipWindow = std::make_unique<juce::TooltipWindow> (this);
        createInstructionsEditor();
        showConnectionState();
        engine.getMidiOutputChoice().setWatchInterval (MidiOutputChoice::watchIntervalMs);
        return;
    }

    // Each of these keeps a timer of the framework's running for as long as it exists:
    // the tooltip window watches the mouse, and every text editor holds a global mouse
    // listener, which keeps the desktop's 100 ms mouse timer going (and a clicked one its
    // caret timer too).
    tooltipWindow = nullptr;
    instructionsEditor = nullptr;

    engine.getMidiOutputChoice().setWatchInterval (offScreenDeviceWatchIntervalMs);
}

//==============================================================================
void MainComponent::connectionChanged()
{
    showConnectionState();
}

void MainComponent::networkChanged()
{
    showHotspotState();
    showConnectionState();
}

void MainComponent::hotspotSwitchFailed (HotspotRefusal refusal)
{
    showHotspotFailureBox (refusal, engine.getState().hotspotBackend);
}

void MainComponent::senderAppeared (const juce::IPAddress& sender)
{
    messageLog.addLine (HeadsetLine::receivingFrom (sender));
}

void MainComponent::trafficChanged()
{
    midiDeviceSelector.showTraffic (engine.getState().lastMidiMs);
}

void MainComponent::showHotspotState()
{
    using Activity = BridgeState::HotspotActivity;
    const auto& state = engine.getState();
    const auto activity = state.hotspotActivity;

    if (activity != Activity::switching)
        hotspotSwitch.setToggleState (state.hotspotOn, juce::dontSendNotification);

    hotspotSwitch.setEnabled (activity == Activity::idle);
    const auto system = state.hotspotBackend == HotspotBackend::windowsPowerShell ? "Windows" : "NetworkManager";
    hotspotSwitch.setTooltip (activity == Activity::reading   ? "Reading the hotspot's state from " + juce::String (system) + "..."
                            : activity == Activity::switching ? "Switching the hotspot..."
                                                              : juce::String());
}

void MainComponent::showConnectionState()
{
    const auto& state = engine.getState();
    statusLabel.setText (state.isListening() ? "Listening On" : "Listening Failed", juce::sendNotificationAsync);
    statusLabel.setFont (Typography::title());
    statusLabel.setJustificationType (juce::Justification::centred);

    if (state.listeningPort != -1)
        connectionSettingsView.setPortText (juce::String (state.listeningPort));

    connectionSettingsView.setAddressesText (state.localAddressesText);
    if (instructionsEditor != nullptr)
    {
        writeInstructionRuns (*instructionsEditor, buildConnectionInstructions (state));

        if (state.isReachable())
        {
            instructionsEditor->setLookAndFeel (&textEditorLookAndFeel);
        }
        else
        {
            instructionsEditor->setLookAndFeel (&lookAndFeel);
            instructionsEditor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (failureRed));
            instructionsEditor->setColour (juce::TextEditor::outlineColourId, juce::Colour (failureRed));
        }
    }

    repaint();
    resized();
    reportMinimumHeight();
}

void MainComponent::reportMinimumHeight()
{
    const auto minimum = getMinimumHeight();

    if (minimum != reportedMinimumHeight)
    {
        reportedMinimumHeight = minimum;

        if (onMinimumHeightChanged)
            onMinimumHeightChanged();
    }
}

void MainComponent::darkModeSettingChanged()
{
    // The mode is recorded before followDarkMode runs, because that takes no argument and has its
    // colours looked up again.
    setDarkModeActive (juce::Desktop::getInstance().isDarkModeActive());
    followDarkMode();
}

void MainComponent::followDarkMode()
{
    // The schemes' colours live in the looks and feels, images and text colours in the
    // components that hold them: each is set again, then everything is repainted. The
    // instructions are rewritten from what is known, so their fonts take the new colours.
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
    // Rounded up: a width of 180.3 gives 181. Cut down to 180, the title would not quite fit, and
    // paint would shorten it with an ellipsis.
    return (int) std::ceil (Typography::title().getStringWidthFloat (hotspotTitle));
}

// Hidden settings leave room for the title and 5 px; shown ones add the addresses label, two gaps
// of 8 and the editor. With a title of 20, a label of 16 and an editor of 60 that is 25 or 117.
int MainComponent::getPanelHeight()
{
    auto& view = connectionSettingsView;
    const auto titleHeight = view.getTitleLabel().getFont().getHeight();

    if (! view.areSettingsShown())
        return juce::jmax (0, (int) (titleHeight + 5.0f));

    const auto editorHeight = ConnectionSettingsView::getAddressesEditorHeight();
    return juce::jmax (0, (int) (titleHeight + 5.0f + view.getAddressesLabel().getFont().getHeight() + 8.0f + 8.0f
                                 + (float) editorHeight));
}

bool MainComponent::keyPressed (const juce::KeyPress& key)
{
    // Key presses start at the focused component and move up through its parents, so this sees a
    // space only if nothing below used it. The comparison includes modifiers: Ctrl+Space is passed
    // on.
    if (key != juce::KeyPress (juce::KeyPress::spaceKey))
        return false;

    auto* button = dynamic_cast<juce::Button*> (juce::Component::getCurrentlyFocusedComponent());

    if (button == nullptr || ! isParentOf (button) || ! button->isEnabled())
        return false;

    // The click is posted, not run here, so the button's handler starts after this method has
    // returned.
    button->triggerClick();
    return true;
}

void MainComponent::resized()
{
    auto area = getLocalBounds();

    menuBar->setBounds (area.removeFromTop (24));
    statusLabel.setBounds (area.removeFromTop (38));

    auto headsetRow = area.removeFromTop (headsetRowHeight).reduced (10, 0);
    headsetLight.setBounds (headsetRow.removeFromLeft (12).withSizeKeepingCentre (10, 10));
    headsetRow.removeFromLeft (6);
    headsetLabel.setBounds (headsetRow);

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

    messageLogLabel.setFont (Typography::title());
    const auto headerHeight = (int) (messageLogLabel.getFont().getHeight() + 10.0f);

    if (instructionsEditor != nullptr)
    {
        // The log keeps room for five rows above its Clear button, whatever the
        // instructions say: the window grows for longer instructions (getMinimumHeight,
        // up to eight of their lines), and beyond that, or on a screen too low for it,
        // they scroll in the space that is left instead of pushing the log off the window.
        const auto room = juce::jmax (minimumInstructionsHeight, area.getHeight() - getHeightBelowInstructions());

        instructionsEditor->setBounds (area);
        const auto wanted = instructionsEditor->getTextHeight() + 20;
        // Measured only on the screen: before, the width and the texts are not yet the
        // window's.
        if (isShowing())
            instructionsWantedHeight = wanted;
        instructionsEditor->setScrollbarsShown (wanted > room);
        instructionsEditor->setBounds (area.removeFromTop (juce::jmin (wanted, room)));
    }

    area.removeFromTop (10);
    connectionSettingsView.setBounds (area.removeFromBottom (getPanelHeight()));
    area.removeFromBottom (10);
    midiDeviceSelector.setBounds (area.removeFromBottom (100));
    area.removeFromBottom (10);

    auto header = area.removeFromTop (headerHeight);
    messageLogHelpButton.setBounds (header.removeFromRight (25));
    messageLogLabel.setBounds (header);

    messageLog.setBounds (area);

    const auto logBounds = messageLog.getBounds();
    clearButton.setBounds (logBounds.getRight() - 70, logBounds.getBottom() - 40, 60, 32);
    messageLog.keepCornerFree (logBounds.getRight() - clearButton.getX() + 4, logBounds.getBottom() - clearButton.getY());
}

int MainComponent::getHeightBelowInstructions()
{
    const auto headerHeight = (int) (Typography::title().getHeight() + 10.0f);
    const auto logKept = 5 * messageLog.getRowHeight() + 44;
    return 10 + headerHeight + logKept + 10 + 100 + 10 + getPanelHeight();
}

int MainComponent::getMinimumHeight()
{
    // Menu bar, status band, the hotspot's row and their gaps, then the rest and the
    // margin below it.
    const auto instructions = juce::jlimit (minimumInstructionsHeight, grownInstructionsHeight, instructionsWantedHeight);
    return 24 + 38 + headsetRowHeight + 10 + 6 + 25 + 16 + instructions + getHeightBelowInstructions() + 10;
}

void MainComponent::paint (juce::Graphics& g)
{
    using UI = juce::LookAndFeel_V4::ColourScheme;

    g.fillAll (schemeColour (UI::windowBackground));

    const auto band = getLocalBounds().withTrimmedTop (juce::jmin (getHeight(), 24)).removeFromTop (38);

    if (engine.getState().isListening())
        g.setGradientFill (makeBrandGradient ((float) getWidth()));
    else
        g.setColour (juce::Colour (failureRed));

    g.fillRect (band);

    auto titleArea = hotspotRowBounds;
    titleArea.removeFromLeft (5);
    g.setColour (schemeColour (UI::defaultText));
    g.setFont (Typography::title());
    g.drawText (hotspotTitle, titleArea.removeFromLeft (getHotspotTitleWidth()).translated (0, -1),
                juce::Justification::centredLeft, true);
}
