#include "support/Children.h"
#include "support/ManagerFixture.h"
#include "support/Pixels.h"
#include "support/WaitFor.h"
#include "ui/LookAndFeelKX.h"
#include "ui/MidiDeviceSelector.h"

#include <gtest/gtest.h>

using testsupport::runOnMessageThread;

namespace
{
    /** A selector over in-memory outputs, laid out at 380 x 100 with the program's look. */
    struct SelectorFixture
    {
        explicit SelectorFixture (const juce::StringArray& outputs)
        {
            runOnMessageThread ([&]
            {
                devices = std::make_unique<testsupport::ManagerFixture> (outputs);
                devices->manager->startWatchingDevices();
                choice = std::make_unique<MidiOutputChoice> (*devices->manager);
                selector = std::make_unique<MidiDeviceSelector> (*choice, "Kalvetrix Connect");
                selector->setLookAndFeel (&lookAndFeel);
                selector->setBounds (0, 0, 380, 100);
            });
        }

        ~SelectorFixture()
        {
            runOnMessageThread ([&]
            {
                selector->setLookAndFeel (nullptr);
                selector.reset();
                choice.reset();
                devices.reset();
            });
        }

        // Finds the list by its component name, so renaming that child breaks these tests. The
        // callers here use it on the message thread.
        auto& list() { return testsupport::child<MidiDeviceSelector::MidiOutputSelectorComponentListBox> (*selector, "list"); }

        /** The rows as they read, "(not connected)" after an absent output's name. */
        juce::StringArray rows()
        {
            juce::StringArray texts;

            runOnMessageThread ([&]
            {
                for (int row = 0; row < list().getNumRows(); ++row)
                    texts.add (list().getRowText (row));
            });

            return texts;
        }

        /** Acts on the message thread, then lets the change message arrive. */
        void act (const std::function<void()>& action)
        {
            // Two steps are needed, since a change message posted by the action cannot be
            // delivered while the action still holds the message thread.
            runOnMessageThread (action);
            testsupport::drainMessageThread();
        }

        /** Whether the painted tick box of the row is filled (ticked). */
        bool rowLooksTicked (int row)
        {
            bool ticked = false;
            runOnMessageThread ([&]
            {
                const auto h = list().getRowHeight();
                const auto image = testsupport::paintToImage (380, h, [&] (juce::Graphics& g)
                {
                    list().paintListBoxItem (row, g, 380, h, false);
                });
                const auto tickColour = list().findColour (juce::ToggleButton::tickColourId);
                // Samples the box at mid height, h * 3 / 8 left of getTickX(): with rows of 22
                // pixels that is 8 to the left, at y = 11. The multiplication has to come first,
                // as 3 / 8 alone is 0 in integers. An exact match works because a ticked box is
                // filled with the plain tick colour.
                ticked = image.getPixelAt (list().getTickX() - h * 3 / 8, h / 2) == tickColour;
            });
            return ticked;
        }

        LookAndFeelKX lookAndFeel;
        std::unique_ptr<testsupport::ManagerFixture> devices;
        std::unique_ptr<MidiOutputChoice> choice;
        std::unique_ptr<MidiDeviceSelector> selector;
    };

    TEST (MidiDeviceSelector, ClickOnTheTickBoxTogglesAndTheRepaintShowsIt)
    {
        SelectorFixture f ({ "Port A", "Port B" });
        ASSERT_FALSE (f.rowLooksTicked (1));

        // An x of 5 falls on the tick box, while the 200 used in the next test falls on the text.
        f.act ([&] { f.list().clickedAt (1, 5); });
        EXPECT_EQ (f.devices->devices->getOpenOutputNames(), juce::StringArray { "Port B" });
        EXPECT_TRUE (f.rowLooksTicked (1));
        EXPECT_FALSE (f.rowLooksTicked (0));

        f.act ([&] { f.list().clickedAt (1, 5); });
        EXPECT_TRUE (f.devices->devices->getOpenOutputNames().isEmpty());
        EXPECT_FALSE (f.rowLooksTicked (1));
    }

