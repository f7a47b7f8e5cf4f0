#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <stdexcept>

namespace testsupport
{
    /** The descendant of root with this component ID, as the type asked for. Throws (the
        test then fails) when there is none of that type.
    */
    template <typename Type = juce::Component>
    Type& child (juce::Component& root, const juce::String& componentID)
    {
        std::function<juce::Component* (juce::Component&)> find = [&] (juce::Component& parent) -> juce::Component*
        {
            for (auto* c : parent.getChildren())
            {
                if (c->getComponentID() == componentID)
                    return c;

                if (auto* below = find (*c))
                    return below;
            }

            return nullptr;
        };

        if (auto* found = dynamic_cast<Type*> (find (root)))
            return *found;

        throw std::runtime_error ("no component \"" + componentID.toStdString() + "\" of the type asked for");
    }
}
