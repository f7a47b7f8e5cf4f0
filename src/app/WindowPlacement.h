#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** Where the main window stands, as the settings file's "windowState" keeps it: the
    framework's own text, "[fs ]X Y W H[ frame TOP LEFT BOTTOM RIGHT]". X Y W H is the
    window's own area on the screen (inside the frame a window manager draws around it)
    when it is not full screen; the frame is the last one the window manager drew, or
    none where it drew none or never said.
*/
struct WindowPlacement
{
    bool fullScreen = false;
    juce::Rectangle<int> area;
    juce::BorderSize<int> frame;

    /** Nothing for a text that names no area of at least one pixel. */
    static std::optional<WindowPlacement> fromString (const juce::String& text);
    juce::String toString() const;

    /** The same placement with the area moved (and cut, if it must be) so that the area
        and its frame lie within userArea.
    */
    WindowPlacement keptWithin (juce::Rectangle<int> userArea) const;

    bool operator== (const WindowPlacement& other) const;
    bool operator!= (const WindowPlacement& other) const { return ! operator== (other); }
};
