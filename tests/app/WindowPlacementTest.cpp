#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

namespace
{
    TEST (WindowPlacement, ReadsTheFrameworksTextAndWritesItBack)
    {
        struct Case { const char* text; bool fullScreen; juce::Rectangle<int> area; juce::BorderSize<int> frame; };
        const Case cases[] {
            { "313 79 398 650 frame 20 1 5 1", false, { 313, 79, 398, 650 }, { 20, 1, 5, 1 } },
            { "fs 10 20 398 700 frame 20 1 5 1", true, { 10, 20, 398, 700 }, { 20, 1, 5, 1 } },
            { "-400 5 400 650", false, { -400, 5, 400, 650 }, {} },   // no window manager said a frame
            { "fs 0 0 400 600", true, { 0, 0, 400, 600 }, {} },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.text);
            const auto placement = WindowPlacement::fromString (c.text);
            ASSERT_TRUE (placement.has_value());
            EXPECT_EQ (placement->fullScreen, c.fullScreen);
            EXPECT_EQ (placement->area, c.area);
            EXPECT_EQ (placement->frame, c.frame);
            EXPECT_EQ (placement->toString(), juce::String (c.text));
        }
    }

    TEST (WindowPlacement, RefusesTextsThatNameNoArea)
    {
        for (const auto* text : { "", "fs", "1 2 3", "10 10 0 650", "10 10 400 -5", "a b c d", "10 10 4x0 650" })
        {
            SCOPED_TRACE (text);
            EXPECT_FALSE (WindowPlacement::fromString (text).has_value());
        }
    }

    TEST (WindowPlacement, TakesOnlyAWholeFrameOfPlausibleSize)
    {
        EXPECT_EQ (WindowPlacement::fromString ("1 2 400 650 frame 20 1")->frame, juce::BorderSize<int>());
        EXPECT_EQ (WindowPlacement::fromString ("1 2 400 650 frame 99999 -3 5 1")->frame, juce::BorderSize<int> (200, 0, 5, 1));
    }

    TEST (WindowPlacement, KeepsTheFramedWindowInsideTheScreen)
    {
        const juce::Rectangle<int> screen { 0, 0, 1024, 768 };
        const juce::BorderSize<int> frame { 20, 1, 5, 1 };
        struct Case { juce::Rectangle<int> area; juce::Rectangle<int> expected; };
        const Case cases[] {
            { { 313, 79, 398, 650 }, { 313, 79, 398, 650 } },    // inside: unchanged
            { { 313, 200, 398, 650 }, { 313, 113, 398, 650 } },  // frame's bottom at the screen's
            { { -300, 0, 398, 650 }, { 1, 20, 398, 650 } },      // frame's top-left at the screen's
            { { 1, 20, 398, 1200 }, { 1, 20, 398, 743 } },       // too tall: cut to the screen, frame and all
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.area.toString());
            WindowPlacement placement { false, c.area, frame };
            const auto kept = placement.keptWithin (screen);
            EXPECT_EQ (kept.area, c.expected);
            EXPECT_TRUE (screen.contains (frame.addedTo (kept.area)));
        }
    }
}
