#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Sets up an image-fitted button with a transparent background and the pointing hand,
    showing the embedded PNG given (chosen by the caller for the current mode).
*/
void setUpImageButton (juce::DrawableButton& button, const void* pngData, int pngSize,
                       const void* onPngData = nullptr, int onPngSize = 0);

/** The help icon for the mode the system is in now. */
void setUpHelpButton (juce::DrawableButton& button);
