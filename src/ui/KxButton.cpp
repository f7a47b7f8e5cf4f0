/*
 * Draws a button from a stretched background image with its name as the caption, in the text
 * colour of the active scheme.
 */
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

    // The highlight flag is ignored: hovering changes only the cursor, pressing swaps the image.
    void Button::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
    {
        drawNineSlice (g, getLocalBounds(), shouldDrawButtonAsDown ? downImage : normalImage, 2.0f);

        g.setFont (Typography::body());
        g.setColour (getActiveColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultText));
        // Moved up by one pixel: on a button 30 high the caption centres on 14, not 15.
        g.drawText (getName(), juce::Rectangle<float> (0.0f, -1.0f, (float) getWidth(), (float) getHeight()),
                    juce::Justification::centred, false);
    }
}
