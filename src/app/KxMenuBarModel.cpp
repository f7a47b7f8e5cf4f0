#include "app/KxMenuBarModel.h"

#include "app/CommandIDs.h"

namespace kx
{
    MenuBarModel::MenuBarModel (juce::ApplicationCommandManager& commandManagerToUse)
        : commandManager (&commandManagerToUse)
    {
        setApplicationCommandManagerToWatch (commandManager);
    }

    juce::StringArray MenuBarModel::getMenuBarNames()
    {
        return { "Options", "Help" };
    }

    juce::PopupMenu MenuBarModel::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
    {
        juce::PopupMenu menu;

        if (topLevelMenuIndex == 0)
        {
            menu.addCommandItem (commandManager, CommandIDs::startAtSignIn);
            menu.addSeparator();
            menu.addCommandItem (commandManager, CommandIDs::releaseHeldNotes);
            menu.addCommandItem (commandManager, CommandIDs::sendTestNote);
        }
        else if (topLevelMenuIndex == 1)
        {
            menu.addCommandItem (commandManager, CommandIDs::about);
            menu.addCommandItem (commandManager, CommandIDs::getSupport);
            // Shown only where it is registered (getProgramCommands): an unregistered
            // command adds no item.
            menu.addCommandItem (commandManager, CommandIDs::openCrashReports);
        }

        return menu;
    }

    void MenuBarModel::menuItemSelected (int, int)
    {
        // Every item is a command: the command manager has performed it already.
    }
}
