#include "bridge/MidiDeviceManager.h"

#include "bridge/JuceMidiDeviceSystem.h"

#include <set>

// Watches the system's outputs from the message thread: a light timer (the framework
// has no device-change notification) and, for a system that has one, its callback.
class MidiDeviceManager::DeviceWatch final : private juce::Timer,
                                             private juce::AsyncUpdater
{
public:
    explicit DeviceWatch (MidiDeviceManager& ownerToUse) : owner (ownerToUse)
    {
        owner.devices->setDevicesChangedCallback ([this] { triggerAsyncUpdate(); });
        startTimer (owner.watchInterval);
    }

    void setInterval (int milliseconds)     { startTimer (milliseconds); }

    ~DeviceWatch() override
    {
        owner.devices->setDevicesChangedCallback (nullptr);
        stopTimer();
        cancelPendingUpdate();
    }

private:
    void timerCallback() override       { owner.checkDevices(); }
    void handleAsyncUpdate() override   { owner.checkDevices(); }

    MidiDeviceManager& owner;

    JUCE_DECLARE_NON_COPYABLE (DeviceWatch)
};

MidiDeviceManager::MidiDeviceManager (std::unique_ptr<MidiDeviceSystem> devicesToUse)
    : devices (devicesToUse != nullptr ? std::move (devicesToUse)
                                       : std::make_unique<JuceMidiDeviceSystem>())
{
}

// No lock: the receiver has stopped delivering to the translator before this runs. The
// outputs close here, releasing their notes, before the system goes.
MidiDeviceManager::~MidiDeviceManager()
{
    testNoteEnd.reset();
    deviceWatch.reset();
    enabledMidiOutputs.clear();
}

bool MidiDeviceManager::openOutput (const juce::String& name)
{
    // Opened outside the lock, which the receiving thread waits on while held.
    auto output = devices->openOutput (name);

    if (output == nullptr)
        return false;

    auto releasing = std::make_unique<NoteReleasingOutput> (std::move (output));
    const juce::ScopedLock sl (midiOutputLock);
    enabledMidiOutputs.push_back (std::move (releasing));
    return true;
}

void MidiDeviceManager::closeOutput (const juce::String& name)
{
    const auto found = std::find_if (enabledMidiOutputs.begin(), enabledMidiOutputs.end(),
                                     [&] (const auto& output) { return output->getName() == name; });

    if (found == enabledMidiOutputs.end())
        return;

    // The element is moved out and destroyed (its held notes released first) while the
    // lock is still held, so the sending thread never uses an output that is half closed.
    const juce::ScopedLock sl (midiOutputLock);
    auto closing = std::move (*found);
    enabledMidiOutputs.erase (found);
    closing.reset();
}

void MidiDeviceManager::setMidiOutputEnabled (const juce::String& name, bool enabled)
{
    if (name.isEmpty())
        return;

    if (enabled)
    {
        if (isMidiOutputOpen (name))
            return;

        // Switching on takes only if the output opens; the state is rebuilt and the
        // listeners told either way, so the list shows the outcome.
        if (openOutput (name))
            rememberedOutputs.addIfNotAlreadyThere (name);
    }
    else
    {
        if (! isMidiOutputEnabled (name))
            return;

        rememberedOutputs.removeString (name);
        closeOutput (name);
    }

    updateXml();
    sendChangeMessage();
}

bool MidiDeviceManager::isMidiOutputEnabled (const juce::String& name) const
{
    return rememberedOutputs.contains (name) || isMidiOutputOpen (name);
}

bool MidiDeviceManager::isMidiOutputOpen (const juce::String& name) const
{
    return std::any_of (enabledMidiOutputs.begin(), enabledMidiOutputs.end(),
                        [&] (const auto& output) { return output->getName() == name; });
}

juce::StringArray MidiDeviceManager::getAbsentRememberedOutputs() const
{
    return getAbsentRememberedOutputs (devices->getOutputNames());
}

juce::StringArray MidiDeviceManager::getAbsentRememberedOutputs (const juce::StringArray& listed) const
{
    juce::StringArray absent;

    for (const auto& name : rememberedOutputs)
        if (! listed.contains (name))
            absent.add (name);

    return absent;
}

void MidiDeviceManager::startWatchingDevices()
{
    lastListedOutputs = devices->getOutputNames();

    if (deviceWatch == nullptr)
        deviceWatch = std::make_unique<DeviceWatch> (*this);
}

void MidiDeviceManager::setWatchInterval (int milliseconds)
{
    watchInterval = milliseconds;

    if (deviceWatch != nullptr)
        deviceWatch->setInterval (milliseconds);
}

void MidiDeviceManager::checkDevices()
{
    auto listed = devices->getOutputNames();

    if (listed == lastListedOutputs)
        return;

    lastListedOutputs = std::move (listed);

    juce::StringArray gone;

    for (const auto& output : enabledMidiOutputs)
        if (! lastListedOutputs.contains (output->getName()))
            gone.add (output->getName());

    for (const auto& name : gone)
        closeOutput (name);

    for (const auto& name : rememberedOutputs)
        if (lastListedOutputs.contains (name) && ! isMidiOutputOpen (name))
            openOutput (name);

    updateXml();
    sendChangeMessage();
}

juce::uint32 MidiDeviceManager::getNumBlocksSent (const juce::String& name) const
{
    // Only the message thread changes the list, so reading it here takes no lock: the
    // window's look at the counts never makes the sending thread wait.
    JUCE_ASSERT_MESSAGE_THREAD

    for (const auto& output : enabledMidiOutputs)
        if (output->getName() == name)
            return output->getNumBlocksSent();

    return 0;
}

