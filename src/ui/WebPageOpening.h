#pragma once

#include <juce_core/juce_core.h>

/** Opens the page in the user's browser; where no browser could be started, a box says
    so and gives the page's address to copy.
*/
void openWebPageOrShowAddress (const juce::URL& page);
