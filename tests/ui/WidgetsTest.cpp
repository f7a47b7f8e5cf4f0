/*
 * Paints widgets and nine-slice plates into off-screen images and compares chosen pixels, so no
 * window has to be shown. The switch and button tests create, paint and destroy their widgets
 * inside runOnMessageThread. Clicks are delivered later by the message loop, so the click test
 * drains that thread before it relies on their effect. The nine-slice tests paint a plate whose
 * regions differ in colour, and one formula gives both the source colours and the expected ones.
 */
#include "support/MessageThread.h"
#include "support/Pixels.h"
#include "ui/KxButton.h"
#include "ui/NineSlice.h"
#include "ui/ToggleButtonSwitch.h"

#include <gtest/gtest.h>

using testsupport::argbAt;
using testsupport::paintToImage;
using testsupport::runOnMessageThread;

namespace
{
    // The lambda fills the image by reference, so this relies on runOnMessageThread returning only
    // once the lambda has finished.
    juce::Image paintSwitch (int width, int height, bool on)
    {
        juce::Image image;

        runOnMessageThread ([&]
        {
            ToggleButtonSwitch toggle ("Wi-Fi Direct Hotspot Button");
            toggle.setSize (width, height);
            toggle.setToggleState (on, juce::dontSendNotification);
            image = paintToImage (width, height, [&] (juce::Graphics& g) { toggle.paintButton (g, false, false); });
        });

        return image;
    }

    TEST (ToggleButtonSwitch, TrackColourAndThumbPositionFollowTheState)
    {
        // The thumb is 20 pixels wide with a 3-pixel margin. Off, it starts at 3 and is centred on
        // 13; on, it starts at 48 - 3 - 20 = 25 and is centred on 35.
        const auto off = paintSwitch (48, 26, false);
        EXPECT_EQ (argbAt (off, 13, 13), 0xffffffffu);   // thumb circle (3, 3, 20, 20)
        EXPECT_EQ (argbAt (off, 38, 13), 0xffbfbfbfu);   // grey track beside it
        EXPECT_EQ (off.getPixelAt (0, 13).getAlpha(), 0);

        const auto on = paintSwitch (48, 26, true);
        EXPECT_EQ (argbAt (on, 35, 13), 0xffffffffu);    // thumb circle (25, 3, 20, 20)
        EXPECT_EQ (argbAt (on, 10, 13), 0xff2faaffu);    // blue track
    }

    TEST (ToggleButtonSwitch, FourPixelsWideOrLessDrawsNothing)
    {
        // 4 is the widest switch that must stay blank, and 0 covers an empty component.
        for (const auto width : { 4, 3, 0 })
        {
            const auto image = paintSwitch (width, 26, true);
            EXPECT_EQ (testsupport::countPixelsOtherThan (image, image.getBounds(), juce::Colours::transparentBlack), 0) << width;
        }
    }

    TEST (ToggleButtonSwitch, ClickFlipsTheStateBeforeOnClickRuns)
    {
        // Declared outside the lambdas because the button must still exist when the message loop
        // delivers the click.
        std::unique_ptr<ToggleButtonSwitch> toggle;
        std::vector<bool> seen;

        runOnMessageThread ([&]
        {
            toggle = std::make_unique<ToggleButtonSwitch> ("switch");
            // Reading the state inside the callback is what shows the order: a flip made after
            // onClick would record false first.
            toggle->onClick = [&] { seen.push_back (toggle->getToggleState()); };
            toggle->triggerClick();   // delivered from the message loop
        });
        testsupport::drainMessageThread();

        runOnMessageThread ([&] { toggle->triggerClick(); });
        testsupport::drainMessageThread();

        // The button goes away on the message thread too, before the locals its callback refers
        // to.
        runOnMessageThread ([&] { toggle.reset(); });
        EXPECT_EQ (seen, (std::vector<bool> { true, false }));
    }

