#pragma once

#include <juce_osc/juce_osc.h>

/** The message log's lines, without the log: what a message, a bundle, an argument and
    a datagram that is not OSC look like, indented two spaces per level.

    Only what the log can show is formatted: a message lists its first
    maxArgumentsShown arguments and then one line "... N more", and no line is longer
    than maxLineLength characters (a longer one ends in "..."). So a line costs a
    bounded amount of memory and a message a bounded amount of work, whatever arrives.
*/
namespace OSCLogFormat
{
    constexpr int maxArgumentsShown = 8;
    constexpr int maxLineLength = 512;

    juce::String indentation (int level);
    juce::StringArray message (const juce::OSCMessage& message, int level);
    juce::StringArray bundle (const juce::OSCBundle& bundle, int level);
    juce::String argument (const juce::OSCArgument& argument, int level);
    juce::String invalidPacket (int size);

    /** The line that stands for the arguments of a message at this level not listed. */
    juce::String moreArguments (int count, int level);

    /** How many lines a message or bundle writes, counted without formatting any. */
    int countLines (const juce::OSCBundle::Element& element);
    int countLines (const juce::OSCMessage& message);
    int countLines (const juce::OSCBundle& bundle);

    /** The last maxLines of the lines a message or bundle writes, formatting only those:
        a bundle of thousands of messages costs no more than the lines kept.
    */
    juce::StringArray lastLines (const juce::OSCBundle::Element& element, int level, int maxLines);
    juce::StringArray lastLines (const juce::OSCMessage& message, int level, int maxLines);
    juce::StringArray lastLines (const juce::OSCBundle& bundle, int level, int maxLines);

    /** Says that so many datagrams arrived faster than the log could show them, with
        thousands separated by commas: "... 1,234 messages not shown".
    */
    juce::String notShown (int count);
}
