#pragma once

#include <juce_core/juce_core.h>

/** The computer's name as the headset should show it: on Windows the physical DNS host
    name, elsewhere the host name the operating system reports. At most 127 UTF-16
    units, as the Windows call is given room for; empty if it cannot be read.
*/
juce::String getComputerName();

/** The longest prefix of the text that fits in the given number of UTF-16 units,
    never splitting a character that needs two units.
*/
juce::String limitToUtf16Units (const juce::String& text, int maxUnits);
