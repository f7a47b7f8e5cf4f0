#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "platform/QueuedEventsPump.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The framework's own hook for running the callback it registered for a descriptor, as
// hosts that drive its event loop themselves do.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

class QueuedEventsPump::Pimpl : private juce::Timer,
                                private juce::ComponentPeer::VBlankListener,
                                private juce::AsyncUpdater
{
public:
    Pimpl()
    {
        display = juce::XWindowSystem::getInstance()->getDisplay();

        if (display == nullptr)
            return;

        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            connection = juce::X11Symbols::getInstance()->xConnectionNumber (display);
        }

        followWindows();
        startTimer (windowlessIntervalMs);
    }

    ~Pimpl() override
    {
        stopTimer();
        cancelPendingUpdate();

        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            juce::ComponentPeer::getPeer (i)->removeVBlankListener (this);
    }

private:
    // Every window's frame timer (its repaint) calls this, so while a window exists the
    // queue is looked at once a frame without a timer of our own. It runs before that
    // window's repaint, and acting on events here could destroy the window in the middle
    // of its frame: the reader runs from a message of its own instead.
    void onVBlank() override
    {
        followWindows();

        if (areEventsWaiting())
            triggerAsyncUpdate();
    }

    // With no window there are no frames: a newly made window (the icon's menu, say) is
    // followed from this look at the latest.
    void timerCallback() override
    {
        followWindows();
        readWaitingEvents();
    }

    void handleAsyncUpdate() override
    {
        readWaitingEvents();
    }

    void followWindows()
    {
        // The framework's listener list adds each listener once.
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            juce::ComponentPeer::getPeer (i)->addVBlankListener (this);
    }

    bool areEventsWaiting() const
    {
        // Xlib's own count: nothing is asked of the server.
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        return juce::X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) > 0;
    }

    void readWaitingEvents()
    {
        // The framework's reader takes everything waiting, as when its socket has data.
        if (areEventsWaiting())
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
    }

    static constexpr int windowlessIntervalMs = 1000;

    ::Display* display = nullptr;
    int connection = -1;   // the display's socket, which the framework's reader is registered for
};

QueuedEventsPump::QueuedEventsPump() : pimpl (std::make_unique<Pimpl>()) {}
QueuedEventsPump::~QueuedEventsPump() = default;
