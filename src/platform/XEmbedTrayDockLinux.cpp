#include "platform/XEmbedTrayDock.h"

#include "common/Constants.h"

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

    /** The screen the framework's display shows: the tray to dock in is that screen's. */
    int getScreenNumber (::Display* display)
    {
        auto& x = *juce::X11Symbols::getInstance();
        return x.xScreenNumberOfScreen (x.xDefaultScreenOfDisplay (display));
    }

    // The protocol has one selection per screen: screen 0 gives _NET_SYSTEM_TRAY_S0.
    juce::String getTraySelectionName (int screen)
    {
        return "_NET_SYSTEM_TRAY_S" + juce::String (screen);
    }
}

bool XEmbedTrayDock::isTrayPresent()
{
    auto* sharedDisplay = juce::XWindowSystem::getInstance()->getDisplay();

    if (sharedDisplay == nullptr)
        return false;

    auto& x = *juce::X11Symbols::getInstance();
    // This uses the framework's shared connection, so it takes the framework's lock.
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto selection = juce::XWindowSystemUtilities::Atoms::getCreating (sharedDisplay, getTraySelectionName (getScreenNumber (sharedDisplay)).toRawUTF8());
    return x.xGetSelectionOwner (sharedDisplay, selection) != None;
}

XEmbedTrayDock::XEmbedTrayDock (Events eventsToUse) : events (std::move (eventsToUse))
{
    auto& x = *juce::X11Symbols::getInstance();
    auto* sharedDisplay = juce::XWindowSystem::getInstance()->getDisplay();

    if (sharedDisplay == nullptr)
        return;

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
    // The round trips above may already have moved events from the socket into Xlib's queue, and
    // the descriptor would not become ready for those again.
    processEvents();
}

XEmbedTrayDock::~XEmbedTrayDock()
{
    if (display == nullptr)
        return;

    auto& x = *juce::X11Symbols::getInstance();
    // Unregistered first, because the descriptor is read from the open display and closed with it.
    juce::LinuxEventLoop::unregisterFdCallback (x.xConnectionNumber (display));
    destroyWindow();
    x.xCloseDisplay (display);
}

void XEmbedTrayDock::setName (const juce::String& newName)
{
    name = newName;

    if (display == nullptr || window == 0)
        return;

    auto& x = *juce::X11Symbols::getInstance();
    x.xChangeProperty (display, window, nameAtom, utf8StringAtom, 8, PropModeReplace,
                       (const unsigned char*) name.toRawUTF8(), (int) name.getNumBytesAsUTF8());
    x.xFlush (display);

    // A flush reads what the server has sent into Xlib's queue: the socket then has
    // nothing left to wake the event loop with, and the tray's embedding and first
    // expose waited there until the pointer came by, leaving the icon blank.
    processEvents();
}

juce::Rectangle<int> XEmbedTrayDock::getScreenArea()
{
    if (display == nullptr || window == 0)
        return {};

    auto& x = *juce::X11Symbols::getInstance();
    int left = 0, top = 0;
    ::Window child = 0;
    const auto found = x.xTranslateCoordinates (display, window, root, 0, 0, &left, &top, &child);

    // The round trip reads what waits into Xlib's queue (see setName).
    processEvents();

    if (! found)
        return {};

    return juce::Desktop::getInstance().getDisplays().physicalToLogical (juce::Rectangle<int> (left, top, width, height));
}

Atom XEmbedTrayDock::atom (const char* atomName) const
{
    return juce::XWindowSystemUtilities::Atoms::getCreating (display, atomName);
}

void XEmbedTrayDock::dock()
{
    auto& x = *juce::X11Symbols::getInstance();

    // Told of the tray's end, not only of its replacement.
    x.xGrabServer (display);
    // While the server is grabbed no other client can act, so the owner cannot vanish between
    // being found and having its events selected, which would leave its end unnoticed.
    manager = x.xGetSelectionOwner (display, traySelection);

    if (manager != None)
        x.xSelectInput (display, manager, StructureNotifyMask);

    x.xUngrabServer (display);

    // With no tray the present window is left alone; a later MANAGER message leads back here.
    if (manager == None)
        return;

    // A window's visual is fixed when it is made, and this tray may name another, so the old
    // window is not reused.
    destroyWindow();
    createWindow();

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = manager;
    event.xclient.message_type = opcodeAtom;
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = systemTrayRequestDock;
    event.xclient.data.l[2] = (long) window;
    x.xSendEvent (display, manager, False, NoEventMask, &event);
    x.xFlush (display);
}

/** A tray that draws with transparency names a visual with an alpha channel for its
    icons; otherwise the icon takes the tray's own background and blends itself over it.
*/
Visual* XEmbedTrayDock::findTrayVisual (int& depth) const
{
    auto& x = *juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::GetXProperty property (display, manager, trayVisualAtom, 0, 1, false, XA_VISUALID);

    // Checked before the data is read: Xlib hands over format 32 items as longs, whatever the size
    // of a long.
    if (! property.success || property.actualType != XA_VISUALID || property.actualFormat != 32 || property.numItems != 1)
        return nullptr;

    XVisualInfo wanted {};
    wanted.visualid = (VisualID) *reinterpret_cast<const unsigned long*> (property.data);
    int matches = 0;
    Visual* found = nullptr;

    if (auto* info = x.xGetVisualInfo (display, VisualIDMask, &wanted, &matches))
    {
        // A visual of another depth counts as none. depth is written only on success, so the
        // caller's CopyFromParent stands otherwise.
        if (matches > 0 && info->depth == 32)
        {
            found = info->visual;
            depth = info->depth;
        }

        x.xFree (info);
    }

    return found;
}

