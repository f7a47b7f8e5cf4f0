#pragma once

#include <juce_osc/juce_osc.h>

#include <optional>

/** Reads one UDP datagram as an OSC 1.0 message or bundle (argument types int32,
    float32, string, blob and colour), into the framework's OSC types.

    Every length, string and nesting level is checked against the datagram before it is
    used, and text must be strictly valid UTF-8, so no input, however malformed, can make it
    read outside the datagram; anything that is not well-formed OSC gives nothing.
    (The framework's own reader, inside juce::OSCReceiver, copies with a negative
    length on an address holding invalid UTF-8, which one datagram from any host on
    the network could use to end the program.)
*/
namespace OSCDatagramParser
{
    /** The message or bundle, or nothing when the datagram is not valid OSC. */
    std::optional<juce::OSCBundle::Element> parse (const void* data, size_t size);

    /** Bundles nested deeper than this are refused, so the stack stays bounded. */
    constexpr int maxBundleDepth = 32;
}
