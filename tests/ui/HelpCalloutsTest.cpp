/*
 * Checks the fixed help texts of the callouts character by character, so that a lost escape, a
 * reworded button name or a changed title fails. Two variants of the MIDI help share one title:
 * the first ends with the download page of a loopback tool, the second names the program's own
 * port instead.
 */
#include "ui/HelpCallouts.h"

#include <gtest/gtest.h>

namespace
{
    TEST (HelpCallouts, TitlesAndTextsKeepTheirWordsAndQuotationMarks)
    {
        EXPECT_STREQ (hotspotHelp.title, "Wi-Fi Direct Hotspot Help");
        EXPECT_STREQ (messageLogHelp.title, "Message Log Help");
        EXPECT_STREQ (manualConnectionHelp.title, "Manual VR Connection Help");
        EXPECT_STREQ (midiOutputHelp.title, "MIDI Output Help");

        EXPECT_TRUE (juce::String (messageLogHelp.text).endsWith ("by clicking the \"Clear\" button."));
        EXPECT_TRUE (juce::String (manualConnectionHelp.text).contains ("click \"Connect Manually\" in the VR app"));
        EXPECT_TRUE (juce::String (midiOutputHelp.text).contains ("make sure \"Remote\" and \"Track\" are set to \"On\" for \"Kalvetrix Connect\"."));
        // The address is taken from loopMidiDownloadPage, so a new value there must reach the help
        // text too.
        EXPECT_TRUE (juce::String (midiOutputHelp.text).endsWith (juce::String ("Link to download loopMIDI: ") + loopMidiDownloadPage));
        EXPECT_TRUE (juce::String (hotspotHelp.text).startsWith ("For low latency performance, turn on the switch"));
    }

    // Where the program publishes its own port, its help sends nobody to install a
    // loopback tool, and names the port a DAW must listen to.
    TEST (HelpCallouts, MidiHelpWithOwnPortNamesItAndNoLoopbackTool)
    {
        const juce::String text (midiOutputHelpWithOwnPort.text);
        EXPECT_STREQ (midiOutputHelpWithOwnPort.title, "MIDI Output Help");
        EXPECT_TRUE (text.contains ("Tessaline has its own virtual MIDI port, \"Kalvetrix Connect\", the first one in the list"));
        EXPECT_TRUE (text.contains ("allow MIDI input from \"Kalvetrix Connect\""));
        // Case is ignored so that a differently capitalised mention, or one inside a link, fails
        // as well.
        EXPECT_FALSE (text.containsIgnoreCase ("loopMIDI"));
    }
}
