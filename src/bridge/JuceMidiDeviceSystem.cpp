#include "bridge/JuceMidiDeviceSystem.h"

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

    class JuceMidiInputDevice final : public MidiInputDevice
    {
    public:
        explicit JuceMidiInputDevice (std::unique_ptr<juce::MidiInput> inputToUse)
            : input (std::move (inputToUse)) {}

        juce::String getName() const override       { return input->getName(); }
        juce::String getIdentifier() const override { return input->getIdentifier(); }
        void start() override                       { input->start(); }

    private:
        std::unique_ptr<juce::MidiInput> input;

        JUCE_DECLARE_NON_COPYABLE (JuceMidiInputDevice)
    };
}

juce::StringArray JuceMidiDeviceSystem::getOutputNames() const
{
    return namesOf (juce::MidiOutput::getAvailableDevices());
}

juce::StringArray JuceMidiDeviceSystem::getInputNames() const
{
    return namesOf (juce::MidiInput::getAvailableDevices());
}

std::unique_ptr<MidiOutputDevice> JuceMidiDeviceSystem::openOutput (const juce::String& name)
{
    // Names are looked up in one listing and the identifier in a second one, as the
    // framework offers no atomic "open by name"; a device that appears or vanishes in
    // between shifts the index, which at worst opens nothing.
    const auto index = getOutputNames().indexOf (name);
    const auto devices = juce::MidiOutput::getAvailableDevices();

    if (! juce::isPositiveAndBelow (index, devices.size()))
        return {};

    auto output = juce::MidiOutput::openDevice (devices.getReference (index).identifier);

    if (output == nullptr)
        return {};

    return std::make_unique<JuceMidiOutputDevice> (std::move (output));
}

std::unique_ptr<MidiInputDevice> JuceMidiDeviceSystem::openInput (const juce::String& identifier,
                                                                  juce::MidiInputCallback* callback)
{
    auto input = juce::MidiInput::openDevice (identifier, callback);

    if (input == nullptr)
        return {};

    return std::make_unique<JuceMidiInputDevice> (std::move (input));
}
