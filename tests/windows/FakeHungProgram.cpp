// Stands in for a copy of the program that hangs, in the installer's round trip under
// Wine: a top-level window of the framework's class family titled "Tessaline" that
// ignores every close request, so the installer's wait for it to quit runs out.
#include <windows.h>

namespace
{
    LRESULT CALLBACK windowProcedure (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_CLOSE || message == WM_QUERYENDSESSION)
            return 0;   // hung: the request is never acted on

        return DefWindowProcW (window, message, wParam, lParam);
    }
}

int WINAPI wWinMain (HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"JUCE_hung";
    RegisterClassW (&windowClass);

    CreateWindowW (L"JUCE_hung", L"Tessaline", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                   0, 0, 200, 100, nullptr, nullptr, instance, nullptr);

    MSG message;
    while (GetMessageW (&message, nullptr, 0, 0) > 0)
    {
        TranslateMessage (&message);
        DispatchMessageW (&message);
    }

    return 0;
}
