/*
 * Stores the mode bits on construction; the destructor applies them to whatever file then bears
 * the path.
 */
#include "settings/PreservedFileMode.h"

#include <sys/stat.h>

PreservedFileMode::PreservedFileMode (juce::File fileToKeep)
    : file (std::move (fileToKeep))
{
    struct stat info {};

    if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode))
        mode = (int) (info.st_mode & 07777);
}

PreservedFileMode::~PreservedFileMode()
{
    // Still -1 if there was no regular file.
    if (mode >= 0)
        ::chmod (file.getFullPathName().toRawUTF8(), (mode_t) mode);
}
