#include "common/StrictUtf8.h"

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

    TEST (StrictUtf8, TextFromOutsideIsDecodedSafely)
    {
        const auto replacement = juce::String::charToString ((juce::juce_wchar) 0xfffd);
        const std::pair<std::string, juce::String> cases[] {
            { "Caf\xc3\xa9", juce::String::fromUTF8 ("Caf\xc3\xa9") },
            // Found by fuzzing the tool-output parsers: an overlong zero between ASCII.
            { "%\x0b\xc0\x80\x0b\xc0\x80", "%\x0b" + replacement + replacement + "\x0b" + replacement + replacement },
            { "a\xed\xa0\x80" "b", "a" + replacement + replacement + replacement + "b" },
            { std::string ("a\0b", 3), "ab" } };

        for (const auto& [bytes, expected] : cases)
            EXPECT_EQ (decodeUtf8Safely (bytes.data(), bytes.size()), expected) << testing::PrintToString (bytes);
    }
}
