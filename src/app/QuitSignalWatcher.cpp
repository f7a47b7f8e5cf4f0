/*
 * Turns SIGTERM and SIGINT into a call of the given callback: the signal handler raises a flag
 * shared by the whole process, and a timer looks at it every 100 ms.
 */
#include "app/QuitSignalWatcher.h"

#include <csignal>

namespace
{
    volatile std::sig_atomic_t quitSignalled = 0;

   #if ! JUCE_WINDOWS
    void onQuitSignal (int)
    {
        quitSignalled = 1;
    }
   #endif
}

QuitSignalWatcher::QuitSignalWatcher (std::function<void()> callback)
    : onQuitRequested (std::move (callback))
{
   #if ! JUCE_WINDOWS
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset (&action.sa_mask);
    sigaction (SIGTERM, &action, nullptr);
    sigaction (SIGINT, &action, nullptr);

    // The handler may only set a flag; the message thread looks at it.
    startTimer (100);
   #endif
}

QuitSignalWatcher::~QuitSignalWatcher()
{
    stopTimer();
}

void QuitSignalWatcher::timerCallback()
{
    if (quitSignalled == 0)
        return;

    // Cleared before the callback, so a signal that arrives during it is seen at a later tick;
    // several between two ticks give one call.
    quitSignalled = 0;

    if (onQuitRequested)
        onQuitRequested();
}
