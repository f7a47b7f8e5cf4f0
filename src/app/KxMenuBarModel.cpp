#include "app/KxMenuBarModel.h"

#include "app/AboutView.h"
#include "app/CommandIDs.h"
#include "ui/ColourSchemes.h"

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

    void MenuBarModel::menuItemSelected (int menuItemID, int)
    {
        if (menuItemID == CommandIDs::about && openAboutDialog)
            openAboutDialog();
    }

    void MenuBarModel::prepareAboutDialog (juce::DialogWindow::LaunchOptions& options)
    {
        options.dialogTitle = "About";
        options.dialogBackgroundColour = getActiveColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::windowBackground);

        auto view = std::make_unique<AboutView>();
        view->setBounds (0, 0, 280, 180);
        options.content.setOwned (view.release());

        options.componentToCentreAround = nullptr;
        options.escapeKeyTriggersCloseButton = true;
        options.useNativeTitleBar = true;
        options.resizable = false;
        options.useBottomRightCornerResizer = false;
    }
}
