#include "platform/WineRepaintPump.h"

WineRepaintPump::WineRepaintPump()
{
    startTimer (activeIntervalMs);
}

WineRepaintPump::~WineRepaintPump()
{
    stopTimer();
}

void WineRepaintPump::timerCallback()
{
    bool anyShown = false;

    // Flushing can run paint code that closes a window, so the list is re-read each time.
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
    {
        if (auto* peer = juce::ComponentPeer::getPeer (i))
        {
            anyShown = anyShown || peer->getComponent().isVisible();
            peer->performAnyPendingRepaintsNow();
        }
    }

    // With every window hidden (the tray icon's is never shown) it only looks for one
    // to appear: a menu or a message box from the icon, or the window coming back.
    const auto interval = anyShown ? activeIntervalMs : idleIntervalMs;

    if (getTimerInterval() != interval)
        startTimer (interval);
}
