/*
 * Turns raw bytes into OSC objects by recursive descent: the first byte selects bundle or message,
 * and a message's type tags decide which argument is read next. Each message or bundle has its own
 * Reader, confined to its own bytes, so a length inside one element cannot reach into the next.
 * The first failure returns an empty optional up through every level, so a datagram is accepted
 * whole or not at all.
 */
#include "bridge/OSCDatagramParser.h"

#include "common/StrictUtf8.h"

#include <cstring>

namespace
{
    /** A bounds-checked, big-endian reader over the datagram; every read fails cleanly
        (returns false) rather than step past the end.
    */
    class Reader
    {
    public:
        Reader (const char* dataToUse, size_t sizeToUse) : data (dataToUse), size (sizeToUse) {}

        // Cannot wrap below zero, because each advance of position is either checked against size
        // or clamped to it.
        size_t remaining() const noexcept   { return size - position; }
        bool exhausted() const noexcept     { return position >= size; }

        bool readUint32 (juce::uint32& value)
        {
            if (remaining() < 4)
                return false;

            const auto* p = reinterpret_cast<const juce::uint8*> (data + position);
            value = ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3];
            position += 4;
            return true;
        }

        bool readUint64 (juce::uint64& value)
        {
            juce::uint32 high = 0, low = 0;

            // High word first. If the second read fails, the first four bytes are already
            // consumed, so a caller has to give up rather than try again.
            if (! readUint32 (high) || ! readUint32 (low))
                return false;

            value = ((juce::uint64) high << 32) | low;
            return true;
        }

        /** An OSC-string: bytes up to a zero byte, padded to a multiple of four; valid UTF-8. */
        bool readString (juce::String& text)
        {
            const auto* start = data + position;
            // The search is limited to the bytes left, so a string without a zero byte fails here
            // instead of running on.
            const auto* end = static_cast<const char*> (std::memchr (start, 0, remaining()));

            if (end == nullptr)
                return false;

            const auto length = (size_t) (end - start);

            if (! isStrictUtf8 (start, length))
                return false;

            text = juce::String::fromUTF8 (start, (int) length);
            // The terminator counts towards the padding: "/abc" has length 4, so 5 is rounded up
            // to 8 and the three bytes after the terminator are passed over.
            return skipPadded (length + 1);
        }

        bool readBlob (juce::MemoryBlock& blob)
        {
            juce::uint32 length = 0;

            // By now the length field itself is consumed, so the length is compared with the
            // blob's own bytes, before it is used to copy or to move position.
            if (! readUint32 (length) || length > remaining())
                return false;

            blob.replaceAll (data + position, length);
            position += length;
            skipPadding (length);
            return true;
        }

        /** A sub-range of the given size, taken whole. */
        bool take (size_t length, const char*& start)
        {
            if (length > remaining())
                return false;

            start = data + position;
            position += length;
            return true;
        }

    private:
        bool skipPadded (size_t length)
        {
            const auto padded = (length + 3) & ~(size_t) 3;

            if (padded > remaining())
            {
                // A final string may lack its padding; what is there is enough.
                position = size;
                return true;
            }

            position += padded;
            return true;
        }

        void skipPadding (size_t length)
        {
            // The outer % 4 turns a full 4 into 0: length 5 skips 3 bytes, length 8 skips none.
            // The clamp lets a final blob lack its padding.
            position = juce::jmin (size, position + ((4 - length % 4) % 4));
        }

