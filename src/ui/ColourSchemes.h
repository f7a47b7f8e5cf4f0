#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The program's two colour schemes, in the order of ColourScheme::UIColour. */
extern const juce::LookAndFeel_V4::ColourScheme darkColourScheme;
extern const juce::LookAndFeel_V4::ColourScheme lightColourScheme;

/** The dark scheme while the system is in dark mode, else the light one; read at every call. */
juce::LookAndFeel_V4::ColourScheme getActiveColourScheme();

/** The rounded background both list boxes paint: the active widgetBackground, corners of 6. */
void fillRoundedListBackground (juce::Graphics& g, juce::Rectangle<int> area);

/** A font of the program: the default sans-serif face at this height in this style
    ("Regular", "Semibold", "Light" or "Bold").
*/
juce::Font makeFont (float height, const juce::String& style);
