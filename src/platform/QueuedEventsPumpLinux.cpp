#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "platform/QueuedEventsPump.h"

#include <juce_gui_basics/juce_gui_basics.h>

class QueuedEventsPump::Pimpl : private juce::Timer
{
public:
    Pimpl()
    {
        display = juce::XWindowSystem::getInstance()->getDisplay();

        if (display == nullptr)
            return;

        auto& x = *juce::X11Symbols::getInstance();
        const juce::XWindowSystemUtilities::ScopedXLock lock;

        // An input-only window of the framework's connection, never shown: an event sent
        // to it comes back on that connection, and the framework finds no window of its
        // own in it and drops it.
        XSetWindowAttributes attributes {};
        wakeWindow = x.xCreateWindow (display, x.xRootWindow (display, x.xDefaultScreen (display)), 0, 0, 1, 1, 0, 0,
                                      InputOnly, (Visual*) CopyFromParent, 0, &attributes);
        wakeAtom = juce::XWindowSystemUtilities::Atoms::getCreating (display, "TESSALINE_WAKE");
        startTimer (activeIntervalMs);
    }

    ~Pimpl() override
    {
        stopTimer();

        if (display != nullptr && wakeWindow != 0)
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            juce::X11Symbols::getInstance()->xDestroyWindow (display, wakeWindow);
        }
    }

private:
    void timerCallback() override
    {
        auto& x = *juce::X11Symbols::getInstance();

        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;

            if (x.xEventsQueued (display, QueuedAlready) > 0)
            {
                XEvent event {};
                event.xclient.type = ClientMessage;
                event.xclient.window = wakeWindow;
                event.xclient.message_type = wakeAtom;
                event.xclient.format = 32;
                x.xSendEvent (display, wakeWindow, False, NoEventMask, &event);
                x.xFlush (display);
            }
        }

        const auto interval = juce::ComponentPeer::getNumPeers() > 0 ? activeIntervalMs : idleIntervalMs;

        if (getTimerInterval() != interval)
            startTimer (interval);
    }

    static constexpr int activeIntervalMs = 20, idleIntervalMs = 1000;

    ::Display* display = nullptr;
    ::Window wakeWindow = 0;
    Atom wakeAtom = None;
};

QueuedEventsPump::QueuedEventsPump() : pimpl (std::make_unique<Pimpl>()) {}
QueuedEventsPump::~QueuedEventsPump() = default;
