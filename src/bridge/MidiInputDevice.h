#pragma once

#include <juce_core/juce_core.h>

/** One open MIDI input. Destroying it stops and closes the device. */
class MidiInputDevice
{
public:
    virtual ~MidiInputDevice() = default;

    virtual juce::String getName() const = 0;
    virtual juce::String getIdentifier() const = 0;

    /** Starts delivering incoming messages to the callback given when it was opened. */
    virtual void start() = 0;
};
