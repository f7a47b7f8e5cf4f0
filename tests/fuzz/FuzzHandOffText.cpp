// What a later start's client sends over the hand-over socket, as the running copy turns
// it into a command line and reads it (any process of the user may connect and send any
// bytes).

#include "app/Application.h"
#include "platform/InstanceHandOff.h"
#include "platform/StartAtSignIn.h"

#include "common/StrictUtf8.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string_view bytes (reinterpret_cast<const char*> (data), size);
    const auto line = InstanceHandOff::decodeCommandLine (bytes.data(), bytes.size());
    const auto text = line.toStdString();

    if (! isStrictUtf8 (text.data(), text.size()))
        __builtin_trap();

    // Only bytes that say so ask the running copy to quit or to stay hidden: no malformed
    // sequence decodes into either.
    if (Application::isQuitRequest (line) && bytes.find (Application::quitArgument) == std::string_view::npos)
        __builtin_trap();

    if (juce::StringArray::fromTokens (line, true).contains (StartAtSignIn::hiddenArgument)
        && bytes.find (StartAtSignIn::hiddenArgument) == std::string_view::npos)
        __builtin_trap();

    return 0;
}
