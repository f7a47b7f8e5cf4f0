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
