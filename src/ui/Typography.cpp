/*
 * Gives each text role its height and style through make, so a change to how fonts are built
 * belongs there and a change to one role in its own line.
 */
#include "ui/Typography.h"

juce::Font Typography::title()          { return make (22.0f, "Semibold"); }
juce::Font Typography::menuItem()       { return make (20.0f, "Regular"); }
juce::Font Typography::listItem()       { return make (18.0f, "Regular"); }
juce::Font Typography::aboutName()      { return make (18.0f, "Semibold"); }
juce::Font Typography::body()           { return make (16.0f, "Regular"); }
juce::Font Typography::text()           { return make (14.0f, "Regular"); }
juce::Font Typography::emptyListNote()  { return make (13.0f, "Regular"); }
juce::Font Typography::finePrint()      { return make (12.0f, "Light"); }

juce::Font Typography::make (float height, const juce::String& style)
{
    juce::Font font (height, juce::Font::plain);
    // Set by name because the Font style flags cover only bold, italic and underlined, not
    // Semibold or Light.
    font.setTypefaceStyle (style);
    return font;
}
