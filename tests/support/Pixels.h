#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace testsupport
{
    /** Paints into a fresh transparent image of the given size and returns it. */
    inline juce::Image paintToImage (int width, int height, const std::function<void (juce::Graphics&)>& paint)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);
        juce::Graphics g (image);
        paint (g);
        return image;
    }

    inline juce::uint32 argbAt (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y).getARGB();
    }

    /** How many pixels inside the area differ from the colour. */
    inline int countPixelsOtherThan (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y) != colour)
                    ++count;

        return count;
    }

    /** Shows the dark (or light) scheme for the life of the object, then the one before. */
    struct ScopedDarkMode
    {
        explicit ScopedDarkMode (bool dark);
        ~ScopedDarkMode();

        const bool previous;
    };
}
