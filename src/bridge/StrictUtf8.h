#pragma once

#include <cstddef>

/** True when the bytes are well-formed UTF-8 (RFC 3629): no overlong forms, no
    surrogates, nothing above U+10FFFF, no sequence cut short, and no zero byte.

    juce::CharPointer_UTF8::isValidString lets overlong forms such as C0 B4 through,
    and juce::String then miscounts such text and writes past its buffer, so all text
    from outside is checked with this before it becomes a juce::String.
*/
bool isStrictUtf8 (const char* data, size_t size) noexcept;
