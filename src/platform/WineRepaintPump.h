#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Wine's DXGI has no vertical-blank wait (WaitForVBlank returns E_NOTIMPL), and the
    framework's Windows windows flush their repaints only from that wait: under Wine a
    window paints once and then never again. While this object lives, every window's
    pending repaints are flushed at the display's usual rate instead.

    A see-through window (a drop shadow, say) is drawn whole at every flush, as the
    framework always does for such windows; the program's own windows are opaque.

    While no window is shown it looks four times a second for one to appear, so a
    hidden program is not woken 60 times a second for nothing.

    Only the application creates one, and only when isRunningUnderWine() says so: real
    Windows keeps the framework's own timing.
*/
class WineRepaintPump : private juce::Timer
{
public:
    WineRepaintPump();
    ~WineRepaintPump() override;

private:
    void timerCallback() override;

    static constexpr int activeIntervalMs = 16, idleIntervalMs = 250;

    JUCE_DECLARE_NON_COPYABLE (WineRepaintPump)
};
