#pragma once

#include "engine/BridgeState.h"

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
    whatever the instructions say, one paragraph each. A network password, where the
    system told it (a hotspot NetworkManager made up), follows the network's name: the
    headset cannot join without it, and nothing else shows it to the user.
*/
std::vector<InstructionRun> buildConnectionInstructions (int listeningPort,
                                                         const juce::String& localAddressesText,
                                                         int requestedPort,
                                                         bool discoverySocketBound,
                                                         const std::function<juce::String()>& networkName,
                                                         const std::function<juce::String()>& computerName,
                                                         const juce::StringArray& notes = {},
                                                         const juce::String& networkPassword = {});

/** The instructions for what the bridge knows now: the firewall's notes only until OSC
    from another computer arrives on this network.
*/
std::vector<InstructionRun> buildConnectionInstructions (const BridgeState& state);
