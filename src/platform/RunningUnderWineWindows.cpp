// The Windows headers are included here and nowhere else, so they never meet the
// framework's names in a translation unit of ours.
#include "platform/RunningUnderWine.h"

#include <windows.h>

bool isRunningUnderWine()
{
    // Wine's ntdll exports its version; Windows' own does not.
    const auto ntdll = GetModuleHandleW (L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress (ntdll, "wine_get_version") != nullptr;
}
