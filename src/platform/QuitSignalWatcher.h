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

    /** Gives the signals back to what handled them before, unless they are ignored. */
    ~QuitSignalWatcher();

    /** For the rest of the process, quit signals do nothing: once the quit has begun, a
        second signal (a logout sends several) must not end the program mid-save.
    */
    static void ignoreQuitSignalsFromNowOn();

    /** True from the moment a quit signal arrived (set in the handler itself, before the
        message thread hears of it): a later start handed over after that must not be
        taken by this copy, which is about to end.
    */
    static bool hasQuitSignalArrived() noexcept;

private:
    std::function<void()> onQuitRequested;
    int wakeFd = -1;   // the read end of the signal handler's pipe, where there is one

    JUCE_DECLARE_NON_COPYABLE (QuitSignalWatcher)
};
