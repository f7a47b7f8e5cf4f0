// Kept apart so the Windows headers never meet the framework's names in one translation unit.
#include "platform/ConsoleOutput.h"

#include <windows.h>

#include <limits>
#include <vector>

juce::String decodeConsoleOutput (const void* data, size_t numBytes)
{
    if (numBytes == 0 || numBytes > (size_t) std::numeric_limits<int>::max())
        return {};

    // A child started without a console window still gets a console of its own, in the
    // system's OEM code page (850 on a German PC, 932 on a Japanese one; 65001 where the
    // user chose UTF-8 for every language), and that is what it writes into the pipe.
    const auto* bytes = static_cast<const char*> (data);
    const auto length = MultiByteToWideChar (CP_OEMCP, 0, bytes, (int) numBytes, nullptr, 0);

    if (length <= 0)
        return {};

    std::vector<wchar_t> wide ((size_t) length);
    MultiByteToWideChar (CP_OEMCP, 0, bytes, (int) numBytes, wide.data(), length);

    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (wide.data())),
                         (size_t) length);
}
