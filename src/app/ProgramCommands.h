#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** What the commands open or change, so that a test can see it instead. */
struct ProgramCommandActions
{
    std::function<void (const juce::URL&)> openWebPage = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };
    std::function<void (const juce::File&)> openFolder = [] (const juce::File& folder) { folder.startAsProcess(); };
    /** Whether the program starts at sign-in, and switching it (StartAtSignIn, for this executable). */
    std::function<bool()> isStartingAtSignIn = isThisExecutableStartingAtSignIn;
    std::function<bool (bool)> setStartingAtSignIn = setThisExecutableStartingAtSignIn;

    static bool isThisExecutableStartingAtSignIn();
    static bool setThisExecutableStartingAtSignIn (bool shouldStart);
};

/** The program's commands as the main window offers them to the command manager; the
    start-at-sign-in item is ticked as the actions say.
*/
void getProgramCommands (juce::Array<juce::CommandID>& commands);
void getProgramCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result,
                            const ProgramCommandActions& actions = {});

/** Performs a command: "Get Support" opens the support page; "Open crash reports folder"
    makes the folder if need be and opens it; the start-at-sign-in item switches it.
    "About" does nothing here (the menu model opens its dialog). False for other IDs.
*/
bool performProgramCommand (juce::CommandID commandID, const ProgramCommandActions& actions);
