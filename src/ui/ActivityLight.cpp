#include "ui/ActivityLight.h"

#include "ui/ColourSchemes.h"

ActivityLight::ActivityLight()
{
    setInterceptsMouseClicks (false, false);
}

void ActivityLight::flash()
{
    if (! lit)
    {
        lit = true;
        repaint();
    }

    startTimer (litMs);
}

void ActivityLight::timerCallback()
{
    stopTimer();
    lit = false;
    repaint();
}

void ActivityLight::paint (juce::Graphics& g)
{
    const auto side = (float) juce::jmin (getWidth(), getHeight());
    const auto dot = getLocalBounds().toFloat().withSizeKeepingCentre (side, side).reduced (1.0f);
    const auto unlit = getActiveColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultText).withAlpha (0.25f);

    g.setColour (lit ? juce::Colour (litColour) : unlit);
    g.fillEllipse (dot);
}
