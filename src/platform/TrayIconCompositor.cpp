/*
 * Converts the icon row by row into X pixels, taking each colour channel's position and range from
 * the visual's masks. Without an alpha channel it blends over the given background, and it
 * remembers both the result and that background so the next call can recognise its own drawing.
 */
#include "platform/TrayIconCompositor.h"

namespace
{
    /** One colour channel of a TrueColor pixel, by its mask. */
    struct Channel
    {
        explicit Channel (unsigned long maskToUse) : mask (maskToUse)
        {
            // Mask 0xf800 gives shift 11 and max 31. An empty mask leaves max 0, which makes get()
            // and put() return 0.
            while (shift < 64 && mask != 0 && ((mask >> shift) & 1) == 0)
                ++shift;

            max = mask != 0 ? mask >> shift : 0;
        }

        int get (unsigned long pixel) const
        {
            return max != 0 ? (int) (((pixel & mask) >> shift) * 255 / max) : 0;
        }

        unsigned long put (int value) const
        {
            // Adding 127 rounds to nearest: with max 31, 128 becomes (3968 + 127) / 255 = 16.
            return max != 0 ? (((unsigned long) value * max + 127) / 255) << shift : 0;
        }

        unsigned long mask;
        int shift = 0;
        unsigned long max = 0;
    };
}

TrayIconCompositor::TrayIconCompositor (Masks masksToUse) : masks (masksToUse) {}

std::vector<unsigned long> TrayIconCompositor::compose (const juce::Image& icon, std::vector<unsigned long> background)
{
    const Channel red (masks.red), green (masks.green), blue (masks.blue), alpha (masks.alpha);
    const auto withAlpha = masks.alpha != 0;
    const auto size = icon.getWidth();
    const auto count = (size_t) size * (size_t) size;

    jassert (icon.getHeight() == size && icon.getFormat() == juce::Image::ARGB);

    if (withAlpha)
        background.assign (count, 0);
    else if (background == lastDrawn)
        background = lastBackground;

    jassert (background.size() == count);
    background.resize (count, 0);

    const juce::Image::BitmapData source (icon, juce::Image::BitmapData::readOnly);
    std::vector<unsigned long> drawn (count);

    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const auto index = (size_t) y * (size_t) size + (size_t) x;
            const auto& from = *reinterpret_cast<const juce::PixelARGB*> (source.getPixelPointer (x, y));
            const auto under = background[index];
            const auto cover = 255 - (int) from.getAlpha();

            const auto blend = [&] (const Channel& channel, int premultiplied)
            {
                // The icon's colour is already multiplied by its alpha, so just the background is
                // scaled: alpha 128, colour 100 over 200 gives 100 + (200 * 127 + 127) / 255 =
                // 200.
                return channel.put (withAlpha ? premultiplied
                                              : premultiplied + (channel.get (under) * cover + 127) / 255);
            };

            drawn[index] = blend (red, from.getRed()) | blend (green, from.getGreen())
                         | blend (blue, from.getBlue()) | alpha.put (from.getAlpha());
        }
    }

    lastDrawn = drawn;
    lastBackground = std::move (background);
    return drawn;
}
