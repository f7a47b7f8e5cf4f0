#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The title and text of one help call-out. */
struct HelpText
{
    const char* title;
    const char* text;
};

extern const HelpText hotspotHelp;
extern const HelpText messageLogHelp;
extern const HelpText manualConnectionHelp;
extern const HelpText midiOutputHelp;

/** The MIDI output help where the program publishes its own port (Linux): no loopback
    tool to install, the port is there already.
*/
extern const HelpText midiOutputHelpWithOwnPort;

/** The MIDI output help where the program has no port of its own: on Windows the advice
    to make one with loopMIDI; on Linux, where the port needs the ALSA sequencer, how to
    get the sequencer.
*/
const HelpText& midiOutputHelpWithoutOwnPort();

/** Said under "No MIDI Outputs Available" in the empty list: why there are none, where the
    system can tell (empty where it cannot).
*/
const char* noMidiOutputsReason();

/** The loopMIDI download page named at the end of the MIDI output help. */
extern const char* const loopMidiDownloadPage;

/** Opens a native information box with the help text and one "OK" button; returns at once. */
void showHelpCallout (const HelpText& help);
