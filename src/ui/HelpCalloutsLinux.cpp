#include "ui/HelpCallouts.h"

#include "common/Constants.h"

// Here the program's own port is a port of the ALSA sequencer: without the sequencer there
// is neither that port nor any other MIDI output, and a Windows tool is no answer.
const HelpText& midiOutputHelpWithoutOwnPort()
{
    static const HelpText help {
        "MIDI Output Help",
        "Here, you can select MIDI outputs on your computer to control with your actions in VR. Tessaline publishes "
        "its own virtual MIDI port, \"" TESSALINE_VIRTUAL_MIDI_OUTPUT_NAME "\", through the ALSA sequencer, which is "
        "not available on this system now, so there is no MIDI output to select. Load the sequencer (for example with "
        "\"sudo modprobe snd-seq\"), then start Tessaline again: \"" TESSALINE_VIRTUAL_MIDI_OUTPUT_NAME "\" will be "
        "the first one in the list. In your DAW, allow MIDI input from \"" TESSALINE_VIRTUAL_MIDI_OUTPUT_NAME "\"." };
    return help;
}

const char* noMidiOutputsReason()
{
    return "The ALSA sequencer is not available.";
}
