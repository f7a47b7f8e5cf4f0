#include "app/ProgramCommands.h"

#include "app/CommandIDs.h"
#include "app/CrashReportsFolder.h"
#include "common/Constants.h"

void getProgramCommands (juce::Array<juce::CommandID>& commands)
{
    commands.add (CommandIDs::about, CommandIDs::getSupport);

    if (getCrashReportsFolder())
        commands.add (CommandIDs::openCrashReports);
}

void getProgramCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    if (commandID == CommandIDs::about)
        result.setInfo ("About", "Provides information about the app", "Help", 0);
    else if (commandID == CommandIDs::getSupport)
        result.setInfo ("Get Support", "Go to customer support web page in browser", "Help", 0);
    else if (commandID == CommandIDs::openCrashReports)
        result.setInfo ("Open crash reports folder", "Show the crash reports Windows keeps for this app", "Help", 0);
}

bool performProgramCommand (juce::CommandID commandID, const ProgramCommandActions& actions)
{
    switch (commandID)
    {
        case CommandIDs::about:
            return true;

        case CommandIDs::getSupport:
            if (actions.openWebPage)
                actions.openWebPage (juce::URL (supportPageAddress));

            return true;

        case CommandIDs::openCrashReports:
            if (const auto folder = getCrashReportsFolder())
            {
                // Windows makes it at the first crash; until then there is an empty one to show.
                folder->createDirectory();

                if (actions.openFolder)
                    actions.openFolder (*folder);

                return true;
            }

            return false;

        default:
            return false;
    }
}
