#include "app/ProgramCommands.h"

#include "app/CommandIDs.h"
#include "app/CrashReportsFolder.h"
#include "app/StartAtSignIn.h"
#include "common/Constants.h"

bool ProgramCommandActions::isThisExecutableStartingAtSignIn()
{
    return StartAtSignIn::isOn (StartAtSignIn::getThisExecutable());
}

bool ProgramCommandActions::setThisExecutableStartingAtSignIn (bool shouldStart)
{
    return StartAtSignIn::setOn (shouldStart, StartAtSignIn::getThisExecutable());
}

void getProgramCommands (juce::Array<juce::CommandID>& commands)
{
    commands.add (CommandIDs::about, CommandIDs::getSupport, CommandIDs::startAtSignIn);

    if (getCrashReportsFolder())
        commands.add (CommandIDs::openCrashReports);
}

void getProgramCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result,
                            const ProgramCommandActions& actions)
{
    if (commandID == CommandIDs::about)
        result.setInfo ("About", "Provides information about the app", "Help", 0);
    else if (commandID == CommandIDs::getSupport)
        result.setInfo ("Get Support", "Go to customer support web page in browser", "Help", 0);
    else if (commandID == CommandIDs::openCrashReports)
        result.setInfo ("Open crash reports folder", "Show the crash reports Windows keeps for this app", "Help", 0);
    else if (commandID == CommandIDs::startAtSignIn)
    {
        result.setInfo (StartAtSignIn::getMenuText(), "Start the app, in the notification area, when you sign in", "Options", 0);
        result.setTicked (actions.isStartingAtSignIn && actions.isStartingAtSignIn());
    }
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

        case CommandIDs::startAtSignIn:
            if (actions.isStartingAtSignIn && actions.setStartingAtSignIn)
                actions.setStartingAtSignIn (! actions.isStartingAtSignIn());

            return true;

        default:
            return false;
    }
}
