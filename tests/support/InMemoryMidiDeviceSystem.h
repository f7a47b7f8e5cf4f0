#pragma once

#include "bridge/MidiDeviceSystem.h"

#include <functional>
#include <mutex>
#include <vector>

/** MIDI devices that live in memory: for tests, benchmarks and fuzzing.

    Outputs are listed in the order they were added (a name may be added twice). Every
    block sent to an open output is recorded with the output's name, in sending order
    across all outputs. An output can be told to fail to open.

    The recordings are written on whatever thread sends and read by the test, so the
    shared state sits behind a mutex of its own; this class is never used by the program.
*/
class InMemoryMidiDeviceSystem final : public MidiDeviceSystem
{
public:
    struct SentBlock
    {
        juce::String output;
        std::vector<juce::uint8> bytes;   // the raw bytes of every message in the block, in order
    };

    using BlockListener = std::function<void (const juce::String& output, const juce::MidiBuffer&)>;

    InMemoryMidiDeviceSystem();
    ~InMemoryMidiDeviceSystem() override;

    /** Another system over the same devices and recordings: hand it to the code under
        test and keep this one to look at the devices after that code is gone.
    */
    std::unique_ptr<InMemoryMidiDeviceSystem> share() const;

    void addOutput (const juce::String& name);

    /** Makes this the program's own port: listed first, and named by getOwnOutputName
        for as long as it is listed (removeOutput takes it away, as a sequencer that goes).
    */
    void addOwnOutput (const juce::String& name);

    /** Takes the first output listed under this name off the list, as if it was unplugged.
        An output already open stays open (sends to it still arrive) until it is closed.
    */
    void removeOutput (const juce::String& name);

    void setFailsToOpen (const juce::String& name, bool shouldFail);

    /** How long closing an output takes, so a send racing a close has a window to land in. */
    void setCloseDelay (int microseconds);

    /** Whether blocks are kept for getSentBlocks (on by default). */
    void setRecordsBlocks (bool shouldRecord);

    /** Called on the sending thread for every block, after it was recorded. Set it
        before any output is opened; it is not guarded against change during sends.
    */
    void setBlockListener (BlockListener listener);

    std::vector<SentBlock> getSentBlocks() const;
    void clearSentBlocks();

    /** Names of the outputs open now, in the order they were opened. */
    juce::StringArray getOpenOutputNames() const;

    /** How many times an output was opened (successfully) so far. */
    int getNumOutputOpens() const;

    /** Sends that reached an output while it was being closed; anything but 0 is a fault. */
    int getSendsAfterClose() const;

    juce::StringArray getOutputNames() const override;
    juce::String getOwnOutputName() const override;
    std::unique_ptr<MidiOutputDevice> openOutput (const juce::String& name) override;

    /** Called, on the thread that added or removed it, after an output is added or removed. */
    void setDevicesChangedCallback (std::function<void()> callback) override;

    /** Says the devices changed, as a system may, while the list stays as it is. */
    void announceChange()   { notifyChange(); }

private:
    struct State;
    class Output;

    explicit InMemoryMidiDeviceSystem (std::shared_ptr<State> sharedState);
    void notifyChange();

    std::shared_ptr<State> state;

    JUCE_DECLARE_NON_COPYABLE (InMemoryMidiDeviceSystem)
};
