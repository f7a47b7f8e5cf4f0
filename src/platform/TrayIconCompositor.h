#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Turns the tray icon's image into pixels of a TrueColor X visual, without X, so it is
    tested on its own: with an alpha channel the icon's premultiplied pixels as they are,
    for a tray that draws its icons with transparency; without one the icon blended over
    the tray's background under it.

    A tray whose own window has no background leaves the icon's last drawing where the
    background should be, and blending over that again would darken every edge: a
    background equal to the last drawing counts as the background before it. Make one
    per icon window.
*/
class TrayIconCompositor
{
public:
    /** The visual's channel masks; alpha 0 for a visual without an alpha channel. */
    struct Masks
    {
        unsigned long red = 0, green = 0, blue = 0, alpha = 0;
    };

    explicit TrayIconCompositor (Masks masks);

    /** The pixels of a square ARGB image, row by row. background: the pixels under it, in
        the same order and as many (not read with an alpha channel).
    */
    std::vector<unsigned long> compose (const juce::Image& icon, std::vector<unsigned long> background);

private:
    const Masks masks;
    std::vector<unsigned long> lastDrawn, lastBackground;

    JUCE_DECLARE_NON_COPYABLE (TrayIconCompositor)
};
