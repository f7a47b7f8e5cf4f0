#pragma once

#include "ui/LookAndFeelKX.h"

/** The highlighted text box: a faint magenta-to-blue background and a full-strength
    gradient outline, whether focused or not.
*/
class HeroColourTextEditorLAF : public LookAndFeelKX
{
public:
    HeroColourTextEditorLAF() = default;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;


private:
    JUCE_DECLARE_NON_COPYABLE (HeroColourTextEditorLAF)
};
