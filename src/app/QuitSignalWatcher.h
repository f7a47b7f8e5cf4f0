#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** Turns SIGTERM and SIGINT (a logout, a kill, Ctrl+C) into a polite quit request on the
    message thread, so the program shuts down as from its close button and saves its
    settings. Does nothing on Windows, where the system asks through the framework.
*/
class QuitSignalWatcher : private juce::Timer
{
public:
    explicit QuitSignalWatcher (std::function<void()> onQuitRequested);
    ~QuitSignalWatcher() override;

private:
    void timerCallback() override;

    std::function<void()> onQuitRequested;

    JUCE_DECLARE_NON_COPYABLE (QuitSignalWatcher)
};
