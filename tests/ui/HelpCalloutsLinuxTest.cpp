#include "ui/HelpCallouts.h"

#include <gtest/gtest.h>

namespace
{
    // Without the sequencer there is no port of the program's own: the help says how to
    // get it, in this system's words, and sends nobody to a Windows download.
    TEST (HelpCalloutsLinux, WithoutOwnPortTheMidiHelpNamesTheSequencerNotAWindowsTool)
    {
        const juce::String text (midiOutputHelpWithoutOwnPort().text);
        EXPECT_STREQ (midiOutputHelpWithoutOwnPort().title, "MIDI Output Help");
        EXPECT_TRUE (text.contains ("ALSA sequencer"));
        EXPECT_TRUE (text.contains ("\"Kalvetrix Connect\""));
        EXPECT_FALSE (text.containsIgnoreCase ("loopMIDI"));
        EXPECT_FALSE (text.contains (loopMidiDownloadPage));
        EXPECT_STRNE (noMidiOutputsReason(), "");
    }
}
