#include "platform/DisplayLossWatcher.h"

#include <dlfcn.h>

namespace
{
    // Xlib's own types, with the display as an opaque pointer: the framework loads Xlib
    // at run time, so the program neither includes nor links it.
    using IOErrorHandler = int (*) (void* display);
    using SetIOErrorHandler = IOErrorHandler (*) (IOErrorHandler);

    std::function<void()> onDisplayLostCallback;
    IOErrorHandler previousHandler = nullptr;
    SetIOErrorHandler setHandler = nullptr;

    int onIOError (void* display)
    {
        if (onDisplayLostCallback)
            onDisplayLostCallback();

        // The framework's handler stops the message loop; Xlib then exits.
        return previousHandler != nullptr ? previousHandler (display) : 0;
    }
}

DisplayLossWatcher::DisplayLossWatcher (std::function<void()> onDisplayLost)
{
    // Only an Xlib that is already loaded, with the framework's handler in place.
    xlib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);

    if (xlib == nullptr)
        return;

    setHandler = reinterpret_cast<SetIOErrorHandler> (dlsym (xlib, "XSetIOErrorHandler"));

    if (setHandler == nullptr)
        return;

    onDisplayLostCallback = std::move (onDisplayLost);
    previousHandler = setHandler (onIOError);
}

DisplayLossWatcher::~DisplayLossWatcher()
{
    if (setHandler != nullptr)
        setHandler (previousHandler);

    setHandler = nullptr;
    previousHandler = nullptr;
    onDisplayLostCallback = nullptr;

    if (xlib != nullptr)
        dlclose (xlib);
}
