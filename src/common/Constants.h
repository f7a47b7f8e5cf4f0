#pragma once

#include <juce_core/juce_core.h>

// Program-wide texts, created during static initialisation and never changed.

/** The program's identity, as CMakeLists.txt defines it: its name, its version, the
    maker's name as shown to users, and the folder under the user's application
    data that holds the settings file.
*/
extern const juce::String applicationName;
extern const juce::String applicationVersion;
extern const juce::String companyName;
extern const juce::String settingsFolderName;

/** The folder, beside the settings folder under the user's local application data, where
    Windows keeps the program's crash dumps (the installer registers it).
*/
extern const juce::String crashReportsFolderName;

/** The MIDI output that the MIDI output list's "Virtual MIDI Output (to DAW)" row stands
    for; a literal too, for texts that are literals themselves.
*/
#define TESSALINE_VIRTUAL_MIDI_OUTPUT_NAME "Kalvetrix Connect"
extern const juce::String virtualMidiOutputName;

/** The UDP port the OSC receiver listens on until the user picks another. */
constexpr int defaultOscPort = 9001;

/** The UDP port the headset sends its LAN session searches to, and the answers go to. */
constexpr int discoveryPort = 14001;

/** The keys of the settings file's values (the file's format: never rename one). */
namespace SettingsKeys
{
    /** The UDP port last listened on or asked for, as text. */
    constexpr const char* portNumber = "portNumber";
    /** The MIDI outputs switched on: the device manager's DEVICESETUP element. */
    constexpr const char* midiDeviceSettings = "midiDeviceSettings";
    /** Whether the manual connection settings are unfolded. */
    constexpr const char* connectionSettingsVisible = "connectionSettingsVisible";
    /** The main window's position and size. */
    constexpr const char* windowState = "windowState";
    /** Whether the user was told that closing the window leaves the bridge running. */
    constexpr const char* trayNoticeShown = "trayNoticeShown";
}

/** The maker's customer-support web page ("Get Support", and the hotspot failure box). */
extern const juce::String supportPageAddress;

/** The maker's support e-mail address, named in the hotspot failure box. */
extern const juce::String supportEmailAddress;
