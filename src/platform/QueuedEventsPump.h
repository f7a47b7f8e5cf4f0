#pragma once

#include <memory>

/** The framework reads its X connection only when the connection's socket has data. A
    round trip made on that connection at any other time (the framework's own repaint,
    checking whether shared-memory drawing has finished, is one) reads every event that
    has arrived meanwhile into Xlib's queue, and there it waits, unseen, until more data
    comes: a close request, a key press or a button release with nothing after it would
    be acted on only at the next pointer move.

    While this object lives it looks whether events wait in that queue (a count Xlib
    keeps; nothing is asked of the server): at every frame of each of the program's
    windows, riding the frame timer the framework already runs for its repaints, and once
    a second when no window exists. When some wait, it runs the framework's reader for
    its connection, which takes everything waiting.

    Linux only: elsewhere it does nothing.
*/
class QueuedEventsPump
{
public:
    QueuedEventsPump();
    ~QueuedEventsPump();

    class Pimpl;

private:
    std::unique_ptr<Pimpl> pimpl;
};
