#include "bridge/JuceMidiDeviceSystem.h"

#include "common/Constants.h"

#include <unistd.h>

bool JuceMidiDeviceSystem::systemMidiPresent()
{
    // The framework reaches every MIDI device through the ALSA sequencer; a kernel
    // without it (no sound support, the module not loaded) has no such device node.
    return ::access ("/dev/snd/seq", R_OK | W_OK) == 0;
}

juce::String JuceMidiDeviceSystem::platformOwnPortName()
{
    return virtualMidiOutputName;
}

std::unique_ptr<juce::MidiOutput> JuceMidiDeviceSystem::createOwnPort (const juce::String& name)
{
    return juce::MidiOutput::createNewDevice (name);
}
