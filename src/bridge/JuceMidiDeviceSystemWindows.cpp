#include "bridge/JuceMidiDeviceSystem.h"

bool JuceMidiDeviceSystem::systemMidiPresent()
{
    return true;
}

// The framework's Windows MIDI cannot create a port another program sees without a
// driver: users make one with a loopback tool instead.
juce::String JuceMidiDeviceSystem::platformOwnPortName()
{
    return {};
}

std::unique_ptr<juce::MidiOutput> JuceMidiDeviceSystem::createOwnPort (const juce::String&)
{
    return {};
}
