/*
 * Checks how port text is normalised and how the connection settings view reports edits, toggles
 * and layout. Each view is created, used and destroyed inside one runOnMessageThread call. Results
 * that outlive the view are copied into locals captured by reference, which works because that
 * call blocks, and are compared afterwards on the test's thread.
 */
#include "support/Children.h"
#include "support/MessageThread.h"
#include "ui/ConnectionSettingsView.h"

#include <gtest/gtest.h>

using testsupport::child;
using testsupport::runOnMessageThread;

namespace
{
    TEST (NormalisePortText, FollowsThePortTextRule)
    {
        // A text holding anything but digits, even a space, becomes "0". Otherwise leading zeros
        // go, so "09001" gives "9001" and "000" gives an empty text, while a lone "0" stays. The
        // size of the number is not limited: "70000" passes unchanged.
        const std::pair<const char*, const char*> cases[] {
            { "abc", "0" }, { "09001", "9001" }, { "000", "" }, { "0", "0" }, { "", "" },
            { "70000", "70000" }, { " 9001", "0" }, { "9001 ", "0" }, { "-5", "0" }, { "00", "" }, { "9100", "9100" } };

        for (const auto& [input, expected] : cases)
            EXPECT_EQ (normalisePortText (input), juce::String (expected)) << "input: '" << input << "'";
    }

    TEST (ConnectionSettingsView, PortIsTheLeadingNumberSaturatingInsteadOfOverflowing)
    {
        // 2147483647 is the largest int, and one more still gives the same value. "-3" gives -3,
        // although normalising turns "-5" into "0": text that is set, not typed, is read as it
        // stands.
        const std::pair<const char*, int> cases[] {
            { "", 0 }, { "9001", 9001 }, { "70000", 70000 }, { "12abc", 12 }, { "2147483647", 2147483647 },
            { "2147483648", 2147483647 }, { "99999999999999999999999", 2147483647 }, { "-3", -3 } };

        runOnMessageThread ([&]
        {
            ConnectionSettingsView view;

            for (const auto& [text, expected] : cases)
            {
                view.setPortText (text);
                EXPECT_EQ (view.getPort(), expected) << "text: '" << text << "'";
            }
        });
    }

    /** Types into the port field as a user would, then commits (Return) or discards (focus lost). */
    void editPort (ConnectionSettingsView& view, const juce::String& typed, bool commit)
    {
        auto& label = child<juce::Label> (view, "port");
        label.showEditor();
        // The label has a text editor only while it is being edited. A failed assertion returns
        // from this helper alone, not from the calling test.
        ASSERT_NE (label.getCurrentTextEditor(), nullptr);
        // False keeps setText from sending a change message, so the edit takes effect through
        // hideEditor.
        label.getCurrentTextEditor()->setText (typed, false);
        // hideEditor takes a flag for discarding, the opposite of commit.
        label.hideEditor (! commit);
    }

    TEST (ConnectionSettingsView, CommittedEditReportsTheNormalisedPortOnce)
    {
        std::vector<int> reported;
        juce::StringArray shown;

        runOnMessageThread ([&]
        {
            ConnectionSettingsView view;
            view.setSize (380, 132);
            view.setShowSettings (true);
            view.setPortText ("9001");
            view.onPortChanged = [&] (int port) { reported.push_back (port); };

            // The typed zero is dropped: the field shows "9100" and 9100 is reported.
            editPort (view, "09100", true);
            shown.add (view.getPortText());

            editPort (view, "9100", true);     // the same text again
            editPort (view, "abc", false);     // discarded
            shown.add (view.getPortText());

            // "abc" turns into "0" and reports 0. "000" then turns into an empty text and reports
            // 0 again, since the text changed though the number did not.
            editPort (view, "abc", true);
            shown.add (view.getPortText());
            editPort (view, "000", true);
            shown.add (view.getPortText());
        });

        // Five edits give three reports: the repeated "9100" and the discarded "abc" add none.
        EXPECT_EQ (reported, (std::vector<int> { 9100, 0, 0 }));
        EXPECT_EQ (shown, (juce::StringArray { "9100", "9100", "0", "" }));
    }

    TEST (ConnectionSettingsView, SettingThePortTextRaisesNothing)
    {
        int reports = 0;
        runOnMessageThread ([&]
        {
            ConnectionSettingsView view;
            // Set before the text, so a report caused by setPortText would be counted.
            view.onPortChanged = [&] (int) { ++reports; };
            view.setPortText ("9002");
        });
        EXPECT_EQ (reports, 0);
    }