    // Column sets red and row sets green: column 2, row 1 gives red 220, green 120. Indexes above
    // 2 would overflow a byte.
    juce::uint32 regionColour (int column, int row)
    {
        return juce::Colour ((juce::uint8) (column * 100 + 20), (juce::uint8) (row * 100 + 20), 200, (juce::uint8) 255).getARGB();
    }

    /** A 68 x 70 plate whose nine regions (18-pixel corners) each have their own colour. */
    juce::Image regionImage()
    {
        juce::Image image (juce::Image::ARGB, 68, 70, true);
        // Region edges: columns are 18, 32 and 18 pixels wide, rows 18, 34 and 18 high.
        const int xs[] { 0, 18, 50, 68 }, ys[] { 0, 18, 52, 70 };

        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                image.clear ({ xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row] },
                             juce::Colour (regionColour (column, row)));

        return image;
    }

    juce::Image nineSlice (int width, int height)
    {
        const auto source = regionImage();
        return paintToImage (width, height, [&] (juce::Graphics& g)
        {
            // Low quality picks the nearest source pixel. Smoother resampling would blend
            // neighbouring regions and break the exact colour comparison.
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            drawNineSlice (g, { 0, 0, width, height }, source, 2.0f);
        });
    }

    /** Where a pixel is, and which region of the source it must show. */
    struct RegionAt
    {
        int x, y, column, row;
    };

    void expectRegions (const juce::Image& image, std::initializer_list<RegionAt> points)
    {
        for (const auto& p : points)
            EXPECT_EQ (argbAt (image, p.x, p.y), regionColour (p.column, p.row)) << "at " << p.x << ", " << p.y;
    }

    TEST (NineSlice, CornersShrinkByTheScaleAndTheRestStretches)
    {
        expectRegions (nineSlice (40, 40), {
            { 4, 4, 0, 0 },  { 20, 4, 1, 0 },  { 35, 4, 2, 0 },
            { 4, 20, 0, 1 }, { 20, 20, 1, 1 }, { 35, 20, 2, 1 },
            { 4, 35, 0, 2 }, { 20, 35, 1, 2 }, { 35, 35, 2, 2 },
            // Corners end at 9 and start again at 31.
            { 8, 4, 0, 0 },  { 9, 4, 1, 0 },   { 30, 4, 1, 0 },  { 31, 4, 2, 0 } });
    }

    // Two 9-pixel corners need 18 pixels and only 12 are there. Left and top keep their full 9, so
    // pixel 8 is still theirs and pixel 10 belongs to the far corner.
    TEST (NineSlice, TooSmallForTwoCornersLeavesNoMiddle)
    {
        // The right and bottom corners are squeezed into 3 pixels.
        expectRegions (nineSlice (12, 12), {
            { 4, 4, 0, 0 }, { 8, 8, 0, 0 }, { 10, 4, 2, 0 }, { 4, 10, 0, 2 }, { 10, 10, 2, 2 } });
    }

    TEST (KxButton, PressedPlateIsBrighterAndTheCaptionIsItsName)
    {
        runOnMessageThread ([]
        {
            testsupport::ScopedDarkMode dark (true);
            kx::Button button ("Clear");
            button.setSize (60, 32);

            const auto normal = paintToImage (60, 32, [&] (juce::Graphics& g) { button.paintButton (g, false, false); });
            const auto down = paintToImage (60, 32, [&] (juce::Graphics& g) { button.paintButton (g, false, true); });

            // Column 4 lies left of the caption, so this compares the bare plate; its brightening
            // shows as higher alpha.
            EXPECT_GT (down.getPixelAt (4, 16).getAlpha(), normal.getPixelAt (4, 16).getAlpha());
            // White caption text in dark mode near the middle.
            EXPECT_GT (testsupport::countPixelsOtherThan (normal, { 15, 8, 30, 16 }, normal.getPixelAt (4, 16)), 20);
            EXPECT_EQ (button.getName(), "Clear");
        });
    }
}