bool MidiDeviceManager::isAnyOutputOpen() const
{
    JUCE_ASSERT_MESSAGE_THREAD
    return ! enabledMidiOutputs.empty();
}

int MidiDeviceManager::releaseHeldNotes()
{
    const juce::ScopedLock sl (midiOutputLock);
    NoteReleasingOutput::NoteSet held;

    for (auto& output : enabledMidiOutputs)
    {
        held |= output->getHeldNotes();
        output->releaseHeldNotes();
    }

    return (int) held.count();
}

/** Ends the test note: its note off, on every output still open, once its time is up. */
class MidiDeviceManager::TestNoteEnd : private juce::Timer
{
public:
    explicit TestNoteEnd (MidiDeviceManager& ownerToUse) : owner (ownerToUse) {}
    ~TestNoteEnd() override   { stopTimer(); }

    void endIn (int milliseconds)   { startTimer (milliseconds); }

private:
    void timerCallback() override
    {
        stopTimer();
        juce::MidiBuffer noteOff;
        noteOff.addEvent (juce::MidiMessage::noteOff (1, testNoteNumber, (juce::uint8) 0), 0);

        for (const auto& output : owner.lockOpenOutputs())
            output->sendBlockOfMessagesNow (noteOff);
    }

    MidiDeviceManager& owner;
};

juce::StringArray MidiDeviceManager::sendTestNote()
{
    JUCE_ASSERT_MESSAGE_THREAD
    juce::MidiBuffer noteOn;
    noteOn.addEvent (juce::MidiMessage::noteOn (1, testNoteNumber, (juce::uint8) 100), 0);
    juce::StringArray names;

    {
        const juce::ScopedLock sl (midiOutputLock);

        // Through each output's own table: one switched off before the end still ends
        // the note, and a second test note first ends the one still sounding.
        for (auto& output : enabledMidiOutputs)
        {
            output->sendBlockOfMessagesNow (noteOn);
            names.add (output->getName());
        }
    }

    if (testNoteEnd == nullptr)
        testNoteEnd = std::make_unique<TestNoteEnd> (*this);

    testNoteEnd->endIn (testNoteMs);
    return names;
}

void MidiDeviceManager::updateXml()
{
    lastExplicitSettings = std::make_unique<juce::XmlElement> ("DEVICESETUP");

    // Only names the next start reads back are written: the settings file's check counts
    // the characters of one name that become references, and a system's name past
    // maxDeviceNameLength could make the whole file one it refuses.
    const auto add = [this] (const char* tag, const juce::String& name)
    {
        if (name.length() <= maxDeviceNameLength)
            lastExplicitSettings->createNewChildElement (tag)->setAttribute ("name", name);
    };

    // The program opens no inputs; the names a stored state gave are written back as
    // they were, for whoever wrote them.
    for (const auto& name : storedInputNames)
        add ("MIDIINPUT", name);

    // Every output switched on, open or absent now, in the order it was switched on.
    for (const auto& name : rememberedOutputs)
        add ("MIDIOUTPUT", name);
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
    std::set<juce::String> seenInputs;
    auto droppedSome = false;

    const auto isDeviceName = [] (const juce::String& name)
    {
        return name.isNotEmpty() && name.length() <= maxDeviceNameLength;
    };

    for (const auto* child : restored->getChildWithTagNameIterator ("MIDIINPUT"))
    {
        const auto name = child->getStringAttribute ("name");

        if (isDeviceName (name) && inputNames.size() < maxRememberedInputs && seenInputs.insert (name).second)
            inputNames.add (name);
        else
            droppedSome = true;
    }

    for (const auto* child : restored->getChildWithTagNameIterator ("MIDIOUTPUT"))
    {
        const auto name = child->getStringAttribute ("name");

        if (isDeviceName (name))
            outputNames.add (name);
    }

    // A stored element that held more than is kept, or is large for any reason (such as
    // elements of other kinds), is rebuilt below from the names kept.
    droppedSome = droppedSome
               || restored->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).getNumBytesAsUTF8()
                      > (size_t) maxKeptStateBytes;

    lastExplicitSettings = std::move (restored);
    storedInputNames = inputNames;

    // Every stored output is switched on, in the stored order. One whose device is absent
    // or busy stays switched on (its program may start later) and opens when the system's
    // list next changes; a stored state naming thousands of absent ones is not a
    // musician's, so beyond maxRememberedOutputs only the listed ones are kept.
    const auto listed = devices->getOutputNames();
    juce::StringArray toSwitchOn;

    for (const auto& name : outputNames)
        if (name.isNotEmpty() && listed.contains (name) && ! isMidiOutputEnabled (name))
            toSwitchOn.addIfNotAlreadyThere (name);

    for (const auto& name : outputNames)
        if (name.isNotEmpty() && ! listed.contains (name) && ! isMidiOutputEnabled (name)
             && rememberedOutputs.size() + toSwitchOn.size() < maxRememberedOutputs)
            toSwitchOn.addIfNotAlreadyThere (name);

    const auto changed = ! toSwitchOn.isEmpty() || droppedSome;

    for (const auto& name : outputNames)
    {
        if (toSwitchOn.contains (name) && ! rememberedOutputs.contains (name))
        {
            openOutput (name);
            rememberedOutputs.add (name);
        }
    }

    if (changed)
    {
        updateXml();
        sendChangeMessage();
    }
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

juce::String MidiDeviceManager::getOwnOutputName() const
{
    return devices->getOwnOutputName();
}
