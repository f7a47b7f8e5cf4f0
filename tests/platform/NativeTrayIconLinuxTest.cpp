// The Linux tray icon against a small XEmbed tray of the test's own, on the X display the
// test runs with (CTest gives it a private Xvfb).

#include "platform/NativeTrayIcon.h"

#include "support/MessageThread.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>

#include <unistd.h>

namespace
{
    constexpr unsigned long trayRed = 0xff0000;

    bool isViewable (::Display* display, Window window)
    {
        XWindowAttributes attributes {};
        return XGetWindowAttributes (display, window, &attributes) && attributes.map_state == IsViewable;
    }

    /** A system tray as the XEmbed tray protocol has one: it owns the screen's tray
        selection, says so to the root window, and on a dock request takes the icon's
        window into its own (kept in its save-set, so the icon goes back to the root
        window when the tray ends) at a size of its choosing.
    */
    class FakeTray
    {
    public:
        enum class Background { red, none };

        /** With `alphaVisual`, the tray names a 32-bit visual for its icons, as trays
            that draw with transparency do.
        */
        explicit FakeTray (Background background, bool alphaVisual = false)
        {
            display = XOpenDisplay (nullptr);

            if (display == nullptr)
                return;

            const auto screen = DefaultScreen (display);
            root = RootWindow (display, screen);
            selection = XInternAtom (display, ("_NET_SYSTEM_TRAY_S" + std::to_string (screen)).c_str(), False);
            opcode = XInternAtom (display, "_NET_SYSTEM_TRAY_OPCODE", False);

            XSetWindowAttributes attributes {};
            attributes.background_pixel = trayRed;
            window = XCreateWindow (display, root, 0, 0, 200, 60, 0, CopyFromParent, InputOutput, CopyFromParent,
                                    background == Background::red ? CWBackPixel : 0, &attributes);
            XMapWindow (display, window);

            // A tray with no background of its own still paints itself.
            auto gc = XCreateGC (display, window, 0, nullptr);
            XSetForeground (display, gc, trayRed);
            XFillRectangle (display, window, gc, 0, 0, 200, 60);
            XFreeGC (display, gc);

            XVisualInfo info {};

            if (alphaVisual && XMatchVisualInfo (display, screen, 32, TrueColor, &info))
            {
                const auto visualId = (long) info.visualid;
                XChangeProperty (display, window, XInternAtom (display, "_NET_SYSTEM_TRAY_VISUAL", False), XA_VISUALID,
                                 32, PropModeReplace, reinterpret_cast<const unsigned char*> (&visualId), 1);
            }

            XSetSelectionOwner (display, selection, window, CurrentTime);

            XEvent announce {};
            announce.xclient.type = ClientMessage;
            announce.xclient.window = root;
            announce.xclient.message_type = XInternAtom (display, "MANAGER", False);
            announce.xclient.format = 32;
            announce.xclient.data.l[0] = CurrentTime;
            announce.xclient.data.l[1] = (long) selection;
            announce.xclient.data.l[2] = (long) window;
            XSendEvent (display, root, False, StructureNotifyMask, &announce);
            XSync (display, False);
        }

        ~FakeTray()
        {
            // Closing the connection ends the tray as a crash would: the server hands the
            // icon in the save-set back to the root window and frees the selection.
            if (display != nullptr)
                XCloseDisplay (display);
        }

        bool isRunning() const { return display != nullptr; }

        /** Waits for the next dock request and embeds its window: its id, or 0. */
        Window takeDockRequest (int iconSize)
        {
            Window icon = 0;

            if (display == nullptr)
                return icon;

            testsupport::waitFor ([&]
            {
                while (XPending (display) > 0)
                {
                    XEvent event {};
                    XNextEvent (display, &event);

                    if (event.type == ClientMessage && event.xclient.message_type == opcode
                        && event.xclient.data.l[1] == 0)
                        icon = (Window) event.xclient.data.l[2];
                }

                return icon != 0;
            });

            if (icon != 0)
            {
                XAddToSaveSet (display, icon);
                XReparentWindow (display, icon, window, iconLeft, iconTop);
                XResizeWindow (display, icon, (unsigned int) iconSize, (unsigned int) iconSize);
                XMapWindow (display, icon);
                XSync (display, False);
            }

            return icon;
        }

