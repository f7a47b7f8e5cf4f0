#include "support/Pixels.h"

#include "ui/DarkMode.h"

namespace testsupport
{
    ScopedDarkMode::ScopedDarkMode (bool dark)   { setDarkModeOverride (dark); }
    ScopedDarkMode::~ScopedDarkMode()            { setDarkModeOverride (std::nullopt); }
}
