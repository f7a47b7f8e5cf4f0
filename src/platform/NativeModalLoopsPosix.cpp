#include "platform/NativeModalLoops.h"

// The framework's boxes here are components of its own, shown without a loop.
void NativeModalLoops::endForQuit() {}
