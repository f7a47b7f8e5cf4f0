#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "platform/NativeTrayIcon.h"

#include "common/Constants.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <vector>

#include <unistd.h>

namespace
{
    // The XEmbed system tray protocol's numbers.
    constexpr long systemTrayRequestDock = 0;
    constexpr long xembedVersion = 0;
    constexpr long xembedMapped = 1;

    /** What a panel gives an icon at least; GNOME's and Xfce's panels draw an icon 1 pixel
        wide unless its window asks for this.
    */
    constexpr int minimumIconSize = 22;

    constexpr int tooltipDelayMs = 600;

    /** The screen the framework's display shows: the tray to dock in is that screen's. */
    int getScreenNumber (::Display* display)
    {
        auto& x = *juce::X11Symbols::getInstance();
        return x.xScreenNumberOfScreen (x.xDefaultScreenOfDisplay (display));
    }

    juce::String getTraySelectionName (int screen)
    {
        return "_NET_SYSTEM_TRAY_S" + juce::String (screen);
    }

    /** One colour channel of a TrueColor pixel, by its mask. */
    struct Channel
    {
        explicit Channel (unsigned long maskToUse) : mask (maskToUse)
        {
            while (shift < 64 && mask != 0 && ((mask >> shift) & 1) == 0)
                ++shift;

            max = mask != 0 ? mask >> shift : 0;
        }

        int get (unsigned long pixel) const
        {
            return max != 0 ? (int) (((pixel & mask) >> shift) * 255 / max) : 0;
        }

        unsigned long put (int value) const
        {
            return max != 0 ? (((unsigned long) value * max + 127) / 255) << shift : 0;
        }

        unsigned long mask;
        int shift = 0;
        unsigned long max = 0;
    };
}

/** The tooltip, a framework window made only while the pointer rests on the icon. Its
    title is its text, as a screen reader reads it.
*/
class NativeTrayIconTooltip : public juce::Component
{
public:
    NativeTrayIconTooltip (const juce::String& textToShow, juce::Point<int> pointerPosition)
        : text (textToShow)
    {
        setTitle (text);
        setAlwaysOnTop (true);
        setInterceptsMouseClicks (false, false);

        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (pointerPosition);
        const auto area = display != nullptr ? display->userArea : juce::Rectangle<int> (pointerPosition, pointerPosition).expanded (400);
        setBounds (getLookAndFeel().getTooltipBounds (text, pointerPosition, area));
        addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresMouseClicks
                      | juce::ComponentPeer::windowIgnoresKeyPresses);
        setVisible (true);
    }

    void paint (juce::Graphics& g) override
    {
        getLookAndFeel().drawTooltip (g, text, getWidth(), getHeight());
    }

private:
    juce::String text;
};

/** While the icon's menu is up, the framework closes it at once unless one of the
    program's windows has the keyboard focus, and the icon is not one of them: this
    window, 1 pixel off every display, takes the focus for as long as the menu is open.
*/
class NativeTrayIconMenuAnchor : public juce::Component
{
public:
    NativeTrayIconMenuAnchor()
    {
        setWantsKeyboardFocus (true);
        setBounds (-100, -100, 1, 1);
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
        grabKeyboardFocus();
    }
};

