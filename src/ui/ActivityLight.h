#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A small round light that flashes when something arrives: lit at flash, dark again
    litMs later. Flashes come at most as often as the engine's batches (about 30 a
    second); with nothing arriving it neither repaints nor runs a timer.
*/
class ActivityLight : public juce::Component,
                      private juce::Timer
{
public:
    ActivityLight();

    void flash();
    bool isLit() const noexcept   { return lit; }

    void paint (juce::Graphics&) override;

    /** Draws a light, lit or not, in the middle of area; unlit, it is textColour faded.
        For lights drawn inside another component (a list's rows).
    */
    static void paintLight (juce::Graphics&, juce::Rectangle<float> area, bool isLit, juce::Colour textColour);

    static constexpr int litMs = 150;
    static constexpr juce::uint32 litColour = 0xff3ad16b;

private:
    void timerCallback() override;

    bool lit = false;

    JUCE_DECLARE_NON_COPYABLE (ActivityLight)
};
