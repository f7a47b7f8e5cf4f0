#include "ui/MenuParent.h"

juce::Component* menuParentFor (const juce::PopupMenu::Options& options)
{
    return options.getParentComponent();
}