class NativeTrayIcon::Pimpl : private juce::Timer
{
public:
    Pimpl (const juce::Image& imageToShow, Callbacks callbacksToUse)
        : image (imageToShow.convertedToFormat (juce::Image::ARGB)),
          callbacks (std::move (callbacksToUse))
    {
        auto& x = *juce::X11Symbols::getInstance();
        auto* sharedDisplay = juce::XWindowSystem::getInstance()->getDisplay();

        if (sharedDisplay == nullptr)
            return;

        // A connection of the icon's own: the framework's connection hands every event for
        // a window it did not make to nobody.
        display = x.xOpenDisplay (DisplayString (sharedDisplay));

        if (display == nullptr)
            return;

        const auto screen = getScreenNumber (sharedDisplay);
        root = x.xRootWindow (display, screen);
        traySelection = atom (getTraySelectionName (screen).toRawUTF8());
        managerAtom = atom ("MANAGER");
        opcodeAtom = atom ("_NET_SYSTEM_TRAY_OPCODE");
        trayVisualAtom = atom ("_NET_SYSTEM_TRAY_VISUAL");
        wmProtocolsAtom = atom ("WM_PROTOCOLS");
        wmDeleteWindowAtom = atom ("WM_DELETE_WINDOW");
        xembedInfoAtom = atom ("_XEMBED_INFO");
        pidAtom = atom ("_NET_WM_PID");
        nameAtom = atom ("_NET_WM_NAME");
        utf8StringAtom = atom ("UTF8_STRING");

        // A tray that starts (or starts again) announces itself to the root window.
        x.xSelectInput (display, root, StructureNotifyMask);
        dock();

        // The event loop calls every callback whose descriptor was ready when it looked,
        // even one unregistered by an earlier callback of the same round.
        juce::LinuxEventLoop::registerFdCallback (x.xConnectionNumber (display),
                                                  [this, alive = std::weak_ptr<bool> (lifetime)] (int)
                                                  {
                                                      if (! alive.expired())
                                                          processEvents();
                                                  });
        processEvents();
    }

    ~Pimpl() override
    {
        stopTimer();
        tooltip = nullptr;
        menuAnchor = nullptr;

        if (display == nullptr)
            return;

        auto& x = *juce::X11Symbols::getInstance();
        juce::LinuxEventLoop::unregisterFdCallback (x.xConnectionNumber (display));
        destroyIconWindow();
        x.xCloseDisplay (display);
    }

