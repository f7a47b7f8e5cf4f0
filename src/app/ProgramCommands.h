#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The program's commands as the main window offers them to the command manager. */
void getProgramCommands (juce::Array<juce::CommandID>& commands);
void getProgramCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result);

/** What the commands open, so that a test can see it instead. */
struct ProgramCommandActions
{
    std::function<void (const juce::URL&)> openWebPage = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };
    std::function<void (const juce::File&)> openFolder = [] (const juce::File& folder) { folder.startAsProcess(); };
};

/** Performs a command: "Get Support" opens the support page; "Open crash reports folder"
    makes the folder if need be and opens it. "About" does nothing here (the menu model
    opens its dialog). False for other IDs.
*/
bool performProgramCommand (juce::CommandID commandID, const ProgramCommandActions& actions);