    TEST (MidiDeviceSelector, ClickOnTheTextOnlySelectsDoubleClickAndReturnToggle)
    {
        SelectorFixture f ({ "Port A", "Port B" });
        int selected = -1;

        f.act ([&]
        {
            // The selection changes within the call, so it can be read in the same callback
            // without waiting for a message.
            f.list().clickedAt (0, 200);
            selected = f.list().getSelectedRow();
        });
        EXPECT_EQ (selected, 0);
        EXPECT_TRUE (f.devices->devices->getOpenOutputNames().isEmpty());

        f.act ([&] { f.list().flipEnablement (0); });   // what a double-click anywhere does
        EXPECT_EQ (f.devices->devices->getOpenOutputNames(), juce::StringArray { "Port A" });

        f.act ([&] { f.list().returnKeyPressed (0); });
        EXPECT_TRUE (f.devices->devices->getOpenOutputNames().isEmpty());

        // With two rows, -1 and 7 both name no row; neither call may open an output.
        f.act ([&] { f.list().returnKeyPressed (-1); f.list().clickedAt (7, 5); });   // nothing selected, past the end
        EXPECT_TRUE (f.devices->devices->getOpenOutputNames().isEmpty());
    }

    TEST (MidiDeviceSelector, AliasRowStandsForTheProgramsVirtualOutput)
    {
        SelectorFixture f ({ "Virtual MIDI Output (to DAW)", "Kalvetrix Connect" });

        // The text of row 0 is not the name of the port that opens. Both rows lead to the same
        // output, so one click ticks both.
        f.act ([&] { f.list().clickedAt (0, 5); });
        EXPECT_EQ (f.devices->devices->getOpenOutputNames(), juce::StringArray { "Kalvetrix Connect" });
        EXPECT_TRUE (f.rowLooksTicked (0));
        EXPECT_TRUE (f.rowLooksTicked (1));
    }

    TEST (MidiDeviceSelector, TwoRowsWithOneNameShareOneState)
    {
        SelectorFixture f ({ "Twin", "Twin" });

        f.act ([&] { f.list().clickedAt (1, 5); });
        EXPECT_TRUE (f.rowLooksTicked (0));
        EXPECT_TRUE (f.rowLooksTicked (1));
        // The output is looked up by name, so it is opened once and not once for each row.
        EXPECT_EQ (f.devices->devices->getNumOutputOpens(), 1);
    }

    TEST (MidiDeviceSelector, ListIsReadAgainOnlyAfterAChangeMessage)
    {
        SelectorFixture f ({ "Port A" });
        int rowsBefore = 0, rowsAfter = 0;

        // The count is taken in the callback that adds the output, before any message can be
        // delivered, so it is still 1. It is 2 once the messages have been drained.
        f.act ([&] { f.devices->devices->addOutput ("Port New"); rowsBefore = f.list().getNumRows(); });
        f.act ([&] { f.list().clickedAt (0, 5); });
        runOnMessageThread ([&] { rowsAfter = f.list().getNumRows(); });

        EXPECT_EQ (rowsBefore, 1);
        EXPECT_EQ (rowsAfter, 2);
    }

    TEST (MidiDeviceSelector, AnOutputSwitchedOnWhileAbsentIsListedTickedAndUntickingForgetsIt)
    {
        SelectorFixture f ({ "Port A" });
        // The setup switches on an output that no device offers. The manager remembers it, and the
        // list puts it after the outputs that are present, with the suffix added.
        f.act ([&] { f.devices->manager->initialiseFromXml (*juce::parseXML ("<DEVICESETUP><MIDIOUTPUT name=\"Loop\"/></DEVICESETUP>")); });

        const auto absent = "Loop" + MidiDeviceSelector::notConnectedSuffix();
        // The extra parentheses keep the comma between the braces from splitting the macro's
        // arguments.
        EXPECT_EQ (f.rows(), (juce::StringArray { "Port A", absent }));
        EXPECT_TRUE (f.rowLooksTicked (1));

        // Its device appears: the row moves up among the system's outputs, still ticked.
        f.act ([&] { f.devices->devices->addOutput ("Loop"); });
        EXPECT_EQ (f.rows(), (juce::StringArray { "Port A", "Loop" }));
        EXPECT_TRUE (f.rowLooksTicked (1));

        // It vanishes again, then the user unticks it: it is forgotten and its row goes.
        f.act ([&] { f.devices->devices->removeOutput ("Loop"); });
        // The absent output is row 1 again. Unticking it removes the row, because neither a device
        // nor a remembered name is left to list.
        f.act ([&] { f.list().clickedAt (1, 5); });
        EXPECT_EQ (f.rows(), juce::StringArray { "Port A" });
        EXPECT_FALSE (f.devices->manager->isMidiOutputEnabled ("Loop"));
    }