    void setTooltip (const juce::String& text)
    {
        tooltipText = text;

        if (display != nullptr && icon != 0)
        {
            auto& x = *juce::X11Symbols::getInstance();
            x.xChangeProperty (display, icon, nameAtom, utf8StringAtom, 8, PropModeReplace,
                               (const unsigned char*) text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
            x.xFlush (display);
        }

        if (tooltip != nullptr)
            showTooltip();
    }

    void showMenu (juce::PopupMenu menu, std::function<void (int)> done)
    {
        hideTooltip();
        menuAnchor = std::make_unique<NativeTrayIconMenuAnchor>();
        juce::Component::SafePointer<juce::Component> anchor (menuAnchor.get());

        auto options = juce::PopupMenu::Options();

        if (const auto area = getIconScreenArea(); ! area.isEmpty())
            options = options.withTargetScreenArea (area);

        menu.showMenuAsync (options, [this, anchor, done = std::move (done)] (int item)
        {
            // The anchor belongs to this icon: while it is there, so is the icon.
            if (anchor != nullptr)
                menuAnchor = nullptr;

            if (done)
                done (item);
        });
    }

private:
    Atom atom (const char* name) const
    {
        return juce::XWindowSystemUtilities::Atoms::getCreating (display, name);
    }

    /** Makes the icon's window for the tray there is now, if any, and asks it to dock. */
    void dock()
    {
        auto& x = *juce::X11Symbols::getInstance();

        // Told of the tray's end, not only of its replacement.
        x.xGrabServer (display);
        manager = x.xGetSelectionOwner (display, traySelection);

        if (manager != None)
            x.xSelectInput (display, manager, StructureNotifyMask);

        x.xUngrabServer (display);

        if (manager == None)
            return;

        destroyIconWindow();
        createIconWindow();

        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = manager;
        event.xclient.message_type = opcodeAtom;
        event.xclient.format = 32;
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = systemTrayRequestDock;
        event.xclient.data.l[2] = (long) icon;
        x.xSendEvent (display, manager, False, NoEventMask, &event);
        x.xFlush (display);
    }

    /** A tray that draws with transparency names a visual with an alpha channel for its
        icons; otherwise the icon takes the tray's own background and blends itself over it.
    */
    Visual* findTrayVisual (int& depth) const
    {
        auto& x = *juce::X11Symbols::getInstance();
        const juce::XWindowSystemUtilities::GetXProperty property (display, manager, trayVisualAtom, 0, 1, false, XA_VISUALID);

        if (! property.success || property.actualType != XA_VISUALID || property.actualFormat != 32 || property.numItems != 1)
            return nullptr;

        XVisualInfo wanted {};
        wanted.visualid = (VisualID) *reinterpret_cast<const unsigned long*> (property.data);
        int matches = 0;
        Visual* found = nullptr;

        if (auto* info = x.xGetVisualInfo (display, VisualIDMask, &wanted, &matches))
        {
            if (matches > 0 && info->depth == 32)
            {
                found = info->visual;
                depth = info->depth;
            }

            x.xFree (info);
        }

        return found;
    }

    void createIconWindow()
    {
        auto& x = *juce::X11Symbols::getInstance();

        XSetWindowAttributes attributes {};
        unsigned long valueMask = CWEventMask;
        attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask
                              | EnterWindowMask | LeaveWindowMask;

        int depth = CopyFromParent;
        visual = findTrayVisual (depth);
        withAlpha = visual != nullptr;

        if (withAlpha)
        {
            // Kept for the connection's life (the server frees it with the connection): a
            // tray that starts again almost always names the same visual.
            if (colormap == 0 || colormapVisual != visual)
                colormap = x.xCreateColormap (display, root, visual, AllocNone);

            colormapVisual = visual;
            attributes.colormap = colormap;
            attributes.background_pixel = 0;
            attributes.border_pixel = 0;
            valueMask |= CWColormap | CWBackPixel | CWBorderPixel;
        }
        else
        {
            visual = x.xDefaultVisual (display, x.xDefaultScreen (display));
            attributes.background_pixmap = ParentRelative;
            valueMask |= CWBackPixmap;
        }

        width = height = minimumIconSize;
        icon = x.xCreateWindow (display, root, 0, 0, (unsigned int) width, (unsigned int) height, 0, depth,
                                InputOutput, withAlpha ? visual : (Visual*) CopyFromParent, valueMask, &attributes);

        const long xembedInfo[] { xembedVersion, xembedMapped };
        x.xChangeProperty (display, icon, xembedInfoAtom, xembedInfoAtom, 32, PropModeReplace,
                           (const unsigned char*) xembedInfo, 2);

        const long pid = (long) getpid();
        x.xChangeProperty (display, icon, pidAtom, XA_CARDINAL, 32, PropModeReplace,
                           (const unsigned char*) &pid, 1);

        Atom protocols[] { wmDeleteWindowAtom };
        x.xChangeProperty (display, icon, wmProtocolsAtom, XA_ATOM, 32, PropModeReplace,
                           (const unsigned char*) protocols, 1);

        if (auto* classHint = x.xAllocClassHint())
        {
            const auto className = applicationName.removeCharacters (" ");
            const auto instanceName = className.toLowerCase();
            classHint->res_name = const_cast<char*> (instanceName.toRawUTF8());
            classHint->res_class = const_cast<char*> (className.toRawUTF8());
            x.xSetClassHint (display, icon, classHint);
            x.xFree (classHint);
        }

        if (auto* hints = x.xAllocSizeHints())
        {
            hints->flags = PMinSize;
            hints->min_width = minimumIconSize;
            hints->min_height = minimumIconSize;
            x.xSetWMNormalHints (display, icon, hints);
            x.xFree (hints);
        }

        if (tooltipText.isNotEmpty())
            setTooltip (tooltipText);
    }

    void destroyIconWindow()
    {
        auto& x = *juce::X11Symbols::getInstance();

        if (icon != 0)
            x.xDestroyWindow (display, icon);

        icon = 0;
        lastDrawn.clear();
        lastBackground.clear();
    }

    void processEvents()
    {
        // Replies read while handling an event can queue more; the loop takes those too.
        if (processing)
            return;

        const juce::ScopedValueSetter<bool> inLoop (processing, true);
        auto& x = *juce::X11Symbols::getInstance();

        while (x.xPending (display) > 0)
        {
            XEvent event {};
            x.xNextEvent (display, &event);
            handle (event);
        }
    }

    void handle (const XEvent& event)
    {
        auto& x = *juce::X11Symbols::getInstance();

        switch (event.type)
        {
            case Expose:
                if (event.xexpose.window == icon && event.xexpose.count == 0)
                    draw();
                break;

            case ConfigureNotify:
                if (event.xconfigure.window == icon
                    && (event.xconfigure.width != width || event.xconfigure.height != height))
                {
                    width = event.xconfigure.width;
                    height = event.xconfigure.height;
                    x.xClearArea (display, icon, 0, 0, 0, 0, True);
                }
                break;

            case ReparentNotify:
                // A tray that ends hands its icons back to the root window, mapped: there
                // the icon would be a stray square in a corner of the screen.
                if (event.xreparent.window == icon && event.xreparent.parent == root)
                    x.xUnmapWindow (display, icon);
                break;

            case DestroyNotify:
                if (event.xdestroywindow.window == manager)
                    manager = None;
                break;

            case ClientMessage:
                if (event.xclient.window == root && event.xclient.message_type == managerAtom
                    && (Atom) event.xclient.data.l[1] == traySelection)
                {
                    dock();
                }
                else if (event.xclient.window == icon && event.xclient.message_type == wmProtocolsAtom
                         && (Atom) event.xclient.data.l[0] == wmDeleteWindowAtom)
                {
                    call (callbacks.closeRequested);
                }
                break;

            case EnterNotify:
                // Not over the icon's own open menu.
                if (event.xcrossing.window == icon && menuAnchor == nullptr)
                {
                    pointerPosition = { event.xcrossing.x_root, event.xcrossing.y_root };
                    startTimer (tooltipDelayMs);
                }
                break;

            case LeaveNotify:
                if (event.xcrossing.window == icon)
                    hideTooltip();
                break;

            case ButtonPress:
                if (event.xbutton.window != icon)
                    break;

                hideTooltip();

                if (event.xbutton.button == Button1)
                    call (callbacks.clicked);
                else if (event.xbutton.button == Button3)
                    call (callbacks.menuRequested);
                break;

            default:
                break;
        }
    }

    static void call (const std::function<void()>& callback)
    {
        if (callback)
            callback();
    }

    void timerCallback() override
    {
        stopTimer();
        showTooltip();
    }

    void showTooltip()
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        tooltip = nullptr;

        if (tooltipText.isNotEmpty())
            tooltip = std::make_unique<NativeTrayIconTooltip> (tooltipText, displays.physicalToLogical (pointerPosition));
    }

