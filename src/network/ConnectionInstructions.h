#pragma once

#include <juce_core/juce_core.h>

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
