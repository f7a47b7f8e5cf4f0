#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The program's two colour schemes, in the order of ColourScheme::UIColour. */
extern const juce::LookAndFeel_V4::ColourScheme darkColourScheme;
extern const juce::LookAndFeel_V4::ColourScheme lightColourScheme;

/** The dark scheme while the system is in dark mode, else the light one; read at every call. */
juce::LookAndFeel_V4::ColourScheme getActiveColourScheme();

/** The rounded background both list boxes paint: the active widgetBackground, corners of 6. */
void fillRoundedListBackground (juce::Graphics& g, juce::Rectangle<int> area);

/** The brand gradient's two ends, magenta on the left and blue on the right: the status
    band, the instructions box, the switch when on (blue) and the application icon.
*/
constexpr juce::uint32 brandMagenta = 0xffff00bf;
constexpr juce::uint32 brandBlue    = 0xff2faaff;

/** The status band and the instructions box when the program cannot listen or be found. */
constexpr juce::uint32 failureRed = 0xffdd004b;

/** The shadow under the hotspot switch's thumb. */
constexpr juce::uint32 switchThumbShadow = 0x80000000;

/** The editable port field in dark mode: a faint white wash, fill and outline alike. */
constexpr juce::uint32 darkFieldWash = 0x0dffffff;

/** The editable port field's outline in light mode. */
constexpr juce::uint32 lightFieldOutline = 0xffacacac;

/** The brand gradient from left to right across this width. */
juce::ColourGradient makeBrandGradient (float width);
