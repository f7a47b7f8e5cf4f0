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
    paintLight (g, getLocalBounds().toFloat(), lit,
                getActiveColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultText));
}

void ActivityLight::paintLight (juce::Graphics& g, juce::Rectangle<float> area, bool isLit, juce::Colour textColour)
{
    const auto side = juce::jmin (area.getWidth(), area.getHeight());

    g.setColour (isLit ? juce::Colour (litColour) : textColour.withAlpha (0.25f));
    g.fillEllipse (area.withSizeKeepingCentre (side, side).reduced (1.0f));
}
