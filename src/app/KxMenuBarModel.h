#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
    /** The menus: "Options", with the start-at-sign-in tick, and "Help", with "About",
        "Get Support" and, on Windows, "Open crash reports folder".
    */
    class MenuBarModel : public juce::MenuBarModel
    {
    public:
        explicit MenuBarModel (juce::ApplicationCommandManager& commandManager);

        juce::StringArray getMenuBarNames() override;
        juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
        void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

        /** Fills in the About dialog's options, with the active scheme's background now. */
        static void prepareAboutDialog (juce::DialogWindow::LaunchOptions& options);

        /** Opens the About dialog; replaceable so a test can see it asked for. */
        std::function<void()> openAboutDialog = []
        {
            juce::DialogWindow::LaunchOptions options;
            prepareAboutDialog (options);
            options.launchAsync();
        };

    private:
        juce::ApplicationCommandManager* commandManager;

        JUCE_DECLARE_NON_COPYABLE (MenuBarModel)
    };
}
