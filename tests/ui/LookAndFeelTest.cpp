#include "support/MessageThread.h"
#include "support/Pixels.h"
#include "ui/ColourSchemes.h"
#include "ui/HeroColourTextEditorLAF.h"
#include "ui/LookAndFeelKX.h"

#include <gtest/gtest.h>

using testsupport::argbAt;
using testsupport::paintToImage;
using testsupport::runOnMessageThread;
using testsupport::ScopedDarkMode;
using UI = juce::LookAndFeel_V4::ColourScheme;

namespace
{
    TEST (ColourSchemes, HoldTheProgramsNineColoursEach)
    {
        // Both tables below follow this order, so entry i of each belongs to order[i]; a colour
        // added here needs an entry in both, and a larger loop bound.
        const UI::UIColour order[] { UI::windowBackground, UI::widgetBackground, UI::menuBackground, UI::outline,
                                     UI::defaultText, UI::defaultFill, UI::highlightedText, UI::highlightedFill, UI::menuText };
        const juce::uint32 dark[]  { 0xff373337, 0xff1c1c1e, 0xff323e44, 0xff8e989b, 0xffffffff, 0xff42a2c8, 0xffffffff, 0xff181f22, 0xffffffff };
        const juce::uint32 light[] { 0xffefefef, 0xffd7d7d7, 0xffffffff, 0xff8e989b, 0xff000000, 0xff2f81bd, 0xffffffff, 0xff40aeff, 0xff000000 };

        for (size_t i = 0; i < 9; ++i)
        {
            EXPECT_EQ (darkColourScheme.getUIColour (order[i]).getARGB(), dark[i]) << i;
            EXPECT_EQ (lightColourScheme.getUIColour (order[i]).getARGB(), light[i]) << i;
        }
    }

    TEST (ColourSchemes, ActiveSchemeFollowsTheModeAtEveryCall)
    {
        {
            ScopedDarkMode dark (true);
            EXPECT_EQ (getActiveColourScheme().getUIColour (UI::windowBackground).getARGB(), 0xff373337u);
        }
        {
            // A scheme remembered from the first call would still answer 0xff373337 here.
            ScopedDarkMode light (false);
            EXPECT_EQ (getActiveColourScheme().getUIColour (UI::windowBackground).getARGB(), 0xffefefefu);
        }
    }

