#pragma once

#include "app/Application.h"
#include "app/ProgramCommands.h"

/** The one top-level window: narrow, tall and resizable in height only. It remembers its
    place in the settings file, performs the program's commands, and closing it quits.
*/
class Application::MainWindow : public juce::DocumentWindow,
                                public juce::ApplicationCommandTarget
{
public:
    MainWindow (const juce::String& name, Application& application, juce::ApplicationCommandManager& commandManager);
    ~MainWindow() override;

    void closeButtonPressed() override;
    void moved() override;
    void resized() override;

    /** Writes everything the window and its content keep into the settings file without
        asking the window system anything: the place is the last one it reported.
    */
    void saveSettingsWithoutDisplay();

    /** Shows the window, restored if minimised, in front of the others. */
    void bringToFront();

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const juce::ApplicationCommandTarget::InvocationInfo& info) override;

    /** What the commands open; replaceable so that a launch can be observed. */
    ProgramCommandActions commandActions;

private:
    Application* application;
    juce::ApplicationCommandManager* commandManager;
    juce::String lastWindowState;

    JUCE_DECLARE_NON_COPYABLE (MainWindow)
};
