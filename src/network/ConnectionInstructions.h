#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** One piece of the instructions text, in the regular or the bold font. */
struct InstructionRun
{
    juce::String text;
    bool bold = false;

    bool operator== (const InstructionRun& other) const { return text == other.text && bold == other.bold; }
};

/** The instructions as runs of text. The lookups run only while listening, since on
    Windows each is a PowerShell run. The notes (what the firewall check found) follow
    whatever the instructions say, one paragraph each.
*/
std::vector<InstructionRun> buildConnectionInstructions (int listeningPort,
                                                         const juce::String& localAddressesText,
                                                         int requestedPort,
                                                         bool discoverySocketBound,
                                                         const std::function<juce::String()>& networkName,
                                                         const std::function<juce::String()>& computerName,
                                                         const juce::StringArray& notes = {});

/** Writes the runs into the editor: regular runs in the editor's font as the call
    finds it, bold runs in a bold copy; the regular font is current again afterwards.
*/
void writeInstructionRuns (juce::TextEditor& editor, const std::vector<InstructionRun>& runs);
