/*
 * Paints the switch from the button's toggle state and describes the same state to screen readers.
 * Mouse clicks and accessibility actions both go through the button's own click handling, so the
 * state is held in one place and painting only reads it.
 */
#include "ui/ToggleButtonSwitch.h"

ToggleButtonSwitch::ToggleButtonSwitch (const juce::String& name) : juce::Button (name)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setClickingTogglesState (true);
}

void ToggleButtonSwitch::paintButton (juce::Graphics& g, bool, bool)
{
    const bool on = getToggleState();

    // Greyed while it cannot be used (the hotspot's state is being read or changed).
    if (! isEnabled())
        g.beginTransparencyLayer (0.4f);

    const auto trackWidth = (float) juce::jmax (0, getWidth() - 4);
    const auto trackHeight = (float) juce::jmax (0, getHeight() - 4);

    g.setColour (on ? juce::Colour (onColour) : offColour);
    g.fillRoundedRectangle (2.0f, 2.0f, trackWidth, trackHeight, trackHeight * 0.5f);

    // The thumb keeps one pixel inside the track on every side. At 44 by 24 the track is 40 by 20
    // and the thumb 18 across, with its left edge at 3 when off and at 38 + 3 - 18 = 23 when on.
    const auto maxWidth = juce::jmax (0.0f, trackWidth - 2.0f);
    const auto maxHeight = juce::jmax (0.0f, trackHeight - 2.0f);
    const auto diameter = juce::jmin (maxWidth, maxHeight);

    juce::Path thumb;
    thumb.addEllipse (on ? maxWidth + 3.0f - diameter : 3.0f, 3.0f, diameter, maxHeight);

    shadow = juce::DropShadow (juce::Colour (switchThumbShadow), 1, { 0, 1 });
    shadow.drawForPath (g, thumb);

    g.setColour (thumbColour);
    g.fillPath (thumb);

    // Must match the condition that began the layer, as each begin needs its end.
    if (! isEnabled())
        g.endTransparencyLayer();
}

std::unique_ptr<juce::AccessibilityHandler> ToggleButtonSwitch::createAccessibilityHandler()
{
    struct Handler : public juce::AccessibilityHandler
    {
        // Both actions send a click instead of setting the state, so onClick runs as it does for
        // the mouse.
        explicit Handler (ToggleButtonSwitch& switchToWrap)
            : juce::AccessibilityHandler (switchToWrap, juce::AccessibilityRole::toggleButton,
                                          juce::AccessibilityActions()
                                              .addAction (juce::AccessibilityActionType::press, [&switchToWrap] { switchToWrap.triggerClick(); })
                                              .addAction (juce::AccessibilityActionType::toggle, [&switchToWrap] { switchToWrap.triggerClick(); })),
              button (switchToWrap)
        {
        }

        juce::String getTitle() const override
        {
            return button.getTitle().isNotEmpty() ? button.getTitle() : button.getButtonText();
        }

        juce::AccessibleState getCurrentState() const override
        {
            // Checkable is set in both states, so that an off switch is announced as unchecked and
            // not as a plain button.
            auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
            return button.getToggleState() ? state.withChecked() : state;
        }

        ToggleButtonSwitch& button;
    };

    return std::make_unique<Handler> (*this);
}
