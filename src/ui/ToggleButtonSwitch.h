#pragma once

#include "ui/ColourSchemes.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** An on/off switch: a pill-shaped track, blue when on, with a round white thumb at the
    left (off) or right (on), greyed while disabled. Every click flips it before onClick
    runs.
*/
class ToggleButtonSwitch : public juce::Button
{
public:
    explicit ToggleButtonSwitch (const juce::String& name);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** A toggle button with its state, for screen readers (a plain button is all the
        framework makes of a Button that is not its own ToggleButton).
    */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    static constexpr juce::uint32 onColour = brandBlue;

private:
    juce::DropShadow shadow;
    juce::Colour thumbColour { 0xffffffff };
    juce::Colour offColour { thumbColour.withBrightness (0.75f) };

    JUCE_DECLARE_NON_COPYABLE (ToggleButtonSwitch)
};