void XEmbedTrayDock::createWindow()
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
    askedForSquare = false;
    window = x.xCreateWindow (display, root, 0, 0, (unsigned int) width, (unsigned int) height, 0, depth,
                              InputOutput, withAlpha ? visual : (Visual*) CopyFromParent, valueMask, &attributes);

    const long xembedInfo[] { xembedVersion, xembedMapped };
    x.xChangeProperty (display, window, xembedInfoAtom, xembedInfoAtom, 32, PropModeReplace,
                       (const unsigned char*) xembedInfo, 2);

    const long pid = (long) getpid();
    x.xChangeProperty (display, window, pidAtom, XA_CARDINAL, 32, PropModeReplace,
                       (const unsigned char*) &pid, 1);

    Atom protocols[] { wmDeleteWindowAtom };
    x.xChangeProperty (display, window, wmProtocolsAtom, XA_ATOM, 32, PropModeReplace,
                       (const unsigned char*) protocols, 1);

    if (auto* classHint = x.xAllocClassHint())
    {
        const auto className = applicationName.removeCharacters (" ");
        const auto instanceName = className.toLowerCase();
        classHint->res_name = const_cast<char*> (instanceName.toRawUTF8());
        classHint->res_class = const_cast<char*> (className.toRawUTF8());
        x.xSetClassHint (display, window, classHint);
        x.xFree (classHint);
    }

    setMinimumSize (minimumIconSize);

    if (name.isNotEmpty())
        setName (name);

    if (events.windowMade)
        events.windowMade();
}

void XEmbedTrayDock::setMinimumSize (int size)
{
    auto& x = *juce::X11Symbols::getInstance();

    // Trays built on GTK's socket read an icon's wanted size from these hints, and read
    // them again when they change.
    if (auto* hints = x.xAllocSizeHints())
    {
        hints->flags = PMinSize | PBaseSize;
        hints->min_width = hints->base_width = size;
        hints->min_height = hints->base_height = size;
        x.xSetWMNormalHints (display, window, hints);
        x.xFree (hints);
    }

    x.xFlush (display);
}

void XEmbedTrayDock::destroyWindow()
{
    auto& x = *juce::X11Symbols::getInstance();

    if (window != 0)
        x.xDestroyWindow (display, window);

    // With 0 here a second call does nothing, and events still queued for the old window match
    // nothing in handle().
    window = 0;
}

void XEmbedTrayDock::processEvents()
{
    // Replies read while handling an event can queue more; the loop takes those too.
    if (processing)
        return;

    const juce::ScopedValueSetter<bool> inLoop (processing, true);
    auto& x = *juce::X11Symbols::getInstance();

    // XPending sends buffered requests and reads what has arrived without waiting, so XNextEvent
    // finds an event and does not block.
    while (x.xPending (display) > 0)
    {
        XEvent event {};
        x.xNextEvent (display, &event);
        handle (event);
    }
}

void XEmbedTrayDock::handle (const XEvent& event)
{
    auto& x = *juce::X11Symbols::getInstance();

    const auto call = [] (const auto& callback, auto&&... arguments)
    {
        if (callback)
            callback (arguments...);
    };

    switch (event.type)
    {
        case Expose:
            if (event.xexpose.window == window && event.xexpose.count == 0)
                call (events.exposed);
            break;

        case ConfigureNotify:
            if (event.xconfigure.window == window
                && (event.xconfigure.width != width || event.xconfigure.height != height))
            {
                width = event.xconfigure.width;
                height = event.xconfigure.height;
                x.xClearArea (display, window, 0, 0, 0, 0, True);

                // A tray gives an icon its own height and the width its size hints ask
                // for: a horizontal tray taller than the icon (a 64 px tray at a scale of
                // 2) left it a strip with a small icon in it. The icon asks for a square.
                if (height > width && ! askedForSquare)
                {
                    askedForSquare = true;
                    setMinimumSize (height);
                }
            }
            break;

        case ReparentNotify:
            // A tray that ends hands its icons back to the root window, mapped: there
            // the icon would be a stray square in a corner of the screen.
            if (event.xreparent.window == window && event.xreparent.parent == root)
                x.xUnmapWindow (display, window);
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
            else if (event.xclient.window == window && event.xclient.message_type == wmProtocolsAtom
                     && (Atom) event.xclient.data.l[0] == wmDeleteWindowAtom)
            {
                call (events.closeRequested);
            }
            break;

        case EnterNotify:
            if (event.xcrossing.window == window)
                call (events.pointerEntered, juce::Point<int> (event.xcrossing.x_root, event.xcrossing.y_root));
            break;

        case LeaveNotify:
            if (event.xcrossing.window == window)
                call (events.pointerLeft);
            break;

        case ButtonPress:
            if (event.xbutton.window == window)
                call (events.pressed, event.xbutton.button);
            break;

        default:
            break;
    }
}
