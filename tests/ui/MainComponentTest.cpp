// The main component's layout, over an engine that is never started: nothing is bound
// and no tool runs.

#include "support/Children.h"
#include "support/MainComponentFixture.h"

#include <gtest/gtest.h>

using testsupport::MainComponentBounds;
using testsupport::boundsOf;
using testsupport::runOnMessageThread;

namespace
{
    using MainFixture = testsupport::MainComponentFixture;

    TEST (MainComponent, LayoutAt400By650HiddenAndShown)
    {
        MainFixture f;
        f.create (400, 650, false);

        const auto hidden = f.read<MainComponentBounds> (boundsOf);
        EXPECT_EQ (hidden.panel, juce::Rectangle<int> (10, 613, 380, 27));
        EXPECT_EQ (hidden.selector, juce::Rectangle<int> (10, 503, 380, 100));
        EXPECT_EQ (hidden.log.getBottom(), 493);
        EXPECT_EQ (hidden.clear, juce::Rectangle<int> (320, 453, 60, 32));
        EXPECT_EQ (hidden.hotspotHelp, juce::Rectangle<int> (365, 100, 25, 25));
        // Configure fills the row between the switch and the help button, 14 px from each.
        EXPECT_EQ (hidden.hotspotConfigure.getX(), hidden.hotspotSwitch.getRight() - 2 + 14);
        EXPECT_EQ (hidden.hotspotConfigure.getRight(), hidden.hotspotHelp.getX() - 14);
        EXPECT_EQ (hidden.hotspotConfigure.getCentreY(), hidden.hotspotHelp.getCentreY());
        EXPECT_EQ (hidden.hotspotSwitch.getY(), 99);
        EXPECT_EQ (hidden.hotspotSwitch.getWidth(), 48);
        EXPECT_EQ (hidden.hotspotSwitch.getHeight(), 26);
        EXPECT_EQ (hidden.instructions.getPosition(), juce::Point<int> (10, 141));
        EXPECT_EQ (hidden.logLabel.getY(), hidden.instructions.getBottom() + 10);
        EXPECT_EQ (hidden.log.getY(), hidden.logLabel.getBottom());

        // The open settings need more than 650 px: the window grows to the content's least
        // height, as MainWindow has it.
        int grown = 0;
        runOnMessageThread ([&]
        {
            testsupport::connectionSettingsOf (*f.component).setShowSettings (true);
            grown = juce::jmax (0, f.component->getMinimumHeight() - 650);
            f.component->setSize (400, 650 + grown);
        });
        const auto shown = f.read<MainComponentBounds> (boundsOf);
        EXPECT_EQ (shown.panel, juce::Rectangle<int> (10, 505 + grown, 380, 135));
        EXPECT_EQ (shown.selector, hidden.selector.translated (0, grown - 108));
        EXPECT_EQ (shown.log.getBottom(), hidden.log.getBottom() + grown - 108);
        EXPECT_EQ (shown.clear, hidden.clear.translated (0, grown - 108));
        EXPECT_EQ (shown.hotspotConfigure, hidden.hotspotConfigure);
        EXPECT_EQ (shown.hotspotSwitch, hidden.hotspotSwitch);
        // The open settings take their room from the instructions, which scroll, and not
        // from the log, which keeps five rows of 22 px above its Clear button.
        EXPECT_EQ (shown.instructions.getPosition(), hidden.instructions.getPosition());
        EXPECT_LT (shown.instructions.getHeight(), hidden.instructions.getHeight());
        EXPECT_GE (shown.instructions.getHeight(), 60);
        EXPECT_EQ (shown.logLabel.getY(), shown.instructions.getBottom() + 10);
        EXPECT_GE (shown.log.getHeight(), 5 * 22 + 44);
        EXPECT_GE (hidden.log.getHeight(), 5 * 22 + 44);
    }

    // A height of 90 is less than the parts ask for. Heights then end at zero instead of going
    // negative, while the clear button keeps its 60 x 32 although the log has no height left.
    TEST (MainComponent, TinySizeClampsEveryTakeButKeepsTheClearButton)
    {
        MainFixture f;
        f.create (120, 90, false);

        const auto b = f.read<MainComponentBounds> (boundsOf);
        EXPECT_EQ (b.panel.getHeight(), 0);
        EXPECT_EQ (b.selector.getHeight(), 0);
        EXPECT_EQ (b.log.getHeight(), 0);
        EXPECT_EQ (b.clear.getWidth(), 60);
        EXPECT_EQ (b.clear.getHeight(), 32);
        EXPECT_GE (b.hotspotConfigure.getWidth(), 0);
    }
}
