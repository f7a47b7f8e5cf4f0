#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** True when the bytes are well-formed UTF-8 (RFC 3629): no overlong forms, no
    surrogates, nothing above U+10FFFF, no sequence cut short, and no zero byte.

    juce::CharPointer_UTF8::isValidString lets overlong forms such as C0 B4 through,
    and juce::String then miscounts such text and writes past its buffer, so all text
    from outside is checked with this before it becomes a juce::String.
*/
bool isStrictUtf8 (const char* data, size_t size) noexcept;

/** Text from outside that should be UTF-8 but may not be (what a program printed, a
    host name): the text itself when it is well-formed, otherwise its ASCII characters
    with U+FFFD in place of every other byte (zero bytes are dropped).
*/
juce::String decodeUtf8Safely (const char* data, size_t size);
