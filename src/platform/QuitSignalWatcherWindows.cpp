#include "platform/QuitSignalWatcher.h"

// Windows asks a program to close through its windows, which the framework handles.
QuitSignalWatcher::QuitSignalWatcher (std::function<void()> callback)
    : onQuitRequested (std::move (callback))
{
}

QuitSignalWatcher::~QuitSignalWatcher() = default;

void QuitSignalWatcher::ignoreQuitSignalsFromNowOn()
{
}

// Windows has no quit signals; a logout reaches the program as a window message.
bool QuitSignalWatcher::hasQuitSignalArrived() noexcept
{
    return false;
}
