#include "platform/DesktopLibraries.h"

juce::String DesktopLibraries::findMissing()
{
    // The two the framework's X11 code cannot start without; the others it opens
    // (cursors, the displays' layout, drawing) it can do without.
    for (const auto* name : { "libX11.so.6", "libXext.so.6" })
    {
        juce::DynamicLibrary library;

        if (! library.open (name))
            return name;
    }

    return {};
}
