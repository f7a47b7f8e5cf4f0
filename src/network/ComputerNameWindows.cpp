// The Windows headers are included here and nowhere else, so they never meet the
// framework's names in a translation unit of ours.
#include "network/ComputerName.h"

#include <windows.h>

juce::String getComputerName()
{
    wchar_t buffer[128] = {};
    DWORD size = 127;

    if (! GetComputerNameExW (ComputerNamePhysicalDnsHostname, buffer, &size))
        return {};

    DWORD length = 0;

    while (length < size && length < 127 && buffer[length] != 0)
        ++length;

    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (buffer)),
                         (size_t) length);
}
