#include "platform/QueuedEventsPump.h"

// Windows delivers every message through the thread's own queue: none waits unseen.
class QueuedEventsPump::Pimpl {};

QueuedEventsPump::QueuedEventsPump() = default;
QueuedEventsPump::~QueuedEventsPump() = default;
