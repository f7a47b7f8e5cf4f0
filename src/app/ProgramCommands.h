#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The program's commands (CommandIDs), as the main window offers them to the command
    manager: "About" opens the About dialog, "Get Support" the support page, "Open crash
    reports folder" makes that folder if need be and opens it, the start-at-sign-in
    item is ticked as the system says and switches it, "Release Held Notes" ends every
    note left on and "Send Test Note" plays one, each saying in the log what it did.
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
        /** How many notes were released. */
        std::function<int()> releaseHeldNotes;
        /** The outputs the test note went to. */
        std::function<juce::StringArray()> sendTestNote;
    };

    /** The system's: the About dialog, the default browser, the file manager, and
        StartAtSignIn for this executable (the notes are the bridge's: the window adds them).
    */
    static Actions systemActions();

    /** writeToLog: given a line for the message log when a command did something the
        user should read about, or could not do what it was asked.
    */
    ProgramCommands (Actions actions, std::function<void (const juce::String&)> writeToLog);

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    /** The log's line when the start at sign-in could not be switched. */
    static juce::String startAtSignInFailedLine (bool shouldStart);

    /** The log's lines after "Release Held Notes" and "Send Test Note". */
    static juce::String releasedNotesLine (int numNotes);
    static juce::String testNoteLine (const juce::StringArray& outputNames);

private:
    Actions actions;
    std::function<void (const juce::String&)> writeToLog;

    JUCE_DECLARE_NON_COPYABLE (ProgramCommands)
};
