#include "common/PortText.h"

#include <limits>

juce::String normalisePortText (const juce::String& text)
{
    if (text == "0")
        return "0";

    if (! text.containsOnly ("0123456789"))
        return "0";

    return text.trimCharactersAtStart ("0");
}

juce::String storedPortText (const juce::String& stored, const juce::String& defaultText)
{
    // Anything but digits normalises to "0", only zeros to "": both read as 0. Over five
    // digits is never a port (and would overflow the reading).
    const auto port = normalisePortText (stored);
    const auto isPort = port.length() <= 5 && juce::isPositiveAndBelow (port.getIntValue() - 1, 65535);
    return isPort ? port : defaultText;
}

int parsePortNumber (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (p.isWhitespace())
        ++p;

    bool negative = false;

    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    constexpr auto limit = (juce::int64) std::numeric_limits<int>::max() + 1;
    juce::int64 value = 0;

    while (p.isDigit())
        value = juce::jmin (limit, value * 10 + (p.getAndAdvance() - '0'));

    if (negative)
        return (int) -value;

    return (int) juce::jmin ((juce::int64) std::numeric_limits<int>::max(), value);
}
