#pragma once

#include "bridge/MidiDeviceSystem.h"

/** The operating system's MIDI outputs, through juce::MidiOutput.

    On Linux the program also publishes a sequencer port of its own (the framework's
    juce::MidiOutput::createNewDevice), listed first under the name getOwnOutputName
    gives; Windows has no driverless way to make one, so there the list holds the
    system's devices alone.
*/
class JuceMidiDeviceSystem final : public MidiDeviceSystem
{
public:
    JuceMidiDeviceSystem() = default;

    juce::StringArray getOutputNames() const override;
    juce::String getOwnOutputName() const override;
    std::unique_ptr<MidiOutputDevice> openOutput (const juce::String& name) override;

private:
    /** Whether the system's MIDI can be reached now. Where it cannot (no ALSA sequencer),
        nothing asks the framework, whose every attempt would print ALSA's complaint.
    */
    static bool systemMidiPresent();

    /** The port the program publishes itself on this platform; empty where it has none. */
    static juce::String platformOwnPortName();

    /** Publishes that port; null where the platform cannot. */
    static std::unique_ptr<juce::MidiOutput> createOwnPort (const juce::String& name);

    JUCE_DECLARE_NON_COPYABLE (JuceMidiDeviceSystem)
};
