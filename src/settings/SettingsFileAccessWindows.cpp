/*
 * Reaches the settings file through Win32 handles and attributes. resolveLinks opens a handle
 * merely to ask the system for the final path, then strips its prefix; the two attribute queries
 * open nothing. readRegularFile checks the type and reads through one handle, which it closes
 * after the loop however that ended.
 */
#include "settings/SettingsFileAccess.h"

#include <windows.h>

namespace SettingsFileAccess
{
    juce::File resolveLinks (const juce::File& file)
    {
        // Zero access is enough to ask for the path, and the backup flag lets a folder be opened
        // too.
        const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), 0,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);

        if (handle == INVALID_HANDLE_VALUE)
            return file;

        wchar_t path[MAX_PATH + 8] {};
        const auto length = GetFinalPathNameByHandleW (handle, path, MAX_PATH + 4, FILE_NAME_NORMALIZED);
        CloseHandle (handle);

        // On success the length leaves out the terminator; when the buffer is too small it is the
        // size needed, and path holds no result.
        if (length == 0 || length > MAX_PATH + 4)
            return file;

        auto resolved = juce::String (path);

        // "\\?\C:\..." for a drive, "\\?\UNC\server\share\..." for a share.
        if (resolved.startsWith ("\\\\?\\UNC\\"))
            resolved = "\\\\" + resolved.substring (8);
        else if (resolved.startsWith ("\\\\?\\"))
            resolved = resolved.substring (4);

        return juce::File (resolved);
    }

    bool isRegularFile (const juce::File& file)
    {
        const auto attributes = GetFileAttributesW (file.getFullPathName().toWideCharPointer());
        return attributes != INVALID_FILE_ATTRIBUTES
            && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    }

    bool isMarkedReadOnly (const juce::File& file)
    {
        const auto attributes = GetFileAttributesW (file.getFullPathName().toWideCharPointer());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    }

    bool readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& content)
    {
        // Without FILE_SHARE_WRITE this would fail while another program has the file open for
        // writing.
        const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);

        if (handle == INVALID_HANDLE_VALUE)
            return false;

        // Pipes and consoles report other types, so the loop is skipped and the result is false.
        auto ok = GetFileType (handle) == FILE_TYPE_DISK;
        content.reset();

        while (ok)
        {
            char chunk[16384];
            DWORD got = 0;

            if (! ReadFile (handle, chunk, (DWORD) sizeof (chunk), &got, nullptr))
            {
                ok = false;
                break;
            }

            if (got == 0)
                break;

            // Chunks appended earlier stay in content on failure, so it counts only when true is
            // returned.
            if (content.getSize() + got > maxBytes)
                ok = false;
            else
                content.append (chunk, got);
        }

        CloseHandle (handle);
        return ok;
    }
}
