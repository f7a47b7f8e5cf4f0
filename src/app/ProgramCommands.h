#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The program's two commands as the main window offers them to the command manager. */
void getProgramCommands (juce::Array<juce::CommandID>& commands);
void getProgramCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result);

/** Performs a command; "Get Support" opens the support page through `openWebPage`.
    "About" does nothing here (the menu model opens its dialog). False for other IDs.
*/
bool performProgramCommand (juce::CommandID commandID, const std::function<void (const juce::URL&)>& openWebPage);
