#pragma once

// Lets GoogleTest print JUCE strings as text in failure messages.

#include <juce_core/juce_core.h>

#include <ostream>

namespace juce
{
    inline void PrintTo (const String& text, std::ostream* os)       { *os << '"' << text.toStdString() << '"'; }
    inline void PrintTo (const StringArray& array, std::ostream* os)
    {
        *os << '{';

        for (int i = 0; i < array.size(); ++i)
            *os << (i > 0 ? ", " : " ") << '"' << array[i].toStdString() << '"';

        *os << " }";
    }
}
