#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** One open MIDI output. Destroying it closes the device. */
class MidiOutputDevice
{
public:
    virtual ~MidiOutputDevice() = default;

    /** The name the system lists the device under. */
    virtual juce::String getName() const = 0;

    /** Sends every message of the buffer now, in buffer order, on the calling thread. */
    virtual void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) = 0;
};