        const char* data;
        size_t size;
        size_t position = 0;
    };


    std::optional<juce::OSCMessage> parseMessage (const char* data, size_t size)
    {
        Reader reader (data, size);
        juce::String address, typeTags;

        // The size is tested first because data[0] is read directly, not through the reader.
        if (size == 0 || data[0] != '/' || ! reader.readString (address))
            return {};

        // Type tags are required, as by juce::OSCReceiver.
        if (reader.exhausted() || ! reader.readString (typeTags) || ! typeTags.startsWithChar (','))
            return {};

        // Left empty until the address is known to be good: the pattern's constructor throws on a
        // bad one, and a message cannot be built without it.
        std::optional<juce::OSCMessage> message;

        try
        {
            message.emplace (juce::OSCAddressPattern (address));
        }
        catch (const juce::OSCException&)
        {
            return {};   // characters an address may not hold
        }

        // Starts past the comma, so a tag string of just "," gives a message without arguments.
        // Arguments carry no type of their own, so they must be read in exactly the order of the
        // tags.
        for (auto tag = typeTags.getCharPointer() + 1; ! tag.isEmpty(); ++tag)
        {
            switch (*tag)
            {
                case 'i':
                {
                    juce::uint32 value = 0;
                    if (! reader.readUint32 (value)) return {};
                    message->addInt32 ((juce::int32) value);
                    break;
                }

                case 'f':
                {
                    juce::uint32 bits = 0;
                    if (! reader.readUint32 (bits)) return {};
                    float value;
                    // The bits are copied because reading them through a float pointer would break
                    // the language's aliasing rules.
                    std::memcpy (&value, &bits, sizeof (value));
                    message->addFloat32 (value);
                    break;
                }

                case 's':
                {
                    juce::String text;
                    if (reader.exhausted() || ! reader.readString (text)) return {};
                    message->addString (text);
                    break;
                }

                case 'b':
                {
                    juce::MemoryBlock blob;
                    if (! reader.readBlob (blob)) return {};
                    message->addBlob (std::move (blob));
                    break;
                }

                case 'r':
                {
                    juce::uint32 rgba = 0;
                    if (! reader.readUint32 (rgba)) return {};
                    message->addColour (juce::OSCColour::fromInt32 (rgba));
                    break;
                }

                default:
                    return {};   // a type the program does not read
            }
        }

        // Reached once every tag has found its argument; bytes after the last argument are not
        // examined.
        return message;
    }

    std::optional<juce::OSCBundle> parseBundle (const char* data, size_t size, int depth)
    {
        // The 16 bytes are "#bundle" with its terminating zero (8) and the time tag (8); testing
        // the size first lets memcmp read its 8 bytes. The outermost bundle has depth 0.
        if (depth > OSCDatagramParser::maxBundleDepth || size < 16 || std::memcmp (data, "#bundle", 8) != 0)
            return {};

        // Starts at the time tag. A bundle of exactly 16 bytes leaves nothing for the loop below
        // and gives an empty bundle.
        Reader reader (data + 8, size - 8);
        juce::uint64 timeTag = 0;

        if (! reader.readUint64 (timeTag))
            return {};

        juce::OSCBundle bundle { juce::OSCTimeTag (timeTag) };

        while (! reader.exhausted())
        {
            juce::uint32 elementSize = 0;
            const char* element = nullptr;

            // Taking the element whole moves this reader to the next size field, however many
            // bytes the inner parse uses.
            if (! reader.readUint32 (elementSize) || elementSize % 4 != 0 || ! reader.take (elementSize, element))
                return {};

            // An element of size 0 has no first byte to look at; it goes to parseMessage, which
            // refuses it, and with it the whole bundle.
            if (elementSize > 0 && element[0] == '#')
            {
                auto inner = parseBundle (element, elementSize, depth + 1);
                if (! inner) return {};
                bundle.addElement (std::move (*inner));
            }
            else
            {
                auto message = parseMessage (element, elementSize);
                if (! message) return {};
                bundle.addElement (std::move (*message));
            }
        }

        return bundle;
    }
}

namespace OSCDatagramParser
{
    std::optional<juce::OSCBundle::Element> parse (const void* data, size_t size)
    {
        if (data == nullptr || size == 0)
            return {};

        const auto* bytes = static_cast<const char*> (data);

        if (bytes[0] == '#')
        {
            if (auto bundle = parseBundle (bytes, size, 0))
                return juce::OSCBundle::Element (std::move (*bundle));

            return {};
        }

        if (auto message = parseMessage (bytes, size))
            return juce::OSCBundle::Element (std::move (*message));

        return {};
    }
}