        /** A window's pixel as alpha, red, green, blue: the alpha is meaningful only in a
            window of a 32-bit visual.
        */
        std::array<int, 4> argbAt (Window from, int x, int y) const
        {
            std::array<int, 4> argb {};

            if (auto* image = XGetImage (display, from, x, y, 1, 1, AllPlanes, ZPixmap))
            {
                const auto pixel = XGetPixel (image, 0, 0);
                argb = { (int) ((pixel >> 24) & 0xff), (int) ((pixel >> 16) & 0xff),
                         (int) ((pixel >> 8) & 0xff), (int) (pixel & 0xff) };
                XDestroyImage (image);
            }

            return argb;
        }

        /** An event as the server would send it to the icon's window. */
        void send (Window icon, XEvent event, long mask)
        {
            event.xany.window = icon;
            XSendEvent (display, icon, False, mask, &event);
            XSync (display, False);
        }

        void exposeAgain (Window icon)
        {
            XClearArea (display, icon, 0, 0, 0, 0, True);
            XSync (display, False);
        }

        std::optional<long> cardinalProperty (Window icon, const char* name, int index = 0) const
        {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, remaining = 0;
            unsigned char* data = nullptr;
            std::optional<long> value;

            if (XGetWindowProperty (display, icon, XInternAtom (display, name, False), 0, 8, False, AnyPropertyType,
                                    &type, &format, &count, &remaining, &data) == Success
                && data != nullptr && format == 32 && (unsigned long) index < count)
                value = reinterpret_cast<const long*> (data)[index];

            if (data != nullptr)
                XFree (data);

            return value;
        }

        ::Display* display = nullptr;
        Window root = 0, window = 0;
        Atom selection = None, opcode = None;

        static constexpr int iconLeft = 10, iconTop = 5;
    };

    /** Left half opaque blue, right half transparent, and one half-transparent white row
        band across the middle of the right half.
    */
    juce::Image createTestImage()
    {
        juce::Image image (juce::Image::ARGB, 64, 64, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::blue);
        g.fillRect (0, 0, 32, 64);
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.fillRect (32, 24, 32, 16);
        return image;
    }

    struct Counts
    {
        int clicked = 0, menus = 0, closes = 0;
    };

    struct IconFixture
    {
        IconFixture()
        {
            testsupport::runOnMessageThread ([this]
            {
                icon = std::make_unique<NativeTrayIcon> (createTestImage(),
                                                         NativeTrayIcon::Callbacks { [this] { ++counts.clicked; },
                                                                                     [this] { ++counts.menus; },
                                                                                     [this] { ++counts.closes; } });
            });
        }

        ~IconFixture()
        {
            testsupport::runOnMessageThread ([this] { icon = nullptr; });
        }

        std::unique_ptr<NativeTrayIcon> icon;
        Counts counts;   // message thread; the test reads it once the thread has drained
    };

    /** An icon docked in a tray with a background of its own, at the size given. */
    struct DockedIcon
    {
        explicit DockedIcon (int size) : icon (tray.takeDockRequest (size)) {}

        FakeTray tray { FakeTray::Background::red };
        IconFixture fixture;
        Window icon;
    };

    /** The framework window holding the tooltip's text, if one is on the desktop. */
    juce::Component* findTooltip (const juce::String& text)
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* component = desktop.getComponent (i); component->getTitle() == text && component->isShowing())
                return component;

        return nullptr;
    }

    bool hasTooltip (const juce::String& text)
    {
        bool found = false;
        testsupport::runOnMessageThread ([&] { found = findTooltip (text) != nullptr; });
        return found;
    }

    /** Within rounding; the alpha is compared only where `withAlpha`. */
    bool closeTo (std::array<int, 4> actual, std::array<int, 4> expected, bool withAlpha)
    {
        for (size_t i = withAlpha ? 0 : 1; i < 4; ++i)
            if (std::abs (actual[i] - expected[i]) > 3)
                return false;

        return true;
    }

    struct TrayKind
    {
        const char* name;
        FakeTray::Background background;
        bool alphaVisual;
    };
}

class NativeTrayIconInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";

        // In the program the framework puts in a handler that ignores X errors (a tray
        // that ends under a request of the icon's is one); Xlib's own would end the run.
        previousHandler = XSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; });
    }

    void TearDown() override
    {
        XSetErrorHandler (previousHandler);
    }

private:
    XErrorHandler previousHandler = nullptr;
};

class NativeTrayIconOnX : public NativeTrayIconInput,
                          public ::testing::WithParamInterface<TrayKind>
{
};

TEST_P (NativeTrayIconOnX, DocksAndDrawsItsImageOverTheTrayAsOftenAsItIsExposed)
{
    FakeTray tray (GetParam().background, GetParam().alphaVisual);
    ASSERT_TRUE (tray.isRunning());

    bool available = false;
    testsupport::runOnMessageThread ([&] { available = NativeTrayIcon::isAvailable(); });
    EXPECT_TRUE (available);

    IconFixture f;
    const auto icon = tray.takeDockRequest (32);
    ASSERT_NE (icon, 0u) << "no dock request reached the tray";

    EXPECT_EQ (tray.cardinalProperty (icon, "_NET_WM_PID"), std::optional<long> ((long) getpid()));
    EXPECT_EQ (tray.cardinalProperty (icon, "_XEMBED_INFO", 1), std::optional<long> (1)) << "XEMBED_MAPPED";

    // Scaled from 64 to the 32 pixels the tray gave: opaque blue on the left, clear at
    // the top right, half-transparent white below that. In the tray's alpha visual the
    // icon holds those (premultiplied, for the tray's compositor); otherwise the tray's
    // red shows through, on the screen as the tray shows it.
    struct Point { int x, y; std::array<int, 4> withAlpha, overRed; };
    const Point points[] {
        { 4, 16, { 255, 0, 0, 255 }, { 0, 0, 0, 255 } },
        { 28, 4, { 0, 0, 0, 0 }, { 0, 255, 0, 0 } },
        { 28, 16, { 128, 128, 128, 128 }, { 0, 255, 128, 128 } },
    };

    const auto alpha = GetParam().alphaVisual;
    const auto pixelAt = [&] (const Point& p)
    {
        return alpha ? tray.argbAt (icon, p.x, p.y)
                     : tray.argbAt (tray.window, FakeTray::iconLeft + p.x, FakeTray::iconTop + p.y);
    };
    const auto drawnAsExpected = [&]
    {
        for (const auto& p : points)
            if (! closeTo (pixelAt (p), alpha ? p.withAlpha : p.overRed, alpha))
                return false;

        return true;
    };

    EXPECT_TRUE (testsupport::waitFor (drawnAsExpected)) << "pixel at the half-transparent band: "
                                                         << ::testing::PrintToString (pixelAt (points[2]));

    // Drawn again each time it is exposed, over the tray and not over its own last drawing.
    for (int i = 0; i < 3; ++i)
    {
        tray.exposeAgain (icon);
        testsupport::drainMessageThread();
    }

    EXPECT_TRUE (testsupport::waitFor (drawnAsExpected)) << "pixel at the half-transparent band after redrawing: "
                                                         << ::testing::PrintToString (pixelAt (points[2]));
}

