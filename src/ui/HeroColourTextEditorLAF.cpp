/*
 * Paints a text box in the brand gradient, faint inside and solid around the edge.
 */
#include "ui/HeroColourTextEditorLAF.h"

#include "ui/ColourSchemes.h"

void HeroColourTextEditorLAF::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    auto gradient = makeBrandGradient ((float) width);
    gradient.multiplyOpacity (0.15f);

    g.setGradientFill (gradient);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 6.0f);
}

void HeroColourTextEditorLAF::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (! editor.isEnabled())
        return;

    g.setGradientFill (makeBrandGradient ((float) width - 4.0f));
    g.drawRoundedRectangle (2.0f, 2.0f, (float) width - 4.0f, (float) height - 4.0f, 6.0f, 4.0f);
}
