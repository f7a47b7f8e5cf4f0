/* Asks a top-level window to close the way a window manager does: a WM_PROTOCOLS
   client message carrying WM_DELETE_WINDOW. Also creates those two atoms when run
   with --create-atoms, since a bare X server has no window manager to create them,
   with WM_STATE and _NET_WM_USER_TIME, which every desktop's window manager and
   toolkits create: the framework reads those properties of a window it places or
   raises, and an X error ends the program if the atom does not exist.

   close_window --create-atoms
   close_window WINDOW_ID */

#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf (stderr, "usage: %s --create-atoms | WINDOW_ID\n", argv[0]);
        return 2;
    }

    Display* display = XOpenDisplay (NULL);

    if (display == NULL)
    {
        fprintf (stderr, "cannot open display\n");
        return 1;
    }

    Atom protocols = XInternAtom (display, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom (display, "WM_DELETE_WINDOW", False);
    XInternAtom (display, "WM_STATE", False);
    XInternAtom (display, "_NET_WM_USER_TIME", False);

    if (strcmp (argv[1], "--create-atoms") != 0)
    {
        XEvent event;
        memset (&event, 0, sizeof (event));
        event.xclient.type = ClientMessage;
        event.xclient.window = (Window) strtoul (argv[1], NULL, 0);
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) deleteWindow;
        event.xclient.data.l[1] = CurrentTime;

        if (! XSendEvent (display, event.xclient.window, False, NoEventMask, &event))
        {
            fprintf (stderr, "could not send the close request\n");
            XCloseDisplay (display);
            return 1;
        }
    }

    XSync (display, False);
    XCloseDisplay (display);
    return 0;
}
