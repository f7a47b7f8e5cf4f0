#pragma once

#include <juce_core/juce_core.h>

/** How the settings file is reached on disk, without trusting what is there: the path
    may be a link, a named pipe, a device or a file the user made read-only.
*/
namespace SettingsFileAccess
{
    /** The file a link (or chain of links) points at, so that a save goes to the target
        and the link stays a link; the file itself when it is no link or the link leads
        nowhere.
    */
    juce::File resolveLinks (const juce::File& file);

    /** True for an ordinary file (after links): not a named pipe, a device or a folder. */
    bool isRegularFile (const juce::File& file);

    /** True when the file's own rights forbid writing it (whoever runs the program, root
        included): the user's way of saying "leave this file alone".
    */
    bool isMarkedReadOnly (const juce::File& file);

    /** Reads an ordinary file of at most maxBytes into content. False for anything else:
        no such file, no ordinary file (opening never waits on a pipe or a device), more
        than maxBytes (checked while reading: the size the system reports is not trusted),
        or a read error.
    */
    bool readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& content);
}
