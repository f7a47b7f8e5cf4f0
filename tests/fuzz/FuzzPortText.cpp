// Port texts through the port-text rule and the number parser.

#include "ui/ConnectionSettingsView.h"

#include "common/StrictUtf8.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Text reaches the port field from typing, always as valid UTF-8.
    if (! isStrictUtf8 (reinterpret_cast<const char*> (data), size))
        return 0;

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    const auto normalised = normalisePortText (text);

    // Digits only, no leading zero, or exactly "0".
    if (normalised != "0" && (! normalised.containsOnly ("0123456789") || normalised.startsWithChar ('0')))
        __builtin_trap();

    // The rule is stable: applying it again changes nothing.
    if (normalisePortText (normalised) != normalised)
        __builtin_trap();

    const auto port = parsePortNumber (normalised);

    if (port < 0)
        __builtin_trap();

    if (normalised.length() <= 9 && port != normalised.getIntValue())
        __builtin_trap();

    parsePortNumber (text);
    return 0;
}
