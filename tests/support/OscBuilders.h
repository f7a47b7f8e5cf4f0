#pragma once

#include <juce_osc/juce_osc.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport
{
    /** An OSC message from an address and its arguments, e.g.
        message ("/zqv/midi/cc", { 1, 7, 100 }); ints become int32, floats float32.
    */
    inline juce::OSCMessage message (const char* address, std::initializer_list<juce::OSCArgument> arguments = {})
    {
        juce::OSCMessage result { juce::OSCAddressPattern (address) };

        for (const auto& argument : arguments)
            result.addArgument (argument);

        return result;
    }

    inline std::string hex (const std::vector<juce::uint8>& bytes)
    {
        std::string text;

        for (auto b : bytes)
        {
            if (! text.empty())
                text += ' ';

            text += juce::String::toHexString ((int) b).paddedLeft ('0', 2).toUpperCase().toStdString();
        }

        return text;
    }
}
