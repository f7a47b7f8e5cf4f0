/*
 * Attaches the owned model once it is constructed and detaches it before its destruction.
 */
#include "app/MenuBar.h"

MenuBar::MenuBar (juce::ApplicationCommandManager& commandManagerToUse)
    : juce::MenuBarComponent (nullptr),
      model (commandManagerToUse)
{
    setModel (&model);
}

MenuBar::~MenuBar()
{
    setModel (nullptr);
}
