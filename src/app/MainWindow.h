#pragma once

#include "app/Application.h"
#include "app/ProgramCommands.h"

/** The one top-level window: narrow, tall and resizable in height only. It remembers its
    place in the settings file and performs the program's commands; closing it hides it
    where the tray icon can bring it back, or quits where there is none.
*/
class Application::MainWindow : public juce::DocumentWindow,
                                public juce::ApplicationCommandTarget
{
public:
    /** showNow: false to start hidden (no native window) until bringToFront. */
    MainWindow (const juce::String& name, Application& application, juce::ApplicationCommandManager& commandManager,
                bool showNow = true);
    ~MainWindow() override;

    void closeButtonPressed() override;
    void moved() override;
    void resized() override;

    /** Writes everything the window and its content keep into the settings file without
        asking the window system anything: the place is the last one it reported.
    */
    void saveSettingsWithoutDisplay();

    /** Shows the window, restored if minimised or hidden, in front of the others. */
    void bringToFront();

    /** Takes the window off the screen with its native window destroyed, so nothing of
        it runs while nobody looks (the framework repaints a native window's content at
        the display's rate for as long as it exists). The bridge keeps running; the
        content stops what only serves the display (MainComponent::setOnScreen).
    */
    void hide();

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const juce::ApplicationCommandTarget::InvocationInfo& info) override;

    /** What the commands open; replaceable so that a launch can be observed. */
    ProgramCommandActions commandActions;

private:
    void setContentOnScreen (bool isOnScreen);

    Application* application;
    juce::ApplicationCommandManager* commandManager;
    juce::String lastWindowState;

    JUCE_DECLARE_NON_COPYABLE (MainWindow)
};
