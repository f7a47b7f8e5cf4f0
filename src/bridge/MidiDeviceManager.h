#pragma once

#include "bridge/MidiDeviceSystem.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

/** Owns the MIDI outputs the user switched on, and the lock that lets the OSC
    receiver's thread send to them while the message thread switches them.

    It also keeps the saved-state element (a DEVICESETUP element listing what is open),
    rebuilt after every change, and broadcasts a change message after every change.

    Everything here runs on the message thread, except that the translator reads
    enabledMidiOutputs from the receiver's thread while holding midiOutputLock.
*/
class MidiDeviceManager : public juce::ChangeBroadcaster
{
public:
    /** Uses the operating system's MIDI devices. */
    MidiDeviceManager();

    /** Uses the given devices instead (null: the operating system's); for tests and benchmarks. */
    explicit MidiDeviceManager (std::unique_ptr<MidiDeviceSystem> devicesToUse);

    ~MidiDeviceManager() override;

    /** Opens (enabled) or closes the output of that exact name. */
    void setMidiOutputEnabled (const juce::String& name, bool enabled);
    bool isMidiOutputEnabled (const juce::String& name) const;

    /** Only the state restore uses these: the program offers no choice of inputs. */
    void setMidiInputEnabled (const juce::String& name, bool enabled);
    bool isMidiInputEnabled (const juce::String& name) const;

    /** Rebuilds the saved-state element from what is open now. */
    void updateXml();

    /** Restores from a stored element: reopens the listed outputs that are present. */
    void initialiseFromXml (const juce::XmlElement& xml);

    /** A copy of the saved-state element, or null if nothing was ever restored or switched. */
    std::unique_ptr<juce::XmlElement> createStateXml() const;

    /** The system's output names in its order, for the output list. */
    juce::StringArray getOutputNames() const;

private:
    class CallbackHandler;

    std::unique_ptr<MidiDeviceSystem> devices;   // declared first so it outlives every device it opened
    std::unique_ptr<juce::XmlElement> lastExplicitSettings;
    std::unique_ptr<CallbackHandler> callbackHandler;
    juce::StringArray midiInsFromXml;
    std::vector<std::unique_ptr<MidiInputDevice>> enabledMidiInputs;

public:
    /** The open outputs in opening order. Changed only on the message thread while
        midiOutputLock is held; other threads may only read it while holding the lock.
    */
    std::vector<std::unique_ptr<MidiOutputDevice>> enabledMidiOutputs;
    juce::CriticalSection midiOutputLock;

private:
    JUCE_DECLARE_NON_COPYABLE (MidiDeviceManager)
};
