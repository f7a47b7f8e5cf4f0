#include "ui/HelpButton.h"

#include "ui/DarkMode.h"

#include <BinaryData.h>

void setUpImageButton (juce::DrawableButton& button, const void* pngData, int pngSize,
                       const void* onPngData, int onPngSize)
{
    const auto normal = juce::Drawable::createFromImageData (pngData, (size_t) pngSize);
    const auto on = onPngData != nullptr ? juce::Drawable::createFromImageData (onPngData, (size_t) onPngSize) : nullptr;

    // The button keeps its own copies, so the drawables made here may go at the end of the
    // function. Without an "on" image a toggled button goes on showing the normal one.
    button.setImages (normal.get(), nullptr, nullptr, nullptr, on.get());
    button.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void setUpHelpButton (juce::DrawableButton& button)
{
    // Spoken as "Help: <what it explains>"; the buttons are named "Help with <it>".
    button.setTitle ("Help: " + button.getName().fromFirstOccurrenceOf ("Help with ", false, false));
    // The icon fills the button, the same size on every panel.
    button.setEdgeIndent (0);

    if (isDarkModeActive())
        setUpImageButton (button, BinaryData::icon_help_dark_png, BinaryData::icon_help_dark_pngSize);
    else
        setUpImageButton (button, BinaryData::icon_help_light_png, BinaryData::icon_help_light_pngSize);
}
