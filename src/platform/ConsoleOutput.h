#pragma once

#include <juce_core/juce_core.h>

/** Text that a console program wrote into a pipe, decoded as the platform's console
    programs write it: on Windows in the OEM code page of the console (Windows PowerShell
    and netsh write redirected output that way, not in UTF-8), elsewhere in UTF-8.
*/
juce::String decodeConsoleOutput (const void* data, size_t numBytes);