INSTANTIATE_TEST_SUITE_P (Trays, NativeTrayIconOnX,
                          ::testing::Values (TrayKind { "OwnBackground", FakeTray::Background::red, false },
                                             TrayKind { "NoBackground", FakeTray::Background::none, false },
                                             TrayKind { "AlphaVisual", FakeTray::Background::red, true }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (NativeTrayIconInput, ButtonsAndCloseRequestsReachTheirCallbacks)
{
    DockedIcon docked (24);
    ASSERT_NE (docked.icon, 0u) << "no dock request reached the tray";

    struct Case { unsigned int button; Counts expected; };
    const Case cases[] {
        { Button1, { 1, 0, 0 } },
        { Button3, { 1, 1, 0 } },
        { Button2, { 1, 1, 0 } },   // the middle button does nothing
        { Button4, { 1, 1, 0 } },   // nor does the wheel
    };

    for (const auto& c : cases)
    {
        XEvent press {};
        press.xbutton.type = ButtonPress;
        press.xbutton.button = c.button;
        press.xbutton.x = press.xbutton.y = 4;
        docked.tray.send (docked.icon, press, ButtonPressMask);

        EXPECT_TRUE (testsupport::waitFor ([&]
        {
            Counts now;
            testsupport::runOnMessageThread ([&] { now = docked.fixture.counts; });
            return now.clicked == c.expected.clicked && now.menus == c.expected.menus;
        })) << "after button " << c.button;
    }

    XEvent close {};
    close.xclient.type = ClientMessage;
    close.xclient.message_type = XInternAtom (docked.tray.display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = (long) XInternAtom (docked.tray.display, "WM_DELETE_WINDOW", False);
    docked.tray.send (docked.icon, close, NoEventMask);

    EXPECT_TRUE (testsupport::waitFor ([&]
    {
        int closes = 0;
        testsupport::runOnMessageThread ([&] { closes = docked.fixture.counts.closes; });
        return closes == 1;
    }));
}

TEST_F (NativeTrayIconInput, TheTooltipShowsWhileThePointerRestsAndFollowsItsText)
{
    DockedIcon docked (24);
    ASSERT_NE (docked.icon, 0u) << "no dock request reached the tray";

    testsupport::runOnMessageThread ([&] { docked.fixture.icon->setTooltip ("listening on UDP port 9001"); });
    EXPECT_FALSE (hasTooltip ("listening on UDP port 9001")) << "shown before the pointer came";

    XEvent enter {};
    enter.xcrossing.type = EnterNotify;
    enter.xcrossing.x_root = FakeTray::iconLeft + 10;
    enter.xcrossing.y_root = FakeTray::iconTop + 10;
    docked.tray.send (docked.icon, enter, EnterWindowMask);

    EXPECT_TRUE (testsupport::waitFor ([] { return hasTooltip ("listening on UDP port 9001"); }));

    testsupport::runOnMessageThread ([&] { docked.fixture.icon->setTooltip ("not listening"); });
    EXPECT_TRUE (hasTooltip ("not listening")) << "the shown tooltip kept the old text";

    XEvent leave {};
    leave.xcrossing.type = LeaveNotify;
    docked.tray.send (docked.icon, leave, LeaveWindowMask);
    EXPECT_TRUE (testsupport::waitFor ([] { return ! hasTooltip ("not listening"); }));
}

TEST_F (NativeTrayIconInput, LeavesTheScreenWithItsTrayAndDocksInTheNextOne)
{
    auto tray = std::make_unique<FakeTray> (FakeTray::Background::red);
    ASSERT_TRUE (tray->isRunning());
    IconFixture f;
    const auto first = tray->takeDockRequest (24);
    ASSERT_NE (first, 0u);

    // Another client watches the first icon's window once its tray is gone.
    auto* watcher = XOpenDisplay (nullptr);
    ASSERT_NE (watcher, nullptr);
    tray = nullptr;

    // Handed back to the root window mapped, it takes itself off the screen.
    EXPECT_TRUE (testsupport::waitFor ([&] { return ! isViewable (watcher, first); })) << "a stray icon stayed on the screen";

    bool available = true;
    testsupport::runOnMessageThread ([&] { available = NativeTrayIcon::isAvailable(); });
    EXPECT_FALSE (available);

    tray = std::make_unique<FakeTray> (FakeTray::Background::red);
    const auto second = tray->takeDockRequest (24);
    EXPECT_NE (second, 0u) << "no dock request to the tray that came next";
    EXPECT_TRUE (testsupport::waitFor ([&] { return isViewable (tray->display, second); }));

    XCloseDisplay (watcher);
}
