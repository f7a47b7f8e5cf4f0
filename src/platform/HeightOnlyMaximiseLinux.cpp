#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "platform/HeightOnlyMaximise.h"

void keepMaximiseToHeight (juce::ComponentPeer& peer)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto window = (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();

    if (display == nullptr || window == 0)
        return;

    auto& x = *juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto stateAtom = juce::XWindowSystemUtilities::Atoms::getIfExists (display, "_NET_WM_STATE");
    const auto horizontal = juce::XWindowSystemUtilities::Atoms::getIfExists (display, "_NET_WM_STATE_MAXIMIZED_HORZ");

    if (stateAtom == None || horizontal == None)
        return;

    juce::XWindowSystemUtilities::GetXProperty state (display, window, stateAtom, 0, 64, false, XA_ATOM);

    if (! state.success || state.actualFormat != 32 || state.actualType != XA_ATOM)
        return;

    const auto* atoms = reinterpret_cast<const unsigned long*> (state.data);
    bool maximisedInWidth = false;

    for (unsigned long i = 0; i < state.numItems; ++i)
        maximisedInWidth = maximisedInWidth || atoms[i] == horizontal;

    if (! maximisedInWidth)
        return;

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = stateAtom;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 0;   // remove
    event.xclient.data.l[1] = (long) horizontal;
    event.xclient.data.l[3] = 1;   // asked by the application
    x.xSendEvent (display, x.xRootWindow (display, x.xDefaultScreen (display)), False,
                  SubstructureRedirectMask | SubstructureNotifyMask, &event);
    x.xFlush (display);
}
