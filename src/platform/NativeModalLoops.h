#pragma once

#include <juce_core/juce_core.h>

/** The system's own message boxes on Windows (the framework's "asynchronous" native
    boxes among them) run a message loop of their own on the message thread until they
    close. A quit request made while one is open only marks the framework's loop as
    done, and that loop is not reached again until the user closes the box: the program
    would keep running, its ports bound, with its window hidden. endForQuit makes every
    such loop end, as a quit message does for any Windows message loop.
*/
class NativeModalLoops
{
public:
    /** Call on the message thread when a quit begins. Boxes closed this way report their
        first button. Does nothing where boxes have no loop of their own (Linux).
    */
    static void endForQuit();

private:
    NativeModalLoops() = delete;
};
