/*
 * Defines the texts shared across the program; the address parts are single words without slashes,
 * so whoever builds an address adds them.
 */
#include "app/Constants.h"

const juce::String virtualMidiOutputName { "Kalvetrix Connect" };

const juce::String addressRoot { "zqv" };
const juce::String addressMidi { "midi" };
const juce::String addressNote { "note" };
const juce::String addressOn   { "on" };
const juce::String addressOff  { "off" };
const juce::String addressCc   { "cc" };

const juce::String supportPageAddress { "https://www.kalvetrix.com/support" };
const juce::String supportEmailAddress { "support@kalvetrix.com" };
