#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The tray icon's tooltip where the system draws none (Linux): a framework window made
    only while the pointer rests on the icon, beside the pointer on its display. Its
    title is its text, as a screen reader reads it.
*/
class TrayIconTooltip : public juce::Component
{
public:
    /** pointerPosition: in the framework's coordinates. */
    TrayIconTooltip (const juce::String& text, juce::Point<int> pointerPosition);

    void paint (juce::Graphics& g) override;

private:
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE (TrayIconTooltip)
};
