/*
 * Only stores the path; file attributes are neither read nor changed.
 */
#include "settings/PreservedFileMode.h"

PreservedFileMode::PreservedFileMode (juce::File fileToKeep)
    : file (std::move (fileToKeep))
{
}

PreservedFileMode::~PreservedFileMode() = default;
