#include "platform/InstanceHandOff.h"

#include "common/StrictUtf8.h"

#include <algorithm>
#include <string>

juce::String InstanceHandOff::decodeCommandLine (const char* data, size_t size)
{
    // Any client of this user may connect and send any bytes; the framework's String
    // trusts its UTF-8 and is corrupted by malformed text, so it is decoded strictly. A
    // zero byte is made one that is never UTF-8, so it becomes U+FFFD like any other
    // malformed byte instead of being dropped (which would join "--qu" and "it").
    std::string bytes (data, size);
    std::replace (bytes.begin(), bytes.end(), '\0', '\xff');
    return decodeUtf8Safely (bytes.data(), bytes.size());
}
