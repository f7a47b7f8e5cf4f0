#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The program's look and feel: the colour scheme of the system's mode (at construction
    and at each followDarkMode),
    rounded tick boxes and text editors, flat popup menus, and a field look for the
    editable label. Custom painting elsewhere takes its colours from getActiveColourScheme.
*/
class LookAndFeelKX : public juce::LookAndFeel_V4
{
public:
    LookAndFeelKX();

    /** Takes the colour scheme of the mode the system is in now. */
    void followDarkMode();

    juce::Path getTickShape (float height) override;

    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h,
                      bool ticked, bool isEnabled, bool isMouseOverButton, bool isButtonDown) override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    int getPopupMenuBorderSize() override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;

    int getAlertBoxWindowFlags() override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;

private:
    JUCE_DECLARE_NON_COPYABLE (LookAndFeelKX)
};
