/*
 * Checks text by decoding each UTF-8 sequence to its code point, and turns doubtful bytes into a
 * juce::String. The decoder runs the check first and builds a substitute only when it fails, so
 * both paths hand fromUTF8 well-formed bytes.
 */
#include "common/StrictUtf8.h"

#include <string>

bool isStrictUtf8 (const char* data, size_t size) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*> (data);
    size_t i = 0;

    while (i < size)
    {
        const auto c = p[i];

        if (c == 0)
            return false;

        if (c < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        unsigned int lowest = 0, codePoint = 0;

        // The lead byte's top bits give the number of continuation bytes and the smallest code
        // point that needs that length; a stray continuation byte matches none.
        if      ((c & 0xe0) == 0xc0) { extra = 1; lowest = 0x80;    codePoint = c & 0x1f; }
        else if ((c & 0xf0) == 0xe0) { extra = 2; lowest = 0x800;   codePoint = c & 0x0f; }
        else if ((c & 0xf8) == 0xf0) { extra = 3; lowest = 0x10000; codePoint = c & 0x07; }
        else return false;

        if (size - i <= extra)
            return false;

        for (size_t k = 1; k <= extra; ++k)
        {
            if ((p[i + k] & 0xc0) != 0x80)
                return false;

            codePoint = (codePoint << 6) | (p[i + k] & 0x3f);
        }

        // C0 B4 decodes to 0x34, below the two-byte minimum of 0x80, so it is refused as overlong.
        if (codePoint < lowest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;

        i += extra + 1;
    }

    return true;
}

juce::String decodeUtf8Safely (const char* data, size_t size)
{
    if (isStrictUtf8 (data, size))
        return juce::String::fromUTF8 (data, (int) size);

    std::string text;
    // U+FFFD takes three bytes, the most one input byte can become.
    text.reserve (size * 3);

    for (size_t i = 0; i < size; ++i)
    {
        const auto c = static_cast<unsigned char> (data[i]);

        if (c == 0)
            continue;

        if (c < 0x80)
            text += (char) c;
        else
            text += "\xef\xbf\xbd";   // U+FFFD
    }

    return juce::String::fromUTF8 (text.data(), (int) text.size());
}
