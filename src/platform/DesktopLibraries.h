#pragma once

#include <juce_core/juce_core.h>

/** The system libraries the framework opens while the program runs, rather than linking
    them, to show windows: when one is missing the program cannot show anything, and the
    framework only reports that no display could be opened.
*/
class DesktopLibraries
{
public:
    /** The file name of the first library a window cannot do without that cannot be
        loaded, or an empty string when all of them can (always on Windows).
    */
    static juce::String findMissing();

private:
    DesktopLibraries() = delete;
};
