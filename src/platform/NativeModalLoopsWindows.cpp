#include "platform/NativeModalLoops.h"

#include <windows.h>

#include <utility>

void NativeModalLoops::endForQuit()
{
    // Every modal loop (a dialog's, a message box's, a task dialog's) ends when it meets
    // WM_QUIT and posts it again for the loop around it, down to the framework's, which
    // takes it for a quit request. Once is enough; more would only come back to here.
    static bool posted = false;

    if (! std::exchange (posted, true))
        PostQuitMessage (0);
}
