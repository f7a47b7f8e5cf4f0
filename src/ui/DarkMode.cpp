#include "ui/DarkMode.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace
{
    // 0: ask the system, 1: light, 2: dark
    std::atomic<int> darkModeOverride { 0 };
}

bool isDarkModeActive()
{
    switch (darkModeOverride.load())
    {
        case 1:  return false;
        case 2:  return true;
        default: return juce::Desktop::getInstance().isDarkModeActive();
    }
}

void setDarkModeOverride (std::optional<bool> darkMode)
{
    darkModeOverride = darkMode.has_value() ? (*darkMode ? 2 : 1) : 0;
}
