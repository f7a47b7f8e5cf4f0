#pragma once

#include "app/KxMenuBarModel.h"

/** The menu bar at the top of the main component; owns its model. */
class MenuBar : public juce::MenuBarComponent
{
public:
    explicit MenuBar (juce::ApplicationCommandManager& commandManager);
    ~MenuBar() override;

private:
    kx::MenuBarModel model;

    JUCE_DECLARE_NON_COPYABLE (MenuBar)
};
