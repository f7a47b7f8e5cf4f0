#pragma once

#include "bridge/MidiDeviceSystem.h"
#include "bridge/NoteReleasingOutput.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

/** Owns the MIDI outputs the user switched on, and the lock that lets the OSC
    receiver's thread send to them while the message thread switches them.

    An output the user switched on is remembered until it is switched off: while its
    device is absent (unplugged, or its program not started yet) it stays in the saved
    state, and it opens as soon as the device is listed again. Once watching, the
    manager looks at the system's list about once a second (and at once when the system
    says it changed): it closes outputs whose device went away and opens remembered ones
    that came back. Every output is a NoteReleasingOutput, so closing it never leaves a
    note hanging.

    It also keeps the saved-state element (a DEVICESETUP element listing what is
    remembered, and the MIDIINPUT names a stored one gave, as they were: inputs are
    never opened, as a driver that admits one client would then refuse the user's
    other programs), rebuilt after every change, and broadcasts a change message after every
    change, the system's list included.

    Everything here runs on the message thread, except lockOpenOutputs, which the
    translator calls from the receiver's thread to send.
*/
class MidiDeviceManager : public juce::ChangeBroadcaster
{
public:
    /** Uses these devices; null: the operating system's. */
    explicit MidiDeviceManager (std::unique_ptr<MidiDeviceSystem> devicesToUse);

    ~MidiDeviceManager() override;

    /** Switches the output of that exact name on (opens and remembers it; an output that
        does not open is not switched on) or off (closes it if open, and forgets it).
    */
    void setMidiOutputEnabled (const juce::String& name, bool enabled);

    /** Whether the output is switched on: open, or remembered while its device is absent. */
    bool isMidiOutputEnabled (const juce::String& name) const;

    /** Whether the output is open now. */
    bool isMidiOutputOpen (const juce::String& name) const;

    /** The outputs switched on whose device is not listed now, in the order remembered. */
    juce::StringArray getAbsentRememberedOutputs() const;

    /** The same against a listing of the system's outputs the caller already has. */
    juce::StringArray getAbsentRememberedOutputs (const juce::StringArray& listed) const;

    /** Starts watching the system's outputs: every watchIntervalMs on the message thread
        (see setWatchInterval), and whenever the system says they changed.
    */
    void startWatchingDevices();

    /** How often the watch looks from now on. Each look wakes the program, so a caller
        whose list nobody sees asks for less.
    */
    void setWatchInterval (int milliseconds);

    static constexpr int watchIntervalMs = 1000;

    /** Sends note-offs for the notes still on, on every open output; returns how many
        notes that was (a note held on two outputs counts once).
    */
    int releaseHeldNotes();

    /** Plays middle C (channel 1, velocity 100) on every open output, and its note off
        testNoteMs later on those still open; returns the outputs' names.
    */
    juce::StringArray sendTestNote();

    static constexpr int testNoteMs = 500;
    static constexpr int testNoteNumber = 60;

    /** How many absent outputs a restored state may keep switched on. */
    static constexpr int maxRememberedOutputs = 32;

    /** A restored state keeps at most this many input names (the first of each), each at most
        maxDeviceNameLength characters (far more than any computer has, far longer than
        any device's name); a stored element larger than maxKeptStateBytes is rebuilt from
        what was kept. So the state saved again stays small, whatever was stored.
    */
    static constexpr int maxRememberedInputs = 256;
    static constexpr int maxDeviceNameLength = 256;
    static constexpr int maxKeptStateBytes = 64 * 1024;

    /** Rebuilds the saved-state element from what is open now. */
    void updateXml();

    /** Restores from a stored element: switches on every output it lists, opening those
        that are present; the others stay remembered until their device appears.
    */
    void initialiseFromXml (const juce::XmlElement& xml);

    /** A copy of the saved-state element, or null if nothing was ever restored or switched. */
    std::unique_ptr<juce::XmlElement> createStateXml() const;

    /** How many blocks were sent so far to the open output of that name; 0 if none is
        open. Message thread only.
    */
    juce::uint32 getNumBlocksSent (const juce::String& name) const;

    /** Whether any output is open now. */
    bool isAnyOutputOpen() const;

    /** The system's output names in its order, for the output list. */
    juce::StringArray getOutputNames() const;

    /** The port the program publishes itself, or empty where the system offers none. */
    juce::String getOwnOutputName() const;

    /** The open outputs in opening order, with midiOutputLock held for as long as this
        lives: no output opens or closes meanwhile. Any thread; keep it briefly.
    */
    class LockedOutputs
    {
    public:
        explicit LockedOutputs (const MidiDeviceManager& owner)
            : lock (owner.midiOutputLock), outputs (owner.enabledMidiOutputs) {}

        auto begin() const noexcept   { return outputs.begin(); }
        auto end() const noexcept     { return outputs.end(); }

    private:
        const juce::ScopedLock lock;
        const std::vector<std::unique_ptr<NoteReleasingOutput>>& outputs;

        JUCE_DECLARE_NON_COPYABLE (LockedOutputs)
    };

    LockedOutputs lockOpenOutputs() const   { return LockedOutputs (*this); }

private:
    /** Compares the system's list with the last one seen; if it changed, closes the
        outputs whose device is gone, opens the remembered ones that are listed again,
        and sends a change message. The device watch calls it.
    */
    void checkDevices();

    class DeviceWatch;
    class TestNoteEnd;

    /** Opens the output and adds it to the open ones; false if it did not open. */
    bool openOutput (const juce::String& name);
    void closeOutput (const juce::String& name);


    std::unique_ptr<MidiDeviceSystem> devices;   // declared first so it outlives every device it opened
    std::unique_ptr<juce::XmlElement> lastExplicitSettings;
    std::unique_ptr<DeviceWatch> deviceWatch;
    std::unique_ptr<TestNoteEnd> testNoteEnd;
    int watchInterval = watchIntervalMs;
    juce::StringArray storedInputNames;   // as a stored state gave them; never opened
    juce::StringArray rememberedOutputs, lastListedOutputs;

    // Changed only on the message thread, with midiOutputLock held; read elsewhere only
    // through lockOpenOutputs.
    std::vector<std::unique_ptr<NoteReleasingOutput>> enabledMidiOutputs;
    mutable juce::CriticalSection midiOutputLock;

    JUCE_DECLARE_NON_COPYABLE (MidiDeviceManager)
};
