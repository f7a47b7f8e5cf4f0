#pragma once

#include <juce_core/juce_core.h>

/** Opens a web page in the user's browser, or a folder in the file manager, without
    waiting; false when no program could be started for it. On Linux the desktop's
    opener runs with the address as its one argument, no shell in between, and is reaped
    when it ends.
*/
bool openWebPage (const juce::URL& page);
bool openFolder (const juce::File& folder);
