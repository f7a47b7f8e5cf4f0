/*
 * Reports no folder, so callers must handle an empty optional.
 */
#include "platform/CrashReportsFolder.h"

std::optional<juce::File> getCrashReportsFolder()
{
    return std::nullopt;
}
