#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "platform/QueuedEventsPump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The framework's own hook for running the callback it registered for a descriptor, as
// hosts that drive its event loop themselves do.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

class QueuedEventsPump::Pimpl : private juce::Timer
{
public:
    Pimpl()
    {
        display = juce::XWindowSystem::getInstance()->getDisplay();

        if (display != nullptr)
            startTimer (activeIntervalMs);
    }

    ~Pimpl() override
    {
        stopTimer();
    }

private:
    void timerCallback() override
    {
        bool waiting = false;
        int connection = -1;

        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            auto& x = *juce::X11Symbols::getInstance();
            waiting = x.xEventsQueued (display, QueuedAlready) > 0;
            connection = x.xConnectionNumber (display);
        }

        // The framework's reader takes everything waiting, as when its socket has data.
        if (waiting)
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);

        const auto interval = juce::ComponentPeer::getNumPeers() > 0 ? activeIntervalMs : idleIntervalMs;

        if (getTimerInterval() != interval)
            startTimer (interval);
    }

    static constexpr int activeIntervalMs = 20, idleIntervalMs = 1000;

    ::Display* display = nullptr;
};

QueuedEventsPump::QueuedEventsPump() : pimpl (std::make_unique<Pimpl>()) {}
QueuedEventsPump::~QueuedEventsPump() = default;
