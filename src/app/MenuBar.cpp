#include "app/MenuBar.h"

MenuBar::MenuBar (juce::ApplicationCommandManager& commandManagerToUse)
    : juce::MenuBarComponent (nullptr),
      commandManager (&commandManagerToUse),
      model (commandManagerToUse)
{
    setModel (&model);
}

MenuBar::~MenuBar()
{
    setModel (nullptr);
}
