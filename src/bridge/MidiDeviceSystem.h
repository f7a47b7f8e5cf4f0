#pragma once

#include "bridge/MidiOutputDevice.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <memory>

/** The system's MIDI devices as the MIDI device manager sees them.

    The manager reaches devices only through this, so a machine without MIDI hardware
    (and every test) can put an in-memory set of devices in place of the real ones.
*/
class MidiDeviceSystem
{
public:
    virtual ~MidiDeviceSystem() = default;

    /** Output names in the system's order; the same name may stand more than once.
        The program's own port, where there is one, comes first.
    */
    virtual juce::StringArray getOutputNames() const = 0;

    /** The name of the port the program publishes itself for other programs (a DAW) to
        read from, or empty where the system offers none now. Opening an output of this
        name creates the port; closing it takes the port away.
    */
    virtual juce::String getOwnOutputName() const   { return {}; }

    /** Opens the first output listed under exactly this name, or returns null. */
    virtual std::unique_ptr<MidiOutputDevice> openOutput (const juce::String& name) = 0;

    /** A system that can tell when its devices change calls this (on any thread) then;
        the operating system's, through the framework, cannot, and is watched instead.
    */
    virtual void setDevicesChangedCallback (std::function<void()>) {}
};
