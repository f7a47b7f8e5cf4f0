#pragma once

#include <juce_graphics/juce_graphics.h>

/** Draws the image stretched into the rectangle as nine pieces: its 18-pixel corners
    shrunk by 1 / displayScale and kept whole, the edges and centre stretched to fill.
    Where the rectangle is too small for two corners, the far corner gets what is left.
*/
void drawNineSlice (juce::Graphics& g, juce::Rectangle<int> destination, const juce::Image& image, float displayScale);
