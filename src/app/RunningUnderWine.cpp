// Kept apart so the Windows headers never meet the framework's names in one translation unit.
#include "app/RunningUnderWine.h"

#if defined (_WIN32)
 #include <windows.h>

bool isRunningUnderWine()
{
    const auto ntdll = GetModuleHandleW (L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress (ntdll, "wine_get_version") != nullptr;
}
#else
bool isRunningUnderWine()
{
    return false;
}
#endif
