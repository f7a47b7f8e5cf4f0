/*
 * Gives the program-wide texts their one definition, from preprocessor macros. As juce::String
 * globals they are built during static initialisation, so another source file's global initialiser
 * must not read them.
 */
#include "common/Constants.h"

const juce::String applicationName    { JUCE_APPLICATION_NAME_STRING };
const juce::String applicationVersion { JUCE_APPLICATION_VERSION_STRING };
const juce::String companyName        { TESSALINE_COMPANY_NAME };
const juce::String settingsFolderName { TESSALINE_SETTINGS_FOLDER };
const juce::String crashReportsFolderName { TESSALINE_CRASH_REPORTS_FOLDER };

const juce::String virtualMidiOutputName { TESSALINE_VIRTUAL_MIDI_OUTPUT_NAME };

const juce::String supportPageAddress  { TESSALINE_SUPPORT_PAGE };
const juce::String supportEmailAddress { TESSALINE_SUPPORT_EMAIL };
