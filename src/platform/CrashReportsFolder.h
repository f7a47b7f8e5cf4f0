#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Where Windows Error Reporting keeps the program's crash dumps, as the installer
    registers them (LocalDumps, under the user's local application data); none on systems
    that keep no such reports for a program.
*/
std::optional<juce::File> getCrashReportsFolder();
