/*
 * Sizes, places and shows the tooltip's window in the constructor; the look-and-feel supplies both
 * the bounds and the drawing.
 */
#include "platform/TrayIconTooltip.h"

TrayIconTooltip::TrayIconTooltip (const juce::String& textToShow, juce::Point<int> pointerPosition)
    : text (textToShow)
{
    setTitle (text);
    setAlwaysOnTop (true);
    setInterceptsMouseClicks (false, false);

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (pointerPosition);
    // With no display found, the area reaches 400 to each side of the pointer: x 500 gives 100 to
    // 900.
    const auto area = display != nullptr ? display->userArea : juce::Rectangle<int> (pointerPosition, pointerPosition).expanded (400);
    setBounds (getLookAndFeel().getTooltipBounds (text, pointerPosition, area));
    addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresMouseClicks
                  | juce::ComponentPeer::windowIgnoresKeyPresses);
    setVisible (true);
}

void TrayIconTooltip::paint (juce::Graphics& g)
{
    getLookAndFeel().drawTooltip (g, text, getWidth(), getHeight());
}
