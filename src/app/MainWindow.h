#pragma once

#include "app/ProgramCommands.h"
#include "app/WindowPlacement.h"
#include "settings/SettingsFile.h"

class BridgeEngine;
class MainComponent;

/** The one top-level window: narrow, tall and resizable in height only, showing the
    bridge (MainComponent). It remembers its place in the settings file and holds the
    program's commands; its close button asks its owner what to do.
*/
class MainWindow : public juce::DocumentWindow
{
public:
    /** closeRequested: called when the user closes the window.
        showNow: false to start hidden (no native window) until bringToFront.
    */
    MainWindow (const juce::String& name, SettingsFile& settings, BridgeEngine& engine,
                juce::ApplicationCommandManager& commandManager, ProgramCommands::Actions commandActions,
                std::function<void()> closeRequested, bool showNow = true);
    ~MainWindow() override;

    void closeButtonPressed() override;
    void moved() override;
    void resized() override;

    /** Writes everything the window and its content keep into the settings file without
        asking the window system anything: the place is the last one it reported.
    */
    void writeSettings (SettingsFile& settings) const;

    /** Shows the window, restored if minimised or hidden, in front of the others. */
    void bringToFront();

    /** Takes the window off the screen with its native window destroyed, so nothing of
        it runs while nobody looks (the framework repaints a native window's content at
        the display's rate for as long as it exists). The bridge keeps running; the
        content stops what only serves the display (MainComponent::setOnScreen).
    */
    void hide();

private:
    SettingsFile& settings;
    juce::ApplicationCommandManager& commandManager;
    std::function<void()> closeRequested;
    MainComponent* content = nullptr;   // owned by the window, from the constructor on
    ProgramCommands commands;
    WindowPlacement placement;
    std::optional<juce::Rectangle<int>> pendingArea;   // to be put right once the frame is known
    bool applyingPlacement = false;

    struct PlacementTimeout final : juce::Timer
    {
        explicit PlacementTimeout (MainWindow& w) : window (w) {}
        void timerCallback() override   { stopTimer(); window.pendingArea.reset(); }
        MainWindow& window;
    } placementTimeout { *this };

    /** The commands' actions, with the bridge's notes added where none are given. */
    static ProgramCommands::Actions withBridgeActions (ProgramCommands::Actions actions, BridgeEngine& engine);

    std::optional<juce::BorderSize<int>> knownFrame() const;
    void applyPlacement();
    void windowMovedOrResized();
    void followContentMinimum();
    void notePlacement();

    JUCE_DECLARE_NON_COPYABLE (MainWindow)
};
