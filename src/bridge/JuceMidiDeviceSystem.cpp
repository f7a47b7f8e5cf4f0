#include "bridge/JuceMidiDeviceSystem.h"

#include <algorithm>

namespace
{
    juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
    {
        juce::StringArray names;

        for (const auto& device : devices)
            names.add (device.name);

        return names;
    }

    class JuceMidiOutputDevice final : public MidiOutputDevice
    {
    public:
        explicit JuceMidiOutputDevice (std::unique_ptr<juce::MidiOutput> outputToUse)
            : output (std::move (outputToUse)) {}

        juce::String getName() const override                                { return output->getName(); }
        void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override { output->sendBlockOfMessagesNow (buffer); }

    private:
        std::unique_ptr<juce::MidiOutput> output;

        JUCE_DECLARE_NON_COPYABLE (JuceMidiOutputDevice)
    };
}

juce::StringArray JuceMidiDeviceSystem::getOutputNames() const
{
    if (! systemMidiPresent())
        return {};

    // The framework lists only ports others may write to; the program's own port is one
    // others read from, so it never stands in that list and is put first here.
    auto names = namesOf (juce::MidiOutput::getAvailableDevices());
    const auto own = platformOwnPortName();

    if (own.isNotEmpty())
        names.insert (0, own);

    return names;
}

juce::String JuceMidiDeviceSystem::getOwnOutputName() const
{
    return systemMidiPresent() ? platformOwnPortName() : juce::String();
}

std::unique_ptr<MidiOutputDevice> JuceMidiDeviceSystem::openOutput (const juce::String& name)
{
    if (! systemMidiPresent())
        return {};

    if (name.isNotEmpty() && name == platformOwnPortName())
    {
        auto own = createOwnPort (name);
        return own != nullptr ? std::make_unique<JuceMidiOutputDevice> (std::move (own)) : nullptr;
    }

    // The name and the identifier come from one listing, so a device that appears or
    // vanishes meanwhile cannot make another one open; the opened device's name is
    // checked too, in case the identifier was handed to another device since.
    const auto devices = juce::MidiOutput::getAvailableDevices();
    const auto* found = std::find_if (devices.begin(), devices.end(),
                                      [&] (const juce::MidiDeviceInfo& d) { return d.name == name; });

    if (found == devices.end())
        return {};

    auto output = juce::MidiOutput::openDevice (found->identifier);

    if (output == nullptr || output->getName() != name)
        return {};

    return std::make_unique<JuceMidiOutputDevice> (std::move (output));
}
