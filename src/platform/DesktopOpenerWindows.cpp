#include "platform/DesktopOpener.h"

// ShellExecute, through the framework: the user's browser and Explorer.
bool openWebPage (const juce::URL& page)
{
    return page.launchInDefaultBrowser();
}

bool openFolder (const juce::File& folder)
{
    return folder.startAsProcess();
}
