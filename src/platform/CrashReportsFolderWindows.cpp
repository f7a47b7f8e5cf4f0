/*
 * Builds the path from shared name constants, without creating the folder or checking that it
 * exists.
 */
#include "platform/CrashReportsFolder.h"

#include "common/Constants.h"

std::optional<juce::File> getCrashReportsFolder()
{
    return juce::File::getSpecialLocation (juce::File::windowsLocalAppData)
               .getChildFile (settingsFolderName)
               .getChildFile (applicationName)
               .getChildFile (crashReportsFolderName);
}
