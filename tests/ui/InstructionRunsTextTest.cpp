/*
 * Writes runs of text into a multi-line editor and checks that, joined in order, they replace its
 * old content and leave the editor's own font as it was.
 */
#include "ui/InstructionRunsText.h"
#include "support/MessageThread.h"

#include <gtest/gtest.h>

namespace
{
    TEST (InstructionRunsText, EditorGetsTheTextAndKeepsItsRegularFont)
    {
        juce::String text;
        float heightAfter = 0;
        juce::String styleAfter;

        testsupport::runOnMessageThread ([&]
        {
            juce::TextEditor editor;
            editor.setMultiLine (true);
            editor.setFont (juce::Font (14.0f, juce::Font::plain).withTypefaceStyle ("Regular"));
            editor.setText ("old text");

            // The last run has its flag set, so a style left behind by it would show in the font
            // read back afterwards.
            writeInstructionRuns (editor, { { "1. connect to ", false }, { "HomeNet", true },
                                            { "\n2. select ", false }, { "PC1", true } });
            text = editor.getText();
            heightAfter = editor.getFont().getHeight();
            styleAfter = editor.getFont().getTypefaceStyle();
        });

        EXPECT_EQ (text, "1. connect to HomeNet\n2. select PC1");
        EXPECT_FLOAT_EQ (heightAfter, 14.0f);
        EXPECT_EQ (styleAfter, "Regular");
    }
}
