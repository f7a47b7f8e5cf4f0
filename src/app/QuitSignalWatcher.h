#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** Turns SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C, a closed terminal or a logout)
    into a polite quit request on the message thread, so the program shuts down as from
    its close button and saves its settings.

    The handler only writes a byte into a pipe whose other end the framework's event
    loop watches, so nothing polls while the program idles. Does nothing on Windows,
    where the system asks through the framework.
*/
class QuitSignalWatcher
{
public:
    explicit QuitSignalWatcher (std::function<void()> onQuitRequested);
    ~QuitSignalWatcher();

private:
    std::function<void()> onQuitRequested;
    int wakeFd = -1;   // the read end of the signal handler's pipe, where there is one

    JUCE_DECLARE_NON_COPYABLE (QuitSignalWatcher)
};
