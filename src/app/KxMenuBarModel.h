#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
    /** The menus: "Options", with the start-at-sign-in tick, and "Help", with "About",
        "Get Support" and, on Windows, "Open crash reports folder". Each item is one of
        the program's commands, which the command manager performs when it is chosen.
    */
    class MenuBarModel : public juce::MenuBarModel
    {
    public:
        explicit MenuBarModel (juce::ApplicationCommandManager& commandManager);

        juce::StringArray getMenuBarNames() override;
        juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
        void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    private:
        juce::ApplicationCommandManager* commandManager;

        JUCE_DECLARE_NON_COPYABLE (MenuBarModel)
    };
}
