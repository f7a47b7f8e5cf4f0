#include "bridge/MidiDeviceManager.h"

#include "bridge/JuceMidiDeviceSystem.h"

// The program makes no use of incoming MIDI; inputs are only ever opened because a
// stored state named them, and whatever they receive is dropped here.
class MidiDeviceManager::CallbackHandler final : public juce::MidiInputCallback
{
public:
    CallbackHandler() = default;

    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override {}
    void handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double) override {}

private:
    JUCE_DECLARE_NON_COPYABLE (CallbackHandler)
};

MidiDeviceManager::MidiDeviceManager() : MidiDeviceManager (nullptr) {}

MidiDeviceManager::MidiDeviceManager (std::unique_ptr<MidiDeviceSystem> devicesToUse)
    : devices (devicesToUse != nullptr ? std::move (devicesToUse)
                                       : std::make_unique<JuceMidiDeviceSystem>()),
      callbackHandler (std::make_unique<CallbackHandler>())
{
}

// No lock: the receiver has stopped delivering to the translator before this runs.
MidiDeviceManager::~MidiDeviceManager() = default;

void MidiDeviceManager::setMidiOutputEnabled (const juce::String& name, bool enabled)
{
    if (name.isEmpty())
        return;

    const auto found = std::find_if (enabledMidiOutputs.begin(), enabledMidiOutputs.end(),
                                     [&] (const auto& output) { return output->getName() == name; });

    if (found != enabledMidiOutputs.end())
    {
        if (enabled)
            return;

        // The element is moved out and destroyed while the lock is still held, so the
        // sending thread can never use an output that is half closed.
        const juce::ScopedLock sl (midiOutputLock);
        auto closing = std::move (*found);
        enabledMidiOutputs.erase (found);
        closing.reset();
    }
    else
    {
        if (! enabled)
            return;

        const juce::ScopedLock sl (midiOutputLock);

        if (auto output = devices->openOutput (name))
            enabledMidiOutputs.push_back (std::move (output));
    }

    updateXml();
    sendChangeMessage();
}

bool MidiDeviceManager::isMidiOutputEnabled (const juce::String& name) const
{
    return std::any_of (enabledMidiOutputs.begin(), enabledMidiOutputs.end(),
                        [&] (const auto& output) { return output->getName() == name; });
}

void MidiDeviceManager::setMidiInputEnabled (const juce::String& name, bool enabled)
{
    if (enabled == isMidiInputEnabled (name))
        return;

    if (enabled)
    {
        if (auto input = devices->openInput (name, callbackHandler.get()))
        {
            enabledMidiInputs.push_back (std::move (input));
            enabledMidiInputs.back()->start();
        }
    }
    else
    {
        enabledMidiInputs.erase (std::remove_if (enabledMidiInputs.begin(), enabledMidiInputs.end(),
                                                 [&] (const auto& input) { return input->getIdentifier() == name; }),
                                 enabledMidiInputs.end());
    }

    updateXml();
    sendChangeMessage();
}

bool MidiDeviceManager::isMidiInputEnabled (const juce::String& name) const
{
    return std::any_of (enabledMidiInputs.begin(), enabledMidiInputs.end(),
                        [&] (const auto& input) { return input->getIdentifier() == name; });
}

void MidiDeviceManager::updateXml()
{
    lastExplicitSettings = std::make_unique<juce::XmlElement> ("DEVICESETUP");

    for (const auto& input : enabledMidiInputs)
        lastExplicitSettings->createNewChildElement ("MIDIINPUT")->setAttribute ("name", input->getName());

    // Remembered inputs that are absent now are written back, so a device that is
    // unplugged for one session is not forgotten.
    if (! midiInsFromXml.isEmpty())
    {
        const auto present = devices->getInputNames();

        for (const auto& remembered : midiInsFromXml)
            if (! present.contains (remembered, true))
                lastExplicitSettings->createNewChildElement ("MIDIINPUT")->setAttribute ("name", remembered);
    }

    for (const auto& output : enabledMidiOutputs)
        lastExplicitSettings->createNewChildElement ("MIDIOUTPUT")->setAttribute ("name", output->getName());
}

namespace
{
    /** The framework cannot write an element holding text in the single-line form the
        settings file stores, and stops the program instead; no state of ours has text.
    */
    void removeTextElements (juce::XmlElement& element)
    {
        element.deleteAllTextElements();

        for (auto* child : element.getChildIterator())
            removeTextElements (*child);
    }
}

void MidiDeviceManager::initialiseFromXml (const juce::XmlElement& xml)
{
    // Both name lists are read before anything is switched: every switch rebuilds
    // lastExplicitSettings, which may be the very element passed in.
    auto restored = std::make_unique<juce::XmlElement> (xml);
    removeTextElements (*restored);

    juce::StringArray inputNames, outputNames;

    for (const auto* child : restored->getChildWithTagNameIterator ("MIDIINPUT"))
        inputNames.add (child->getStringAttribute ("name"));

    for (const auto* child : restored->getChildWithTagNameIterator ("MIDIOUTPUT"))
        outputNames.add (child->getStringAttribute ("name"));

    lastExplicitSettings = std::move (restored);
    midiInsFromXml = inputNames;

    for (const auto& name : devices->getInputNames())
        setMidiInputEnabled (name, midiInsFromXml.contains (name));

    for (const auto& name : outputNames)
        setMidiOutputEnabled (name, true);
}

std::unique_ptr<juce::XmlElement> MidiDeviceManager::createStateXml() const
{
    if (lastExplicitSettings == nullptr)
        return {};

    return std::make_unique<juce::XmlElement> (*lastExplicitSettings);
}

juce::StringArray MidiDeviceManager::getOutputNames() const
{
    return devices->getOutputNames();
}
