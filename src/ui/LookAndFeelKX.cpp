#include "ui/LookAndFeelKX.h"

#include "ui/ColourSchemes.h"
#include "ui/DarkMode.h"
#include "ui/MenuParent.h"
#include "ui/Typography.h"

LookAndFeelKX::LookAndFeelKX()
{
    Typography::useProgramTypeface();
    followDarkMode();
}

void LookAndFeelKX::followDarkMode()
{
    // Setting a scheme sets every colour, so the program's own come after it.
    setColourScheme (getActiveColourScheme());
    // The menu's visible fill does not come from this colour: drawPopupMenuBackground takes it
    // from the active scheme.
    setColour (juce::PopupMenu::backgroundColourId, juce::Colours::transparentWhite);
}

// The tick is a filled block with rounded corners, not a check mark. Its radius of 4 belongs to
// the unscaled shape and shrinks with it in drawTickBox: for h = 16 the inner square is 12 wide,
// so the corners end up at radius 3.
juce::Path LookAndFeelKX::getTickShape (float height)
{
    juce::Path shape;
    shape.addRoundedRectangle (0.0f, 0.0f, height, height, 4.0f);
    return shape;
}

void LookAndFeelKX::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                 bool ticked, bool, bool, bool)
{
    g.setColour (component.findColour (juce::ToggleButton::tickDisabledColourId));
    g.drawRoundedRectangle (x, y, w, h, 4.0f, 1.0f);

    // The tick keeps 2 px clear of the frame on each side. A box 4 px or less in either direction
    // leaves an empty inner area, and then just the frame is drawn.
    const juce::Rectangle<float> inner (x + 2.0f, y + 2.0f, juce::jmax (0.0f, w - 4.0f), juce::jmax (0.0f, h - 4.0f));

    if (! ticked || inner.isEmpty())
        return;

    g.setColour (component.findColour (juce::ToggleButton::tickColourId));
    const auto tick = getTickShape (h);
    // False lets the shape stretch, so it fills the inner area even when the box is not square.
    g.fillPath (tick, tick.getTransformToScaleToFit (inner, false));
}

void LookAndFeelKX::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (dynamic_cast<juce::AlertWindow*> (editor.getParentComponent()) != nullptr)
    {
        g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
        g.fillRect (0, 0, width, height);

        if (width > 0)
        {
            g.setColour (editor.findColour (juce::TextEditor::outlineColourId));
            g.fillRect (0, height - 1, width, 1);
        }

        return;
    }

    // Light mode writes every editor black, which the framework keeps as the editor's own
    // colour and that of every piece of text already written; the editor's own colour is
    // kept aside meanwhile and given back, to the text too, in dark mode (a switch from
    // light to dark left the text black on the dark ground).
    static const juce::Identifier ownTextColour ("kxOwnTextColour");
    auto& properties = editor.getProperties();
    const auto textColourId = juce::TextEditor::textColourId;
    juce::Colour fill;

    if (isDarkModeActive())
    {
        if (properties.contains (ownTextColour))
        {
            const auto own = properties[ownTextColour];
            properties.remove (ownTextColour);

            if (own.isVoid())
                editor.removeColour (textColourId);
            else
                editor.setColour (textColourId, juce::Colour ((juce::uint32) (juce::int64) own));

            editor.applyColourToAllText (editor.findColour (textColourId), false);
        }

        fill = editor.findColour (juce::TextEditor::backgroundColourId);
    }
    else
    {
        if (! properties.contains (ownTextColour))
            properties.set (ownTextColour, editor.isColourSpecified (textColourId)
                                               ? juce::var ((juce::int64) editor.findColour (textColourId).getARGB())
                                               : juce::var());

        if (editor.findColour (textColourId) != juce::Colours::black)
            editor.applyColourToAllText (juce::Colours::black, true);

        fill = juce::Colours::white;
    }

    g.setColour (fill);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 6.0f);
}