    void hideTooltip()
    {
        stopTimer();
        tooltip = nullptr;
    }

    /** The icon's place on the screen, in the framework's coordinates; empty when the
        icon is not docked.
    */
    juce::Rectangle<int> getIconScreenArea() const
    {
        if (display == nullptr || icon == 0)
            return {};

        auto& x = *juce::X11Symbols::getInstance();
        int left = 0, top = 0;
        ::Window child = 0;

        if (! x.xTranslateCoordinates (display, icon, root, 0, 0, &left, &top, &child))
            return {};

        return juce::Desktop::getInstance().getDisplays().physicalToLogical (juce::Rectangle<int> (left, top, width, height));
    }

    void draw()
    {
        auto& x = *juce::X11Symbols::getInstance();
        const auto size = juce::jmin (width, height);

        if (size <= 0)
            return;

        if (scaled.getWidth() != size)
            scaled = image.rescaled (size, size, juce::Graphics::highResamplingQuality);

        const auto left = (width - size) / 2, top = (height - size) / 2;

        XImage* pixels = nullptr;

        if (withAlpha)
        {
            pixels = x.xCreateImage (display, visual, 32, ZPixmap, 0, nullptr, (unsigned int) size, (unsigned int) size, 32, 0);

            if (pixels != nullptr)
                pixels->data = static_cast<char*> (std::calloc ((size_t) pixels->bytes_per_line * (size_t) size, 1));
        }
        else
        {
            // The tray's background as it shows through the icon's window.
            x.xClearArea (display, icon, left, top, (unsigned int) size, (unsigned int) size, False);
            pixels = x.xGetImage (display, icon, left, top, (unsigned int) size, (unsigned int) size, AllPlanes, ZPixmap);
        }

        if (pixels == nullptr || pixels->data == nullptr)
        {
            if (pixels != nullptr)
                XDestroyImage (pixels);

            return;
        }

        compose (*pixels);

        if (auto gc = x.xCreateGC (display, icon, 0, nullptr))
        {
            x.xPutImage (display, icon, gc, pixels, 0, 0, left, top, (unsigned int) size, (unsigned int) size);
            x.xFreeGC (display, gc);
        }

        XDestroyImage (pixels);
        x.xFlush (display);
    }

