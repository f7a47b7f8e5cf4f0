#pragma once

#include "bridge/MidiDeviceManager.h"

#include <juce_osc/juce_osc.h>

#include <atomic>

/** Turns /zqv/midi/note/on, /zqv/midi/note/off and /zqv/midi/cc messages into MIDI
    and sends them at once, on the OSC receiver's thread, to every open MIDI output.

    Every datagram (a message, or a bundle however deeply nested) is sent as one block
    per output. Anything outside that grammar is ignored.
*/
class OSCTranslator : public juce::OSCReceiver::Listener<juce::OSCReceiver::RealtimeCallback>
{
public:
    /** Sends to the outputs open in this manager, which must outlive the translator. */
    explicit OSCTranslator (MidiDeviceManager& outputs);

    ~OSCTranslator() override;

    void oscMessageReceived (const juce::OSCMessage& message) override;
    void oscBundleReceived (const juce::OSCBundle& bundle) override;

    /** How many datagrams so far held notes or control changes, whether or not an
        output was open to take them. Any thread.
    */
    juce::uint32 getNumTranslated() const noexcept   { return numTranslated.load (std::memory_order_relaxed); }

private:
    void processMessage (const juce::OSCMessage& message);
    void processBundle (const juce::OSCBundle& bundle);
    void flushMidiBuffer();

    MidiDeviceManager& outputs;
    juce::MidiBuffer midiBuffer;
    std::atomic<juce::uint32> numTranslated { 0 };

    JUCE_DECLARE_NON_COPYABLE (OSCTranslator)
};
