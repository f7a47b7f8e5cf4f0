/*
 * Appends fields to a byte vector, with every write going through writeBytes, the one place that
 * enforces the capacity. Check hasOverflowed() before sending, because earlier fields stay in the
 * buffer.
 */
#include "discovery/PacketWriter.h"

PacketWriter::PacketWriter (int capacityToUse) : capacity (capacityToUse)
{
    bytes.reserve ((size_t) juce::jmax (0, capacity));
}

bool PacketWriter::fits (size_t numBytes) const noexcept
{
    return ! overflowed && bytes.size() + numBytes <= (size_t) juce::jmax (0, capacity);
}

void PacketWriter::writeByte (juce::uint8 value)
{
    writeBytes (&value, 1);
}

void PacketWriter::writeInt32 (juce::int32 value)
{
    // Shifting makes the order independent of the host: 9999 becomes 00 00 27 0F.
    const auto v = (juce::uint32) value;
    const juce::uint8 big[] { (juce::uint8) (v >> 24), (juce::uint8) (v >> 16), (juce::uint8) (v >> 8), (juce::uint8) v };
    writeBytes (big, sizeof (big));
}

void PacketWriter::writeString (const juce::String& text)
{
    const auto numBytes = text.getNumBytesAsUTF8();
    writeInt32 ((juce::int32) numBytes);
    writeBytes (text.toRawUTF8(), numBytes);
}

void PacketWriter::writeBytes (const void* data, size_t numBytes)
{
    if (! fits (numBytes))
    {
        // Stays set, so a smaller later field cannot slip in after a gap.
        overflowed = true;
        return;
    }

    const auto* p = static_cast<const juce::uint8*> (data);
    bytes.insert (bytes.end(), p, p + numBytes);
}
