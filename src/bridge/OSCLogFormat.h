#pragma once

#include <juce_osc/juce_osc.h>

/** The message log's lines, without the log: what a message, a bundle, an argument and
    a datagram that is not OSC look like, indented two spaces per level.
*/
namespace OSCLogFormat
{
    juce::String indentation (int level);
    juce::StringArray message (const juce::OSCMessage& message, int level);
    juce::StringArray bundle (const juce::OSCBundle& bundle, int level);
    juce::String argument (const juce::OSCArgument& argument, int level);
    juce::String invalidPacket (int size);
}
