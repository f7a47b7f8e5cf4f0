#pragma once

#include <juce_core/juce_core.h>

// How a UDP port is read from what the user typed and from the settings file.

/** The port-text rule: text that is not all digits becomes "0"; leading zeros go
    ("09100" gives "9100", "000" gives ""); "0" stays "0". No upper limit.
*/
juce::String normalisePortText (const juce::String& text);

/** A port text as an integer the way atoi reads it (blanks, a sign, leading digits; 0
    when there are none), but saturating at the int range instead of overflowing.
*/
int parsePortNumber (const juce::String& text);

/** The port text to start with from a stored "portNumber": the stored text when it is a
    whole number from 1 to 65535 (leading zeros dropped), otherwise the default, as if
    nothing were stored (an empty, signed, spaced, zero or too large value included).
*/
juce::String storedPortText (const juce::String& stored, const juce::String& defaultText);
