#include "network/ConsoleOutput.h"

juce::String decodeConsoleOutput (const void* data, size_t numBytes)
{
    return juce::String::createStringFromData (data, (int) numBytes);
}
