/*
 * Rewrites an editor's content as regular and bold runs, switching the font before each insertion
 * because setFont() affects only text inserted later.
 */
#include "ui/InstructionRunsText.h"

void writeInstructionRuns (juce::TextEditor& editor, const std::vector<InstructionRun>& runs)
{
    const auto regular = editor.getFont();
    auto bold = regular;
    bold.setTypefaceStyle ("Bold");

    editor.clear();

    for (const auto& run : runs)
    {
        editor.setFont (run.bold ? bold : regular);
        editor.insertTextAtCaret (run.text);
    }

    editor.setFont (regular);
}
