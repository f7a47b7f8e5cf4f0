#include "app/ProgramCommands.h"

#include "app/CommandIDs.h"
#include "common/Constants.h"

void getProgramCommands (juce::Array<juce::CommandID>& commands)
{
    commands.add (CommandIDs::about, CommandIDs::getSupport);
}

void getProgramCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    if (commandID == CommandIDs::about)
        result.setInfo ("About", "Provides information about the app", "Help", 0);
    else if (commandID == CommandIDs::getSupport)
        result.setInfo ("Get Support", "Go to customer support web page in browser", "Help", 0);
}

bool performProgramCommand (juce::CommandID commandID, const std::function<void (const juce::URL&)>& openWebPage)
{
    switch (commandID)
    {
        case CommandIDs::about:
            return true;

        case CommandIDs::getSupport:
            if (openWebPage)
                openWebPage (juce::URL (supportPageAddress));

            return true;

        default:
            return false;
    }
}
