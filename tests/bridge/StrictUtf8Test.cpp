#include "bridge/StrictUtf8.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    TEST (StrictUtf8, AcceptsWellFormedTextOnly)
    {
        const std::pair<std::string, bool> cases[] {
            { "", true }, { "PC1", true }, { "Caf\xc3\xa9", true }, { "\xe2\x82\xac", true }, { "\xf0\x9f\x8e\xb9", true },
            { "\xc0\xb4", false },            // overlong: the form juce::String miscounts
            { "\xe0\x80\xaf", false },        // overlong three-byte
            { "\xed\xa0\x80", false },        // a surrogate
            { "\xf4\x90\x80\x80", false },    // above U+10FFFF
            { "\xc3", false },                // cut short
            { "\x80", false },                // a lone continuation byte
            { "\xff", false },
            { std::string ("a\0b", 3), false } };

        for (const auto& [text, valid] : cases)
            EXPECT_EQ (isStrictUtf8 (text.data(), text.size()), valid) << testing::PrintToString (text);
    }
}
