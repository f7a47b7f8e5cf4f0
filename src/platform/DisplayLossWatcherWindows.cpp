/*
 * Discards the given function uncalled, so destruction has nothing to undo.
 */
#include "platform/DisplayLossWatcher.h"

DisplayLossWatcher::DisplayLossWatcher (std::function<void()>) {}
DisplayLossWatcher::~DisplayLossWatcher() = default;
