#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The program's commands (CommandIDs), as the main window offers them to the command
    manager: "About" opens the About dialog, "Get Support" the support page, "Open crash
    reports folder" makes that folder if need be and opens it, and the start-at-sign-in
    item is ticked as the system says and switches it.
*/
class ProgramCommands : public juce::ApplicationCommandTarget
{
public:
    /** What the commands open or change. */
    struct Actions
    {
        std::function<void()> showAbout;
        std::function<void (const juce::URL&)> openWebPage;
        std::function<void (const juce::File&)> openFolder;
        std::function<bool()> isStartingAtSignIn;
        /** False when the switch could not be made. */
        std::function<bool (bool)> setStartingAtSignIn;
    };

    /** The system's: the About dialog, the default browser, the file manager, and
        StartAtSignIn for this executable.
    */
    static Actions systemActions();

    /** reportFailure: given a line for the message log when a command could not do
        what it was asked.
    */
    ProgramCommands (Actions actions, std::function<void (const juce::String&)> reportFailure);

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    /** The log's line when the start at sign-in could not be switched. */
    static juce::String startAtSignInFailedLine (bool shouldStart);

private:
    Actions actions;
    std::function<void (const juce::String&)> reportFailure;

    JUCE_DECLARE_NON_COPYABLE (ProgramCommands)
};