    TEST (MidiDeviceSelector, WithoutOutputsSaysSoInGrey)
    {
        SelectorFixture f ({});
        int greyPixels = 0;

        runOnMessageThread ([&]
        {
            const auto image = testsupport::paintToImage (380, 68, [&] (juce::Graphics& g) { f.list().paint (g); });

            // Smoothed text has many shades, so a band of middle greys is counted in the upper
            // half of the list, with red equal to blue to leave out tinted pixels. The limit of 20
            // asks for more than a stray pixel or two.
            for (int y = 0; y < 34; ++y)
                for (int x = 0; x < 380; ++x)
                    if (image.getPixelAt (x, y).getRed() > 0x60 && image.getPixelAt (x, y).getRed() < 0xa0
                        && image.getPixelAt (x, y).getRed() == image.getPixelAt (x, y).getBlue())
                        ++greyPixels;
        });

        EXPECT_GT (greyPixels, 20);
    }

    TEST (MidiDeviceSelector, LayoutGivesTheHeaderThirtyTwoPixelsAndRowsTwentyTwo)
    {
        SelectorFixture f ({ "Port A" });
        juce::Rectangle<int> heading, help, list;
        int rowHeight = 0;

        runOnMessageThread ([&]
        {
            heading = testsupport::child (*f.selector, "heading").getBounds();
            help = testsupport::child (*f.selector, "help").getBounds();
            list = f.list().getBounds();
            rowHeight = f.list().getRowHeight();
        });

        // The widths add up to 355 + 25 = 380 and the heights to 32 + 68 = 100, so the three parts
        // fill the selector without a gap. Three whole rows of 22 pixels fit into the 68 of the
        // list.
        EXPECT_EQ (heading, juce::Rectangle<int> (0, 0, 355, 32));
        EXPECT_EQ (help, juce::Rectangle<int> (355, 0, 25, 32));
        EXPECT_EQ (list, juce::Rectangle<int> (0, 32, 380, 68));
        EXPECT_EQ (rowHeight, 22);
    }
}

namespace
{
    bool nothingTickedShows (SelectorFixture& f)
    {
        bool shows = false;
        runOnMessageThread ([&]
        {
            auto& line = testsupport::child<juce::Label> (*f.selector, "nothingTicked");
            shows = line.isVisible() && line.getText() == MidiDeviceSelector::nothingTickedLine() && ! line.getBounds().isEmpty();
        });
        return shows;
    }

    // Notes that arrive with no output ticked go nowhere: the panel says so while they
    // arrive, and no longer once an output is ticked or they have stopped.
    TEST (MidiDeviceSelector, NotesArrivingWithNoOutputTickedAreSaidToGoNowhere)
    {
        SelectorFixture f ({ "Port A" });
        EXPECT_FALSE (nothingTickedShows (f));

        f.act ([&] { f.selector->showTraffic (juce::Time::getMillisecondCounter()); });
        EXPECT_TRUE (nothingTickedShows (f));

        f.act ([&] { f.list().clickedAt (0, 5); });
        EXPECT_FALSE (nothingTickedShows (f));

        f.act ([&] { f.list().clickedAt (0, 5); f.selector->showTraffic (juce::Time::getMillisecondCounter() - 10500); });
        EXPECT_FALSE (nothingTickedShows (f));
    }

    // Each open output's light flashes when something was sent to it, and goes dark again.
    TEST (MidiDeviceSelector, AnOpenOutputsLightFlashesWhenSentToAndGoesDark)
    {
        SelectorFixture f ({ "A", "B" });
        f.act ([&] { f.list().clickedAt (0, 5); f.list().clickedAt (1, 5); });

        const auto lit = [&] (int row) { bool on = false; runOnMessageThread ([&] { on = f.list().isRowLit (row); }); return on; };

        f.act ([&]
        {
            juce::MidiBuffer block;
            block.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

            // Only A is sent to, as when B was switched off a moment before.
            for (const auto& output : f.devices->manager->lockOpenOutputs())
                if (output->getName() == "A")
                    output->sendBlockOfMessagesNow (block);

            f.selector->showTraffic (juce::Time::getMillisecondCounter());
        });

        EXPECT_TRUE (lit (0));
        EXPECT_FALSE (lit (1));
        EXPECT_TRUE (testsupport::waitFor ([&] { return ! lit (0); }, 2000));

        // Nothing sent since: a look at the traffic lights nothing.
        f.act ([&] { f.selector->showTraffic (juce::Time::getMillisecondCounter()); });
        EXPECT_FALSE (lit (0));
    }
}
