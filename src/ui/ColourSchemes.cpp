/*
 * Holds the two fixed palettes and picks between them by isDarkModeActive(), so code that asks
 * getActiveColourScheme() follows a mode change at its next paint.
 */
#include "ui/ColourSchemes.h"

#include "ui/DarkMode.h"

const juce::LookAndFeel_V4::ColourScheme darkColourScheme {
    0xff373337, 0xff1c1c1e, 0xff323e44, 0xff8e989b, 0xffffffff,
    0xff42a2c8, 0xffffffff, 0xff181f22, 0xffffffff };

const juce::LookAndFeel_V4::ColourScheme lightColourScheme {
    0xffefefef, 0xffd7d7d7, 0xffffffff, 0xff8e989b, 0xff000000,
    0xff2f81bd, 0xffffffff, 0xff40aeff, 0xff000000 };

juce::LookAndFeel_V4::ColourScheme getActiveColourScheme()
{
    return isDarkModeActive() ? darkColourScheme : lightColourScheme;
}

// widgetBackground is the second entry of a scheme: 0xff1c1c1e in the dark one, 0xffd7d7d7 in the
// light one.
void fillRoundedListBackground (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour (getActiveColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::widgetBackground));
    g.fillRoundedRectangle (area.toFloat(), 6.0f);
}

// Both ends lie at y = 0, so the colour changes only along x.
juce::ColourGradient makeBrandGradient (float width)
{
    return juce::ColourGradient (juce::Colour (brandMagenta), 0.0f, 0.0f, juce::Colour (brandBlue), width, 0.0f, false);
}
