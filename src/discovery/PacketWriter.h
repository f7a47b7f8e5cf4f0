#pragma once

#include <juce_core/juce_core.h>

/** Builds one datagram of at most `capacity` bytes: integers big-endian, strings as a
    32-bit byte count followed by their UTF-8 bytes. Anything that would not fit marks
    the writer overflowed, and nothing is appended after that.
*/
class PacketWriter
{
public:
    explicit PacketWriter (int capacity = 1024);

    void writeByte (juce::uint8 value);
    void writeInt32 (juce::int32 value);
    void writeString (const juce::String& text);
    void writeBytes (const void* data, size_t numBytes);

    const juce::uint8* getData() const noexcept     { return bytes.data(); }
    int getSize() const noexcept                    { return (int) bytes.size(); }
    bool hasOverflowed() const noexcept             { return overflowed; }

private:
    bool fits (size_t numBytes) const noexcept;

    int capacity;
    std::vector<juce::uint8> bytes;
    bool overflowed = false;
};