    TEST (ConnectionSettingsView, TogglingTwiceRestoresThePanelAndReportsBoth)
    {
        int toggles = 0;
        std::vector<bool> bodyVisible, buttonState;

        runOnMessageThread ([&]
        {
            ConnectionSettingsView view;
            view.onSettingsToggled = [&] { ++toggles; };

            for (const bool shown : { true, false })
            {
                view.setShowSettings (shown);
                // isVisible reads the component's own flag, so the view needs no window or parent
                // here.
                bodyVisible.push_back (child<juce::TextEditor> (view, "addresses").isVisible() && child<juce::Label> (view, "port").isVisible());
                buttonState.push_back (child<juce::Button> (view, "show").getToggleState());
            }

            EXPECT_FALSE (view.areSettingsShown());
            // The title belongs to the header and stays visible when the settings are hidden.
            EXPECT_TRUE (view.getTitleLabel().isVisible());
        });

        EXPECT_EQ (toggles, 2);
        EXPECT_EQ (bodyVisible, (std::vector<bool> { true, false }));
        EXPECT_EQ (buttonState, (std::vector<bool> { true, false }));
    }

    TEST (ConnectionSettingsView, AddressesAreShownOnePerLine)
    {
        juce::String text;
        runOnMessageThread ([&]
        {
            ConnectionSettingsView view;
            view.setAddressesText ("192.168.1.20\r\n10.0.0.5");
            text = child<juce::TextEditor> (view, "addresses").getText();
        });
        // fromLines accepts either kind of line ending, so the result does not depend on how the
        // editor stores the "\r\n".
        EXPECT_EQ (juce::StringArray::fromLines (text), (juce::StringArray { "192.168.1.20", "10.0.0.5" }));
    }

    struct LayoutCase
    {
        int width, height;
        juce::Rectangle<int> show, help, title, addressesLabel, portLabel;
    };

    TEST (ConnectionSettingsView, LayoutClipsEachTakeToTheSpaceLeft)
    {
        // At width 380 the header is 25 for show, 330 for the title and 25 for help. At width 40,
        // show takes 25, help gets the 15 left and the title 0; the addresses label at x 31 keeps
        // 9, and the port label starts at 40 with nothing. At height 20 the header shrinks from 27
        // to 20, and the labels sit at y 20 with no height.
        const LayoutCase cases[] {
            { 380, 132, { 0, 0, 25, 27 }, { 355, 0, 25, 27 }, { 25, 0, 330, 27 }, { 31, 32, -1, 24 }, { -1, 32, -1, 24 } },
            { 40, 132,  { 0, 0, 25, 27 }, { 25, 0, 15, 27 },  { 25, 0, 0, 27 },   { 31, 32, 9, 24 },  { 40, 32, 0, 24 } },
            { 380, 20,  { 0, 0, 25, 20 }, { 355, 0, 25, 20 }, { 25, 0, 330, 20 }, { 31, 20, -1, 0 },  { -1, 20, -1, 0 } } };

        for (const auto& c : cases)
        {
            runOnMessageThread ([&]
            {
                ConnectionSettingsView view;
                view.setSize (c.width, c.height);
                const auto check = [] (juce::Rectangle<int> actual, juce::Rectangle<int> expected, const char* what, int w)
                {
                    // -1 stands for "whatever the font makes it"
                    if (expected.getX() >= 0)      EXPECT_EQ (actual.getX(), expected.getX()) << what << " at width " << w;
                    // The y and height are compared in every case, as only x and width depend on
                    // the font.
                    EXPECT_EQ (actual.getY(), expected.getY()) << what << " at width " << w;
                    if (expected.getWidth() >= 0)  EXPECT_EQ (actual.getWidth(), expected.getWidth()) << what << " at width " << w;
                    EXPECT_EQ (actual.getHeight(), expected.getHeight()) << what << " at width " << w;
                };

                check (child<juce::Button> (view, "show").getBounds(), c.show, "show", c.width);
                check (child (view, "help").getBounds(), c.help, "help", c.width);
                check (view.getTitleLabel().getBounds(), c.title, "title", c.width);
                check (view.getAddressesLabel().getBounds(), c.addressesLabel, "addresses label", c.width);
                check (child (view, "portLabel").getBounds(), c.portLabel, "port label", c.width);

                // The address editor always gets its four lines, below its label.
                EXPECT_EQ (child<juce::TextEditor> (view, "addresses").getHeight(), 76);
                // Unlike the labels, the editor is not clipped: in the view of height 20 it runs
                // from 20 to 96, past the bottom edge.
                EXPECT_EQ (child<juce::TextEditor> (view, "addresses").getY(), view.getAddressesLabel().getBottom());
            });
        }
    }
}