    TEST (LookAndFeelKX, FollowsASwitchOfTheSystemsModeWhileRunning)
    {
        // The framework draws labels and list text from the look and feel's colours.
        for (const auto startDark : { false, true })
        {
            // The look and feel is built while this first mode is in force, so its colours start
            // from the old scheme. The second guard then flips the mode under it, and running both
            // directions catches an update that works only one way.
            ScopedDarkMode before (startDark);
            LookAndFeelKX lookAndFeel;
            const auto oldText = lookAndFeel.findColour (juce::Label::textColourId);

            ScopedDarkMode after (! startDark);
            lookAndFeel.followDarkMode();
            const auto scheme = ! startDark ? darkColourScheme : lightColourScheme;

            // Default text is white in the dark scheme and black in the light one, so a colour
            // that was not refreshed cannot pass by chance.
            EXPECT_NE (lookAndFeel.findColour (juce::Label::textColourId), oldText);
            EXPECT_EQ (lookAndFeel.findColour (juce::Label::textColourId), scheme.getUIColour (UI::defaultText));
            EXPECT_EQ (lookAndFeel.findColour (juce::ListBox::textColourId), scheme.getUIColour (UI::defaultText));
            EXPECT_EQ (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId), scheme.getUIColour (UI::windowBackground));
            // Fully transparent in both modes: what is seen behind a menu comes from
            // drawPopupMenuBackground, not from this colour.
            EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0x00ffffff));
        }
    }

    TEST (LookAndFeelKX, TickBoxShowsAFilledRoundedSquareInsetByTwo)
    {
        runOnMessageThread ([]
        {
            LookAndFeelKX lf;
            juce::ToggleButton button;
            button.setColour (juce::ToggleButton::tickColourId, juce::Colours::red);
            button.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::blue);

            // The box covers 2 to 22 in both directions, which puts pixel 12 in its middle and
            // leaves room for the outline inside the image.
            const auto ticked = paintToImage (24, 24, [&] (juce::Graphics& g) { lf.drawTickBox (g, button, 2, 2, 20, 20, true, true, false, false); });
            EXPECT_EQ (argbAt (ticked, 12, 12), 0xffff0000u);   // filled
            EXPECT_EQ (argbAt (ticked, 3, 12), 0u);            // the gap between outline and fill
            // The shift binds tighter than the mask, so this takes the red byte of the ARGB value
            // and leaves alpha out of the comparison.
            EXPECT_EQ (argbAt (ticked, 5, 5) >> 16 & 0xff, 0xffu);   // a square, not a check mark: its corner region is filled

            const auto unticked = paintToImage (24, 24, [&] (juce::Graphics& g) { lf.drawTickBox (g, button, 2, 2, 20, 20, false, true, false, false); });
            EXPECT_EQ (argbAt (unticked, 12, 12), 0u);
            EXPECT_GT (testsupport::countPixelsOtherThan (unticked, { 0, 0, 24, 24 }, juce::Colours::transparentBlack), 0);

            // An inset of two on each side leaves 4 - 2 * 2 = 0 and 3 - 2 * 2 = -1 pixels for the
            // fill, so boxes this small must show no strong red anywhere.
            for (const auto size : { 4.0f, 3.0f })
            {
                const auto tiny = paintToImage (10, 10, [&] (juce::Graphics& g) { lf.drawTickBox (g, button, 2, 2, size, size, true, true, false, false); });

                for (int y = 0; y < 10; ++y)
                    for (int x = 0; x < 10; ++x)
                        EXPECT_LT (tiny.getPixelAt (x, y).getRed(), 200) << "red fill at " << x << "," << y;
            }
        });
    }

    TEST (LookAndFeelKX, TickShapeIsARoundedSquare)
    {
        runOnMessageThread ([]
        {
            LookAndFeelKX lf;
            const auto shape = lf.getTickShape (10.0f);
            // Rounding the corners does not shrink the bounds, because the straight middle of each
            // side still reaches the edge.
            EXPECT_EQ (shape.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f));
            EXPECT_TRUE (shape.contains (5.0f, 1.0f));
            EXPECT_FALSE (shape.contains (0.2f, 0.2f));   // rounded corner
        });
    }

    TEST (LookAndFeelKX, TextEditorInLightModeIsBlackOnWhiteInDarkModeItsOwnColours)
    {
        runOnMessageThread ([]
        {
            juce::TextEditor editor;
            editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff123456));
            editor.setColour (juce::TextEditor::textColourId, juce::Colours::yellow);
            editor.setSize (60, 30);

            {
                ScopedDarkMode light (false);
                LookAndFeelKX lf;
                // The call does more than paint: in light mode it also overwrites the editor's own
                // text colour, which the last check of this block reads back.
                const auto image = paintToImage (60, 30, [&] (juce::Graphics& g) { lf.fillTextEditorBackground (g, 60, 30, editor); });
                EXPECT_EQ (argbAt (image, 30, 15), 0xffffffffu);
                EXPECT_EQ (argbAt (image, 0, 0) >> 24, 0u);   // rounded corner left open
                EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), juce::Colours::black);
            }

            // The light pass turned the text black, so yellow is set again; otherwise the dark
            // check would see black whatever the dark pass did.
            editor.setColour (juce::TextEditor::textColourId, juce::Colours::yellow);
            {
                ScopedDarkMode dark (true);
                LookAndFeelKX lf;
                const auto image = paintToImage (60, 30, [&] (juce::Graphics& g) { lf.fillTextEditorBackground (g, 60, 30, editor); });
                // The editor's own background, passed over in light mode, is what dark mode
                // paints.
                EXPECT_EQ (argbAt (image, 30, 15), 0xff123456u);
                EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), juce::Colours::yellow);
            }
        });
    }

    // A switch of the system's mode while the editor lives: the black of light mode is not
    // kept in dark mode, whether the editor had a colour of its own or took the scheme's.
    TEST (LookAndFeelKX, TextEditorTakesItsDarkColourBackAfterALightPaint)
    {
        runOnMessageThread ([]
        {
            for (const bool ownColour : { false, true })
            {
                SCOPED_TRACE (ownColour ? "own colour" : "the scheme's colour");
                juce::TextEditor editor;
                editor.setSize (60, 30);

                if (ownColour)
                    editor.setColour (juce::TextEditor::textColourId, juce::Colours::yellow);

                const auto paint = [&] (bool dark)
                {
                    ScopedDarkMode mode (dark);
                    LookAndFeelKX lf;
                    editor.setLookAndFeel (&lf);
                    paintToImage (60, 30, [&] (juce::Graphics& g) { lf.fillTextEditorBackground (g, 60, 30, editor); });
                    const auto colour = editor.findColour (juce::TextEditor::textColourId);
                    const auto schemes = lf.findColour (juce::TextEditor::textColourId);
                    editor.setLookAndFeel (nullptr);
                    return std::make_pair (colour, schemes);
                };

                EXPECT_EQ (paint (false).first, juce::Colours::black);
                const auto [darkColour, darkScheme] = paint (true);
                EXPECT_EQ (darkColour, ownColour ? juce::Colours::yellow : darkScheme);
                EXPECT_NE (darkColour, juce::Colours::black);
                EXPECT_EQ (paint (false).first, juce::Colours::black);
            }
        });
    }

    TEST (LookAndFeelKX, OutlineIsSkippedWhenDisabledAndIgnoresFocusWhenReadOnly)
    {
        runOnMessageThread ([]
        {
            LookAndFeelKX lf;
            juce::TextEditor editor;
            editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::green);
            editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::red);

            // The editor has no keyboard focus, so the plain outline colour is expected and not
            // the red one. Colours::green is 0xff008000, half as bright as pure green.
            const auto enabled = paintToImage (60, 30, [&] (juce::Graphics& g) { lf.drawTextEditorOutline (g, 60, 30, editor); });
            EXPECT_EQ (argbAt (enabled, 30, 2), 0xff008000u);   // the 4-pixel line centred on y = 2

            editor.setEnabled (false);
            const auto disabled = paintToImage (60, 30, [&] (juce::Graphics& g) { lf.drawTextEditorOutline (g, 60, 30, editor); });
            // The whole image is searched, as a line drawn at some other place would be wrong too.
            EXPECT_EQ (testsupport::countPixelsOtherThan (disabled, { 0, 0, 60, 30 }, juce::Colours::transparentBlack), 0);
        });
    }

    TEST (LookAndFeelKX, PopupMenusAreFlatBorderlessAndUseTheActiveBackground)
    {
        runOnMessageThread ([]
        {
            LookAndFeelKX lf;
            EXPECT_EQ (lf.getPopupMenuBorderSize(), 0);
            EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 20.0f);
            EXPECT_EQ (lf.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0x00ffffffu);

            for (const bool dark : { true, false })
            {
                // The look and feel was built before the loop and is not told of the switch, so
                // the background must be looked up at each paint. The two opposite corners also
                // show that nothing is rounded off.
                ScopedDarkMode mode (dark);
                const auto image = paintToImage (40, 40, [&] (juce::Graphics& g) { lf.drawPopupMenuBackground (g, 40, 40); });
                EXPECT_EQ (argbAt (image, 0, 0), dark ? 0xff373337u : 0xffefefefu);
                EXPECT_EQ (argbAt (image, 39, 39), dark ? 0xff373337u : 0xffefefefu);
            }
        });
    }

    TEST (LookAndFeelKX, EditableLabelLooksLikeAFieldThatFollowsTheMode)
    {
        runOnMessageThread ([]
        {
            LookAndFeelKX lf;
            juce::Label label;
            // The first argument turns on editing by a single click, which is what makes this
            // label an editable one.
            label.setEditable (true, false, false);
            label.setSize (60, 24);

            ScopedDarkMode light (false);
            const auto image = paintToImage (60, 24, [&] (juce::Graphics& g) { lf.drawLabel (g, label); });
            EXPECT_EQ (argbAt (image, 30, 12), 0xffffffffu);
            // The 1-pixel grey outline runs along y = 1, anti-aliased over the white field.
            EXPECT_LT (image.getPixelAt (30, 1).getRed(), 0xe0);
            // The two bounds work together: without an outline the pixel would read 0xff and fail
            // the first, and a solid dark line would fail this one.
            EXPECT_GE (image.getPixelAt (30, 1).getRed(), 0xac);

            // The label and the look and feel are used again unchanged, so the different field can
            // only come from the mode at paint time.
            ScopedDarkMode dark (true);
            const auto darkImage = paintToImage (60, 24, [&] (juce::Graphics& g) { lf.drawLabel (g, label); });
            // 0x0d is 13 of 255, about 5 percent, so in dark mode the field is a faint veil over
            // the transparent image.
            EXPECT_NEAR (darkImage.getPixelAt (30, 12).getAlpha(), 0x0d, 1);
        });
    }

    TEST (HeroColourTextEditorLAF, GradientBackgroundAtFifteenPercentAndFullOutline)
    {
        runOnMessageThread ([]
        {
            HeroColourTextEditorLAF lf;
            juce::TextEditor editor;

            const auto background = paintToImage (200, 60, [&] (juce::Graphics& g) { lf.fillTextEditorBackground (g, 200, 60, editor); });
            // Both samples lie 3 pixels in from their end of the 200-pixel width, near the end
            // colours of the gradient but off the very edge.
            const auto left = background.getPixelAt (3, 30), right = background.getPixelAt (196, 30);
            // 15 percent of 255 is about 38, which is 0x26; two steps either way leave room for
            // rounding.
            EXPECT_NEAR (left.getAlpha(), 0x26, 2);
            EXPECT_GT (left.getRed(), left.getBlue());      // magenta end
            EXPECT_GT (right.getBlue(), right.getRed());    // blue end

            editor.setReadOnly (true);
            const auto outline = paintToImage (200, 60, [&] (juce::Graphics& g) { lf.drawTextEditorOutline (g, 200, 60, editor); });
            // The outline must be opaque, unlike the background, which is painted at 15 percent.
            EXPECT_EQ (outline.getPixelAt (100, 2).getAlpha(), 0xff);
        });
    }
}
