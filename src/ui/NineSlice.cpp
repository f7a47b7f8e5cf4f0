/*
 * Cuts both the image and the rectangle into a three-by-three grid and draws each source cell into
 * the destination cell of the same row and column. Source corners are measured in image pixels and
 * destination corners in the caller's coordinates, so they differ by the display scale.
 */
#include "ui/NineSlice.h"

#include <array>

namespace
{
    /** Splits a length into a start, a middle and an end, each corner at most `corner`. */
    std::array<int, 3> split (int length, int corner)
    {
        // The end takes only what the start leaves, so a length of zero or more never gives a
        // negative part: with corner 18, 50 splits into 18, 14, 18 and 30 into 18, 0, 12.
        const auto start = juce::jmin (length, corner);
        const auto end = juce::jmin (length - start, corner);
        return { start, length - start - end, end };
    }
}

void drawNineSlice (juce::Graphics& g, juce::Rectangle<int> destination, const juce::Image& image, float displayScale)
{
    constexpr int sourceCorner = 18;
    // A scale of 1.5 gives 12, and 2 gives 9.
    const auto destinationCorner = juce::roundToInt ((float) sourceCorner / displayScale);

    const auto imageBounds = image.isValid() ? image.getBounds() : juce::Rectangle<int>();
    const auto dx = split (destination.getWidth(), destinationCorner);
    const auto dy = split (destination.getHeight(), destinationCorner);
    const auto sx = split (imageBounds.getWidth(), sourceCorner);
    const auto sy = split (imageBounds.getHeight(), sourceCorner);

    int sourceY = 0, destinationY = destination.getY();

    for (int row = 0; row < 3; ++row)
    {
        int sourceX = 0, destinationX = destination.getX();

        for (int column = 0; column < 3; ++column)
        {
            g.drawImage (image,
                         destinationX, destinationY, dx[(size_t) column], dy[(size_t) row],
                         sourceX, sourceY, sx[(size_t) column], sy[(size_t) row]);

            sourceX += sx[(size_t) column];
            destinationX += dx[(size_t) column];
        }

        sourceY += sy[(size_t) row];
        destinationY += dy[(size_t) row];
    }
}
