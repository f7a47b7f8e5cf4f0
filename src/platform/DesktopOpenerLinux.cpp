#include "platform/DesktopOpener.h"

#include "platform/CommandRunner.h"

// The framework's own opener runs "xdg-open ... || firefox ... || ..." through /bin/sh:
// where none is installed the shell prints "not found" on the program's console, and the
// shell, never waited for, stays as a zombie child.
bool openWebPage (const juce::URL& page)
{
    const auto address = page.toString (true);
    return launchCommand ({ "xdg-open", address }) || launchCommand ({ "x-www-browser", address });
}

bool openFolder (const juce::File& folder)
{
    return launchCommand ({ "xdg-open", folder.getFullPathName() });
}
