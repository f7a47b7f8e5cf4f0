#include "platform/DesktopLibraries.h"

// Windows' own window system is always there.
juce::String DesktopLibraries::findMissing()   { return {}; }
