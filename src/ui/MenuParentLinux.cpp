#include "ui/MenuParent.h"

juce::Component* menuParentFor (const juce::PopupMenu::Options& options)
{
    if (auto* parent = options.getParentComponent())
        return parent;

    auto* target = options.getTargetComponent();

    if (target == nullptr)
        return nullptr;

    // A window's content component, not the window: a window takes children only there.
    auto* top = target->getTopLevelComponent();

    if (auto* window = dynamic_cast<juce::ResizableWindow*> (top))
        return window->getContentComponent();

    return top;
}
