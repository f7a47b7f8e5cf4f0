/*
 * Cuts text to a budget of UTF-16 units by stepping over whole code points, stopping before one
 * that would overflow.
 */
#include "network/ComputerName.h"

juce::String limitToUtf16Units (const juce::String& text, int maxUnits)
{
    int units = 0;
    auto p = text.getCharPointer();
    const auto start = p;

    while (! p.isEmpty())
    {
        const auto needed = *p > 0xffff ? 2 : 1;

        if (units + needed > maxUnits)
            break;

        units += needed;
        ++p;
    }

    return juce::String (start, p);
}