    /** Draws the icon into `pixels`: as it is, with its alpha, for a tray with an alpha
        visual; otherwise blended over the background they hold.
    */
    void compose (XImage& pixels)
    {
        const Channel red (visual->red_mask), green (visual->green_mask), blue (visual->blue_mask);
        const Channel alpha (withAlpha ? 0xffffffffUL & ~(visual->red_mask | visual->green_mask | visual->blue_mask) : 0);
        const auto size = scaled.getWidth();
        const auto count = (size_t) size * (size_t) size;

        std::vector<unsigned long> background (count);

        if (! withAlpha)
        {
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    background[(size_t) (y * size + x)] = XGetPixel (&pixels, x, y);

            // A tray whose own window has no background leaves the icon's last drawing in
            // place of the background: blending over that again would darken every edge.
            if (background == lastDrawn)
                background = lastBackground;
        }

        const juce::Image::BitmapData source (scaled, juce::Image::BitmapData::readOnly);
        std::vector<unsigned long> drawn (count);

        for (int y = 0; y < size; ++y)
        {
            for (int x = 0; x < size; ++x)
            {
                const auto& from = *reinterpret_cast<const juce::PixelARGB*> (source.getPixelPointer (x, y));
                const auto under = background[(size_t) (y * size + x)];
                const auto cover = 255 - (int) from.getAlpha();

                const auto blend = [&] (const Channel& channel, int premultiplied)
                {
                    return channel.put (withAlpha ? premultiplied
                                                  : premultiplied + (channel.get (under) * cover + 127) / 255);
                };

                const auto pixel = blend (red, from.getRed()) | blend (green, from.getGreen())
                                 | blend (blue, from.getBlue()) | alpha.put (from.getAlpha());
                drawn[(size_t) (y * size + x)] = pixel;
                XPutPixel (&pixels, x, y, pixel);
            }
        }

        lastDrawn = std::move (drawn);
        lastBackground = std::move (background);
    }

    juce::Image image, scaled;
    Callbacks callbacks;
    juce::String tooltipText;

    ::Display* display = nullptr;
    ::Window root = 0, icon = 0, manager = 0;
    Atom traySelection = None, managerAtom = None, opcodeAtom = None, trayVisualAtom = None,
         wmProtocolsAtom = None, wmDeleteWindowAtom = None, xembedInfoAtom = None, pidAtom = None,
         nameAtom = None, utf8StringAtom = None;
    Visual* visual = nullptr;
    Colormap colormap = 0;
    Visual* colormapVisual = nullptr;
    bool withAlpha = false, processing = false;
    int width = 0, height = 0;
    std::vector<unsigned long> lastDrawn, lastBackground;

    juce::Point<int> pointerPosition;
    std::unique_ptr<NativeTrayIconTooltip> tooltip;
    std::unique_ptr<NativeTrayIconMenuAnchor> menuAnchor;
    std::shared_ptr<bool> lifetime = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (Pimpl)
};

NativeTrayIcon::NativeTrayIcon (const juce::Image& image, Callbacks callbacks)
    : pimpl (std::make_unique<Pimpl> (image, std::move (callbacks)))
{
}

NativeTrayIcon::~NativeTrayIcon() = default;

bool NativeTrayIcon::isAvailable()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return false;

    auto& x = *juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto selection = juce::XWindowSystemUtilities::Atoms::getCreating (display, getTraySelectionName (getScreenNumber (display)).toRawUTF8());
    return x.xGetSelectionOwner (display, selection) != None;
}

void NativeTrayIcon::setTooltip (const juce::String& text)
{
    pimpl->setTooltip (text);
}

void NativeTrayIcon::showMenu (juce::PopupMenu menu, std::function<void (int)> done)
{
    pimpl->showMenu (std::move (menu), std::move (done));
}

bool NativeTrayIcon::showBalloon (const juce::String&, const juce::String&)
{
    return false;
}
