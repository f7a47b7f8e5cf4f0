#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kx
{
    /** A push button on a translucent rounded plate (brighter while held down) whose
        caption is its component name.
    */
    class Button : public juce::Button
    {
    public:
        explicit Button (const juce::String& name);

        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    private:
        juce::Image normalImage, downImage;

        JUCE_DECLARE_NON_COPYABLE (Button)
    };
}
