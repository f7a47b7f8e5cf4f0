/*
 * Remembers the dark mode setting on construction and puts it back on destruction, so nested
 * scopes unwind in order.
 */
#include "support/Pixels.h"

#include "ui/DarkMode.h"

namespace testsupport
{
    ScopedDarkMode::ScopedDarkMode (bool dark) : previous (isDarkModeActive())   { setDarkModeActive (dark); }
    ScopedDarkMode::~ScopedDarkMode()                                            { setDarkModeActive (previous); }
}
