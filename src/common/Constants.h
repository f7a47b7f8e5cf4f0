#pragma once

#include <juce_core/juce_core.h>

// Program-wide texts, created during static initialisation and never changed.

/** The program's identity, as the build defines it: "Tessaline", its version ("1.0.0"),
    the maker's name as shown to users, and the folder under the user's application
    data that holds the settings file.
*/
extern const juce::String applicationName;
extern const juce::String applicationVersion;
extern const juce::String companyName;
extern const juce::String settingsFolderName;

/** The MIDI output that the MIDI output list's "Virtual MIDI Output (to DAW)" row stands for. */
extern const juce::String virtualMidiOutputName;

/** The words of the OSC addresses the translator understands: /zqv/midi/note/on, .../note/off, .../cc. */
extern const juce::String addressRoot;
extern const juce::String addressMidi;
extern const juce::String addressNote;
extern const juce::String addressOn;
extern const juce::String addressOff;
extern const juce::String addressCc;

/** The maker's customer-support web page ("Get Support", and the hotspot failure box). */
extern const juce::String supportPageAddress;

/** The maker's support e-mail address, named in the hotspot failure box. */
extern const juce::String supportEmailAddress;
