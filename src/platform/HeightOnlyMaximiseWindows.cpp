#include "platform/HeightOnlyMaximise.h"

void keepMaximiseToHeight (juce::ComponentPeer&) {}
