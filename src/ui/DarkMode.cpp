#include "ui/DarkMode.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace
{
    // 0: not read yet, 1: light, 2: dark
    std::atomic<int> darkMode { 0 };
}

bool isDarkModeActive()
{
    if (darkMode.load() == 0)
    {
        // Two first calls at once both read the system; they agree.
        const auto dark = juce::Desktop::getInstance().isDarkModeActive();
        int unread = 0;
        darkMode.compare_exchange_strong (unread, dark ? 2 : 1);
    }

    return darkMode.load() == 2;
}

void setDarkModeActive (bool dark)
{
    darkMode = dark ? 2 : 1;
}
