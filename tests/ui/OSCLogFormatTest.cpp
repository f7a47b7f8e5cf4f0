#include "ui/OSCLogFormat.h"
#include "support/OscBuilders.h"

#include <gtest/gtest.h>

using testsupport::message;

namespace
{
    /** A bundle with a message of three arguments, a nested bundle with a message of
        two, and a message without arguments: ten lines in all.
    */
    juce::OSCBundle::Element tenLines()
    {
        juce::OSCBundle inner;
        inner.addElement (message ("/b", { 4, 5 }));

        juce::OSCBundle outer;
        outer.addElement (message ("/a", { 1, 2.5f, juce::String ("x") }));
        outer.addElement (inner);
        outer.addElement (message ("/c"));
        return juce::OSCBundle::Element (outer);
    }

    TEST (OSCLogFormat, LastLinesAreTheTailOfTheWholeLines)
    {
        const auto element = tenLines();
        const auto all = OSCLogFormat::bundle (element.getBundle(), 1);
        ASSERT_EQ (all.size(), 10);
        EXPECT_EQ (OSCLogFormat::countLines (element), 10);

        for (int keep = 0; keep <= 12; ++keep)
        {
            juce::StringArray tail;
            for (int i = juce::jmax (0, all.size() - keep); i < all.size(); ++i)
                tail.add (all[i]);

            EXPECT_EQ (OSCLogFormat::lastLines (element, 1, keep), tail) << keep << " lines";
        }
    }

    TEST (OSCLogFormat, NotShownCountsWithThousandsSeparated)
    {
        EXPECT_EQ (OSCLogFormat::notShown (1), "... 1 message not shown");
        EXPECT_EQ (OSCLogFormat::notShown (999), "... 999 messages not shown");
        EXPECT_EQ (OSCLogFormat::notShown (1000), "... 1,000 messages not shown");
        EXPECT_EQ (OSCLogFormat::notShown (1234567), "... 1,234,567 messages not shown");
    }
}
