#pragma once

#include "bridge/MidiDeviceSystem.h"

/** The operating system's MIDI devices, through juce::MidiOutput and juce::MidiInput. */
class JuceMidiDeviceSystem final : public MidiDeviceSystem
{
public:
    JuceMidiDeviceSystem() = default;

    juce::StringArray getOutputNames() const override;
    juce::Array<juce::MidiDeviceInfo> getInputs() const override;
    std::unique_ptr<MidiOutputDevice> openOutput (const juce::String& name) override;
    std::unique_ptr<MidiInputDevice> openInput (const juce::String& identifier,
                                                juce::MidiInputCallback* callback) override;

private:
    JUCE_DECLARE_NON_COPYABLE (JuceMidiDeviceSystem)
};
