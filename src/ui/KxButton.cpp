#include "ui/KxButton.h"

#include "ui/ColourSchemes.h"
#include "ui/NineSlice.h"
#include "ui/Typography.h"

#include <BinaryData.h>

namespace kx
{
    // The image cache hands the same decoded images to every button, so many buttons cost no extra
    // decoding.
    Button::Button (const juce::String& name)
        : juce::Button (name),
          normalImage (juce::ImageCache::getFromMemory (BinaryData::button_9_slice_2x_png, BinaryData::button_9_slice_2x_pngSize)),
          downImage (juce::ImageCache::getFromMemory (BinaryData::button_9_slice_down_2x_png, BinaryData::button_9_slice_down_2x_pngSize))
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    void Button::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
    {
        drawNineSlice (g, getLocalBounds(), shouldDrawButtonAsDown ? downImage : normalImage, 2.0f);

        g.setFont (Typography::body());
        g.setColour (getActiveColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultText));
        // The caption keeps 6 px from the plate's edges, and shrinks a little where the
        // system's font is wider than ours (Windows' substitute under Wine filled the
        // button edge to edge).
        const auto text = getLocalBounds().translated (0, -1).reduced (juce::jmin (6, getWidth() / 4), 0);
        g.drawFittedText (getName(), text, juce::Justification::centred, 1, 0.8f);
    }
}
