/*
 * Answers by path through realpath and stat, which follow links, so the results concern the
 * target. readRegularFile instead opens the file once and does both its type check and its reading
 * on that descriptor, which it closes whether or not the read succeeded.
 */
#include "settings/SettingsFileAccess.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SettingsFileAccess
{
    juce::File resolveLinks (const juce::File& file)
    {
        char resolved[PATH_MAX];

        if (::realpath (file.getFullPathName().toRawUTF8(), resolved) == nullptr)
            return file;

        return juce::File (juce::String::fromUTF8 (resolved));
    }

    bool isRegularFile (const juce::File& file)
    {
        struct stat info {};
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
    }

    bool isMarkedReadOnly (const juce::File& file)
    {
        struct stat info {};
        // 0444 gives true and 0644 false; a failed stat also gives false.
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0
            && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    }

    bool readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& content)
    {
        // Non-blocking, so opening a named pipe returns at once; the type is then checked
        // on what was opened, not on the name.
        const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

        if (fd < 0)
            return false;

        struct stat info {};
        auto ok = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode);
        content.reset();

        while (ok)
        {
            char chunk[16384];
            const auto got = ::read (fd, chunk, sizeof (chunk));

            if (got < 0 && errno == EINTR)
                continue;

            if (got <= 0)
            {
                // Zero means end of file, so an empty file succeeds with empty content.
                ok = got == 0;
                break;
            }

            // With maxBytes 20000, a chunk of 16384 fits but 4000 more do not. The first chunk
            // then stays in content although the result is false.
            if (content.getSize() + (size_t) got > maxBytes)
                ok = false;
            else
                content.append (chunk, (size_t) got);
        }

        ::close (fd);
        return ok;
    }
}
