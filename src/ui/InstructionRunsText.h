#pragma once

#include "ui/ConnectionInstructions.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Writes the runs into the editor: regular runs in the editor's font as the call
    finds it, bold runs in a bold copy; the regular font is current again afterwards.
*/
void writeInstructionRuns (juce::TextEditor& editor, const std::vector<InstructionRun>& runs);
