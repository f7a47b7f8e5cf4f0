#include "ui/HeroColourTextEditorLAF.h"

void HeroColourTextEditorLAF::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    juce::ColourGradient gradient (juce::Colour (gradientStart), 0.0f, 0.0f,
                                   juce::Colour (gradientEnd), (float) width, 0.0f, false);
    gradient.multiplyOpacity (0.15f);

    g.setGradientFill (gradient);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 6.0f);
}

void HeroColourTextEditorLAF::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (! editor.isEnabled())
        return;

    g.setGradientFill (juce::ColourGradient (juce::Colour (gradientStart), 0.0f, 0.0f,
                                             juce::Colour (gradientEnd), (float) width - 4.0f, 0.0f, false));
    g.drawRoundedRectangle (2.0f, 2.0f, (float) width - 4.0f, (float) height - 4.0f, 6.0f, 4.0f);
}
