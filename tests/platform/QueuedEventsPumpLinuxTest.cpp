// An X event that a round trip on the framework's connection read into Xlib's queue:
// the framework sees it only when more data comes, unless the pump wakes it.

#include "platform/QueuedEventsPump.h"
#include "support/MessageThread.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

// Last: Xlib's macros (None, Bool, Status) would break the test framework's headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

using testsupport::runOnMessageThread;

namespace
{
    struct CountingWindow : juce::DocumentWindow
    {
        CountingWindow() : juce::DocumentWindow ("Counting", juce::Colours::black, juce::DocumentWindow::allButtons)
        {
            setUsingNativeTitleBar (true);
            centreWithSize (200, 100);
            setVisible (true);
        }

        void closeButtonPressed() override   { ++closeRequests; }

        std::atomic<int> closeRequests { 0 };
    };

    /** Asks the window to close from another X client, as a window manager does, and
        then makes a round trip on the framework's connection before the framework's
        reader can run: the request waits in Xlib's queue, and no more data follows.
    */
    void sendCloseRequestIntoTheQueue (juce::Component& window)
    {
        runOnMessageThread ([&]
        {
            auto* own = static_cast<::Display*> (juce::XWindowSystem::getInstance()->getDisplay());
            auto* other = XOpenDisplay (DisplayString (own));
            ASSERT_NE (other, nullptr);

            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.window = (::Window) window.getPeer()->getNativeHandle();
            event.xclient.message_type = XInternAtom (other, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = (long) XInternAtom (other, "WM_DELETE_WINDOW", False);
            XSendEvent (other, event.xclient.window, False, NoEventMask, &event);
            XSync (other, False);
            XCloseDisplay (other);

            const juce::XWindowSystemUtilities::ScopedXLock lock;
            XSync (own, False);
            EXPECT_GT (XEventsQueued (own, QueuedAlready), 0) << "the request was not read into the queue";
        });
    }

    TEST (QueuedEventsPump, ACloseRequestLeftInTheQueueIsActedOnWithNothingElseComing)
    {
        struct Case { const char* name; bool withPump; bool windowFirst; };

        // A window made while the pump runs is followed too, as the icon's menu is when
        // the program shows no other window.
        const Case cases[] { { "without the pump", false, true },
                             { "with the pump, the window made first", true, true },
                             { "with the pump, the window made after it", true, false } };

        for (const auto& c : cases)
        {
            std::unique_ptr<QueuedEventsPump> pump;
            std::unique_ptr<CountingWindow> window;
            runOnMessageThread ([&]
            {
                if (c.withPump && ! c.windowFirst)
                    pump = std::make_unique<QueuedEventsPump>();

                window = std::make_unique<CountingWindow>();

                if (c.withPump && c.windowFirst)
                    pump = std::make_unique<QueuedEventsPump>();
            });

            // Whatever the window's creation brought (mapping, first paint) is taken first.
            juce::Thread::sleep (300);
            sendCloseRequestIntoTheQueue (*window);

            // Longer than the pump's look when no window is followed yet.
            const auto acted = testsupport::waitFor ([&] { return window->closeRequests.load() > 0; }, 2500);

            // Without the pump the request waits: this is what the pump is there for.
            EXPECT_EQ (acted, c.withPump) << c.name;

            runOnMessageThread ([&] { pump = nullptr; window = nullptr; });
        }
    }
}
