#pragma once

#include <juce_core/juce_core.h>

/** Decides whether a settings file's bytes, or one value stored in it, can be handed to
    the framework's XML reader, before it sees them: that reader recurses once per
    nesting level (a file nested a hundred thousand levels deep overflows the stack),
    reads past the end of its buffer on a character reference cut off by the end of the
    text or on text that is not valid UTF-8, never returns on some processing
    instructions, and the properties file built on it is quadratic in the number of
    values, and quadratic in the character references of one attribute value. The
    properties file also parses every stored value as XML whenever it
    saves, and cannot write back an element that holds text.

    The check reads the bytes once, without recursion, and accepts only what the
    framework's properties file writes: strictly valid UTF-8; an optional XML
    declaration at the start; then one element (PROPERTIES, for a whole file) holding
    elements nested at most `maxDepth` deep, with matching end tags and quoted attribute
    values whose references are complete (the five named entities, or a character
    number) and at most `maxReferencesPerValue` in one value (the framework's reader is
    quadratic in them), counting the characters its writer turns into references, so
    that what the program saves from an accepted file is accepted again; white space and
    comments between the elements, and no other text, no processing instruction, DOCTYPE
    or CDATA section.
*/
class SettingsFileCheck
{
public:
    /** The program writes four values into a file of about a kilobyte. */
    static constexpr size_t maxFileSize = 1024 * 1024;
    static constexpr int maxValues = 1024;
    static constexpr int maxDepth = 32;
    static constexpr int maxReferencesPerValue = 256;

    /** A whole settings file: at most maxFileSize bytes, at most maxValues values. */
    static bool isLoadable (const void* data, size_t numBytes);

    /** One stored value: plain text without '<', or one element as above. */
    static bool isSafeValue (const void* data, size_t numBytes);

private:
    SettingsFileCheck() = delete;
};
