#include "app/ProgramCommands.h"

#include "app/AboutView.h"
#include "app/CommandIDs.h"
#include "common/Constants.h"
#include "platform/CrashReportsFolder.h"
#include "platform/DesktopOpener.h"
#include "platform/StartAtSignIn.h"
#include "ui/WebPageOpening.h"

ProgramCommands::Actions ProgramCommands::systemActions()
{
    return { [] { AboutView::showDialog(); },
             [] (const juce::URL& url) { openWebPageOrShowAddress (url); },
             [] (const juce::File& folder) { openFolder (folder); },
             [] { return StartAtSignIn::isOn (StartAtSignIn::getThisExecutable()); },
             [] (bool shouldStart) { return StartAtSignIn::setOn (shouldStart, StartAtSignIn::getThisExecutable()); },
             {}, {} };
}

ProgramCommands::ProgramCommands (Actions actionsToUse, std::function<void (const juce::String&)> writeToLogToUse)
    : actions (std::move (actionsToUse)),
      writeToLog (std::move (writeToLogToUse))
{
}

juce::String ProgramCommands::releasedNotesLine (int numNotes)
{
    return "Released " + juce::String (numNotes) + (numNotes == 1 ? " held note" : " held notes");
}

juce::String ProgramCommands::testNoteLine (const juce::StringArray& outputNames)
{
    if (outputNames.isEmpty())
        return "No MIDI output is ticked: no test note sent.";

    return "Test note sent to " + outputNames.joinIntoString (", ");
}

juce::String ProgramCommands::startAtSignInFailedLine (bool shouldStart)
{
    return "\"" + StartAtSignIn::getMenuText() + "\" could not be switched " + (shouldStart ? "on" : "off") + ".";
}

juce::ApplicationCommandTarget* ProgramCommands::getNextCommandTarget()
{
    // Ends the chain of targets: a command that perform refuses is passed to no other target from
    // here.
    return nullptr;
}

void ProgramCommands::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.add (CommandIDs::about, CommandIDs::getSupport, CommandIDs::startAtSignIn,
                  CommandIDs::releaseHeldNotes, CommandIDs::sendTestNote);

    if (getCrashReportsFolder())
        commands.add (CommandIDs::openCrashReports);
}

void ProgramCommands::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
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
    else if (commandID == CommandIDs::releaseHeldNotes)
        result.setInfo ("Release Held Notes", "End every note the headset left on", "Options", 0);
    else if (commandID == CommandIDs::sendTestNote)
        result.setInfo ("Send Test Note", "Play middle C for half a second on every ticked MIDI output", "Options", 0);
}

bool ProgramCommands::perform (const InvocationInfo& info)
{
    switch (info.commandID)
    {
        case CommandIDs::about:
            if (actions.showAbout)
                actions.showAbout();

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
            {
                const auto shouldStart = ! actions.isStartingAtSignIn();

                if (! actions.setStartingAtSignIn (shouldStart) && writeToLog)
                    writeToLog (startAtSignInFailedLine (shouldStart));
            }

            return true;

        case CommandIDs::releaseHeldNotes:
            if (actions.releaseHeldNotes && writeToLog)
                writeToLog (releasedNotesLine (actions.releaseHeldNotes()));

            return true;

        case CommandIDs::sendTestNote:
            if (actions.sendTestNote && writeToLog)
                writeToLog (testNoteLine (actions.sendTestNote()));

            return true;

        default:
            return false;
    }
}
