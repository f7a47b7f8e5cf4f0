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

    /** How many lines a message or bundle writes, counted without formatting any. */
    int countLines (const juce::OSCBundle::Element& element);

    /** The last maxLines of the lines the element writes, formatting only those: a
        message with thousands of arguments costs no more than the lines kept.
    */
    juce::StringArray lastLines (const juce::OSCBundle::Element& element, int level, int maxLines);

    /** Says that so many datagrams arrived faster than the log could show them, with
        thousands separated by commas: "... 1,234 messages not shown".
    */
    juce::String notShown (int count);
}
