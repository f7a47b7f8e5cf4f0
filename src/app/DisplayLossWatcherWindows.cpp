/*
 * Drops the callback unused, so on Windows it never runs.
 */
#include "app/DisplayLossWatcher.h"

DisplayLossWatcher::DisplayLossWatcher (std::function<void()>) {}
DisplayLossWatcher::~DisplayLossWatcher() = default;
