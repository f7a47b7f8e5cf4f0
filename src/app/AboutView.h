#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The About dialog's content: icon, name, version and rights notice, centred on the
    active scheme's background. Everything is read afresh at every paint.
*/
class AboutView : public juce::Component
{
public:
    AboutView() = default;

    void paint (juce::Graphics&) override;
    void resized() override {}

    /** "© <year> Kalvetrix LLC. All rights reserved." for the given year. */
    static juce::String rightsNotice (int year);

    /** Fills in the About dialog's options, with the active scheme's background now. */
    static void prepareDialog (juce::DialogWindow::LaunchOptions& options);

    /** Opens the About dialog, not modal. */
    static void showDialog();

private:
    JUCE_DECLARE_NON_COPYABLE (AboutView)
};
