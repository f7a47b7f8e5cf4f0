#pragma once

#include "engine/BridgeEngine.h"
#include "ui/ActivityLight.h"
#include "ui/ConnectionSettingsView.h"
#include "ui/HeadsetLine.h"
#include "ui/HeroColourTextEditorLAF.h"
#include "ui/KxButton.h"
#include "ui/LookAndFeelKX.h"
#include "ui/MidiDeviceSelector.h"
#include "ui/OSCLogListBox.h"
#include "ui/ToggleButtonSwitch.h"

/** The main window's content: every panel in one column, showing what the bridge
    (BridgeEngine) does and driving it with the user's actions. It restores its own
    settings when built and writes them when asked (writeSettings). Nothing here waits
    on a system tool: their answers come from the engine when they are in.

    The engine belongs to the application and must outlive this component; it may be
    started before or after the component is built.
*/
class MainComponent : public juce::Component,
                      private BridgeEngine::Listener,
                      private juce::DarkModeSettingListener
{
public:
    /** engine: the bridge to show and drive; it must outlive this component.
        menuBar: the menu bar to own and place at the top; the window builds it, as the
        menu's commands are the window's.
    */
    MainComponent (BridgeEngine& engine, const juce::PropertiesFile& settings, std::unique_ptr<juce::Component> menuBar);
    ~MainComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Space presses the focused button, as Return does (the framework's buttons take
        only Return), the way Windows users press buttons from the keyboard.
    */
    bool keyPressed (const juce::KeyPress&) override;

    /** Writes whether the connection settings are shown into the settings file (the
        engine writes the port and the MIDI outputs). Reads only the component's own
        state, so it also works once the display has gone.
    */
    void writeSettings (SettingsFile& settings) const;

    /** Told by the window when it leaves the screen (false) and comes back (true). While
        off it, nothing here wakes the program for a display: the tooltip window and its
        watch of the mouse are gone, and so are the text editors (each keeps the
        framework's 100 ms mouse timer running while it exists; they are made again, with
        the texts of the moment, when the window comes back), and the MIDI device list
        is looked at less often (a device that comes back is still reopened, a little
        later). The bridge itself runs on unchanged.
    */
    void setOnScreen (bool isOnScreen);

    /** How often the MIDI devices are looked at while the window is off the screen. */
    static constexpr int offScreenDeviceWatchIntervalMs = 2000;

    /** Takes the colours and images of the mode the system is in now, everywhere in the
        window, as when the system switches between dark and light mode. Runs no tool.
    */
    void followDarkMode();

    /** The least height at which everything has its room: the instructions whole up to
        eight lines (longer ones scroll), the log five rows above its Clear button. It
        changes when the connection settings open or close and when the instructions
        change, and then onMinimumHeightChanged is called.
    */
    int getMinimumHeight();
    std::function<void()> onMinimumHeightChanged;

    /** The message log, which the window also writes to. The other children are found
        by their component IDs ("status", "instructions" while on the screen,
        "headset", "headsetLight", "hotspotSwitch", "hotspotConfigure", "hotspotHelp", "messageLogLabel",
        "messageLogHelp", "clear", "midiOutputs", "connectionSettings", "menuBar").
    */
    OSCLogListBox& getMessageLog() noexcept                     { return messageLog; }

    /** The log's line when the settings file is not written this run. */
    static juce::String settingsNotSavedLine (const juce::File& settingsFile);

private:
    void connectionChanged() override;
    void networkChanged() override;
    void hotspotSwitchFailed (HotspotRefusal) override;
    void senderAppeared (const juce::IPAddress&) override;
    void trafficChanged() override;
    void darkModeSettingChanged() override;

    void createInstructionsEditor();
    void showConnectionState();
    void showHotspotState();
    int getPanelHeight();
    int getHeightBelowInstructions();
    void reportMinimumHeight();
    static constexpr int headsetRowHeight = 22;
    static constexpr int minimumInstructionsHeight = 60;
    static constexpr int grownInstructionsHeight = 190;
    int instructionsWantedHeight = minimumInstructionsHeight;
    int reportedMinimumHeight = 0;
    int getHotspotTitleWidth() const;

    BridgeEngine& engine;
    std::unique_ptr<juce::Component> menuBar;
    LookAndFeelKX lookAndFeel;
    HeroColourTextEditorLAF textEditorLookAndFeel;
    juce::Label statusLabel;
    ActivityLight headsetLight;
    juce::Label headsetLabel;
    std::unique_ptr<HeadsetLine> headsetLine;
    std::unique_ptr<juce::TextEditor> instructionsEditor;   // only while on the screen
    juce::DrawableButton hotspotHelpButton { "Help with Wi-Fi Direct Hotspot", juce::DrawableButton::ImageFitted };
    ToggleButtonSwitch hotspotSwitch { "Wi-Fi Direct Hotspot Button" };
    kx::Button hotspotConfigureButton { "Configure" };
    juce::Label messageLogLabel { {}, "Message Log" };
    juce::DrawableButton messageLogHelpButton { "Help with Message Log", juce::DrawableButton::ImageFitted };
    OSCLogListBox messageLog;
    kx::Button clearButton { "Clear" };
    MidiDeviceSelector midiDeviceSelector;
    ConnectionSettingsView connectionSettingsView;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow = std::make_unique<juce::TooltipWindow> (this);
    juce::Rectangle<int> hotspotRowBounds;

    JUCE_DECLARE_NON_COPYABLE (MainComponent)
};