void LookAndFeelKX::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (dynamic_cast<juce::AlertWindow*> (editor.getParentComponent()) != nullptr || ! editor.isEnabled())
        return;

    // A read-only editor can hold the focus, for selecting and copying, but keeps the plain
    // outline because nothing can be typed into it.
    const bool focused = editor.hasKeyboardFocus (true) && ! editor.isReadOnly();
    g.setColour (editor.findColour (focused ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId));
    // The stroke is 4 px wide and centred on its path, so the 2 px inset puts its outer edge on
    // the component's edge. At width 100 the path runs from 2 to 98 and the stroke covers 0 to 4
    // and 96 to 100; with no inset, half of it would be clipped.
    g.drawRoundedRectangle (2.0f, 2.0f, (float) width - 4.0f, (float) height - 4.0f, 6.0f, 4.0f);
}

void LookAndFeelKX::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (getActiveColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::windowBackground));
    g.fillRect (0, 0, width, height);
}

juce::Font LookAndFeelKX::getPopupMenuFont()
{
    return Typography::menuItem();
}

juce::Component* LookAndFeelKX::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    return menuParentFor (options);
}

int LookAndFeelKX::getPopupMenuBorderSize()
{
    return 0;
}

void LookAndFeelKX::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    const auto drawText = [&]
    {
        const auto font = getLabelFont (label);
        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (font);

        const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        // As many lines are allowed as fit at full font height: an area 40 high with a font of 18
        // gives 2. A label lower than its font still gets one line.
        g.drawFittedText (label.getText(), textArea, label.getJustificationType(),
                          juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());
    };

    if (label.isEditableOnSingleClick() || label.isEditableOnDoubleClick())
    {
        const bool dark = isDarkModeActive();
        const auto width = (float) label.getWidth(), height = (float) label.getHeight();

        g.setColour (dark ? juce::Colour (darkFieldWash) : juce::Colours::white);
        g.fillRoundedRectangle (0.0f, 0.0f, width, height, 4.0f);
        g.setColour (dark ? juce::Colour (darkFieldWash) : juce::Colour (lightFieldOutline));
        g.drawRoundedRectangle (1.0f, 1.0f, juce::jmax (0.0f, width - 2.0f), juce::jmax (0.0f, height - 2.0f), 4.0f, 1.0f);

        // During editing the label's own text editor shows the text, so drawing it here too would
        // put the old text behind the new.
        if (! label.isBeingEdited())
            drawText();

        return;
    }

    if (! label.isBeingEdited())
    {
        drawText();
        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    g.drawRect (label.getLocalBounds());
}

// A box is a window of its own like any other: the window manager's title bar, to move
// it or close it, and the taskbar.
int LookAndFeelKX::getAlertBoxWindowFlags()
{
    return juce::ComponentPeer::windowAppearsOnTaskbar | juce::ComponentPeer::windowHasTitleBar
         | juce::ComponentPeer::windowHasCloseButton;
}

// The icon stands whole in the space the box keeps for it beside the text (the framework's
// own look draws a large one half outside the box).
void LookAndFeelKX::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                  juce::TextLayout& textLayout)
{
    g.fillAll (alert.findColour (juce::AlertWindow::backgroundColourId));

    const auto type = alert.getAlertType();
    auto text = textArea;

    if (type != juce::MessageBoxIconType::NoIcon)
    {
        const juce::Rectangle<float> icon (20.0f, (float) textArea.getY() + 2.0f, 40.0f, 40.0f);
        const auto warning = type == juce::MessageBoxIconType::WarningIcon;
        g.setColour (warning ? juce::Colour (0xffe8a317) : juce::Colour (0xff3b82d6));

        if (warning)
        {
            juce::Path triangle;
            triangle.addTriangle (icon.getCentreX(), icon.getY(), icon.getRight(), icon.getBottom(), icon.getX(), icon.getBottom());
            g.fillPath (triangle);
        }
        else
        {
            g.fillEllipse (icon);
        }

        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (26.0f, juce::Font::bold));
        g.drawText (warning ? "!" : type == juce::MessageBoxIconType::QuestionIcon ? "?" : "i",
                    icon.withTrimmedTop (warning ? 8.0f : 0.0f), juce::Justification::centred, false);

        // The box is laid out 80 px wider than its text for an icon.
        text = textArea.withTrimmedLeft (70);
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, text.toFloat());
}
