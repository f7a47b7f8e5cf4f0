#pragma once

#include <functional>

#include <juce_core/juce_core.h>

/** Calls a function when the connection to the display is lost (the X server ended or
    went away), before the program ends: the framework then only stops the message loop
    and Xlib ends the process at once, so nothing would be saved. The function must not
    touch any window. Does nothing on Windows, where the display never goes away.
*/
class DisplayLossWatcher
{
public:
    explicit DisplayLossWatcher (std::function<void()> onDisplayLost);
    ~DisplayLossWatcher();

private:
    void* xlib = nullptr;

    JUCE_DECLARE_NON_COPYABLE (DisplayLossWatcher)
};
