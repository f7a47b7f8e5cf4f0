#include "platform/ConsoleOutput.h"

#include "common/StrictUtf8.h"

juce::String decodeConsoleOutput (const void* data, size_t numBytes)
{
    // Programs here print UTF-8; what is not well-formed never reaches the framework's
    // decoder, which miscounts malformed text.
    return decodeUtf8Safely (static_cast<const char*> (data), numBytes);
}
