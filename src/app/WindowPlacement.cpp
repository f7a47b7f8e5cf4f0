#include "app/WindowPlacement.h"

std::optional<WindowPlacement> WindowPlacement::fromString (const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text, false);
    tokens.removeEmptyStrings();
    tokens.trim();

    WindowPlacement placement;
    placement.fullScreen = tokens[0].startsWithIgnoreCase ("fs");
    const auto first = placement.fullScreen ? 1 : 0;

    if (tokens.size() < first + 4)
        return {};

    for (auto i = first; i < first + 4; ++i)
        if (! tokens[i].trimCharactersAtStart ("-").containsOnly ("0123456789") || tokens[i].trimCharactersAtStart ("-").isEmpty())
            return {};

    placement.area = { tokens[first].getIntValue(), tokens[first + 1].getIntValue(),
                       tokens[first + 2].getIntValue(), tokens[first + 3].getIntValue() };

    if (placement.area.getWidth() < 1 || placement.area.getHeight() < 1)
        return {};

    // A frame is only believed whole, and only as wide as a frame can be.
    if (tokens.size() == first + 9 && tokens[first + 4] == "frame")
    {
        int sizes[4];

        for (auto i = 0; i < 4; ++i)
            sizes[i] = juce::jlimit (0, 200, tokens[first + 5 + i].getIntValue());

        placement.frame = { sizes[0], sizes[1], sizes[2], sizes[3] };
    }

    return placement;
}

juce::String WindowPlacement::toString() const
{
    juce::String text = (fullScreen ? "fs " : "") + area.toString();

    if (! frame.isEmpty())
        text << " frame " << frame.getTop() << ' ' << frame.getLeft() << ' ' << frame.getBottom() << ' ' << frame.getRight();

    return text;
}

WindowPlacement WindowPlacement::keptWithin (juce::Rectangle<int> userArea) const
{
    auto framed = frame.addedTo (area);
    framed.setSize (juce::jmin (framed.getWidth(), userArea.getWidth()), juce::jmin (framed.getHeight(), userArea.getHeight()));
    framed = framed.constrainedWithin (userArea);

    auto kept = *this;
    kept.area = frame.subtractedFrom (framed);
    return kept;
}

bool WindowPlacement::operator== (const WindowPlacement& other) const
{
    return fullScreen == other.fullScreen && area == other.area && frame == other.frame;
}
