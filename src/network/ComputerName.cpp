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

#if ! JUCE_WINDOWS
 #include <unistd.h>
 #include <climits>

juce::String getComputerName()
{
    // Room for the longest name the system allows and its terminating zero: with one
    // byte less, a name of exactly HOST_NAME_MAX characters fails to read at all.
    char name[HOST_NAME_MAX + 1] = {};

    if (gethostname (name, sizeof (name)) != 0)
        return {};

    name[sizeof (name) - 1] = 0;

    return limitToUtf16Units (juce::String::fromUTF8 (name), 127);
}
#endif
