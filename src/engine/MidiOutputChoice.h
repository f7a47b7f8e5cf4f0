#pragma once

#include "bridge/MidiDeviceManager.h"

/** The MIDI outputs as the user chooses them: the system's outputs, the ones switched
    on, and the switch. This is all a window sees of the bridge's MIDI device manager;
    the engine keeps the rest (restoring and saving the choice, releasing notes).

    Message thread only. Listeners are told, by a change message, after every change,
    the system's list included.
*/
class MidiOutputChoice
{
public:
    explicit MidiOutputChoice (MidiDeviceManager& managerToUse) : manager (managerToUse) {}

    /** The system's output names in its order. */
    juce::StringArray getListedOutputs() const                      { return manager.getOutputNames(); }

    /** The outputs switched on whose device is not in this listing of the system's. */
    juce::StringArray getAbsentEnabledOutputs (const juce::StringArray& listed) const
                                                                    { return manager.getAbsentRememberedOutputs (listed); }

    bool isEnabled (const juce::String& name) const                 { return manager.isMidiOutputEnabled (name); }

    /** Switches the output of that exact name on (one that does not open stays off) or off. */
    void setEnabled (const juce::String& name, bool enabled)        { manager.setMidiOutputEnabled (name, enabled); }

    /** How many blocks of MIDI the open output of that name was sent so far (0: not open). */
    juce::uint32 getNumBlocksSent (const juce::String& name) const  { return manager.getNumBlocksSent (name); }

    /** Whether any output is open to take what arrives. */
    bool isAnyOutputOpen() const                                    { return manager.isAnyOutputOpen(); }

    /** The port the program publishes itself, or empty where the system offers none. */
    juce::String getOwnOutputName() const                           { return manager.getOwnOutputName(); }

    /** How often the system's list is looked at: less often while nobody sees it. */
    void setWatchInterval (int milliseconds)                        { manager.setWatchInterval (milliseconds); }
    static constexpr int watchIntervalMs = MidiDeviceManager::watchIntervalMs;

    void addChangeListener (juce::ChangeListener* listener)         { manager.addChangeListener (listener); }
    void removeChangeListener (juce::ChangeListener* listener)      { manager.removeChangeListener (listener); }

private:
    MidiDeviceManager& manager;

    JUCE_DECLARE_NON_COPYABLE (MidiOutputChoice)
};
