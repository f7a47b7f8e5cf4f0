/*
 * Each Output and each system made by share holds the same reference-counted State, so the
 * devices, recordings and counters last until the final holder goes. A change to the device list
 * edits State under its mutex, then calls the change callback with the mutex released. A send
 * likewise records its block under the mutex and calls the block listener afterwards, so both
 * callbacks may call back into this class without deadlocking on the non-recursive mutex. The
 * getters return copies taken under the lock.
 */
#include "support/InMemoryMidiDeviceSystem.h"

#include <atomic>
#include <chrono>
#include <thread>

// Every field but the mutex is read and written with the mutex held. The callbacks live here too,
// so setting one through any sharing system replaces it for all of them.
struct InMemoryMidiDeviceSystem::State
{
    mutable std::mutex mutex;
    juce::StringArray outputNames, failingNames, openOutputs;
    juce::String ownOutputName;
    std::vector<SentBlock> sentBlocks;
    BlockListener blockListener;
    std::function<void()> devicesChanged;
    bool recordsBlocks = true;
    int numOutputOpens = 0;
    int sendsAfterClose = 0;
    int closeDelayMicroseconds = 0;
};

// Holds the shared state, not the system, so an output may outlive the system object.
class InMemoryMidiDeviceSystem::Output final : public MidiOutputDevice
{
public:
    Output (juce::String nameToUse, std::shared_ptr<State> stateToUse)
        : name (std::move (nameToUse)), state (std::move (stateToUse))
    {
        const std::lock_guard<std::mutex> lock (state->mutex);
        // Recorded in the constructor, so a refused open leaves no trace in the list or the count.
        state->openOutputs.add (name);
        ++state->numOutputOpens;
    }

    ~Output() override
    {
        // A real device takes a while to close; a send that lands in that window
        // means the caller let the sending thread at an output being destroyed.
        closing = true;
        // The sleep runs with the mutex free, as getCloseDelay releases it before returning.
        // Holding it would keep a racing send out until the window had passed, and the send would
        // go uncounted.
        std::this_thread::sleep_for (std::chrono::microseconds (getCloseDelay()));

        const std::lock_guard<std::mutex> lock (state->mutex);
        // One entry goes per close, so of two open outputs named "A" one "A" stays listed.
        state->openOutputs.remove (state->openOutputs.indexOf (name));
    }

    juce::String getName() const override { return name; }

    void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override
    {
        BlockListener listener;

        {
            const std::lock_guard<std::mutex> lock (state->mutex);

            // A late send is counted and then still recorded and passed to the listener like the
            // others.
            if (closing)
                ++state->sendsAfterClose;

            if (state->recordsBlocks)
            {
                SentBlock block { name, {} };

                // Messages are joined without timestamps or separators: 90 3C 64 followed by 80 3C
                // 00 becomes one run of six bytes.
                for (const auto metadata : buffer)
                    block.bytes.insert (block.bytes.end(), metadata.data, metadata.data + metadata.numBytes);

                state->sentBlocks.push_back (std::move (block));
            }

            listener = state->blockListener;
        }

        if (listener)
            listener (name, buffer);
    }

private:
    const juce::String name;
    const std::shared_ptr<State> state;
    // Atomic because the destructor sets it without the mutex while a sending thread may be
    // reading it.
    std::atomic<bool> closing { false };

    int getCloseDelay() const
    {
        const std::lock_guard<std::mutex> lock (state->mutex);
        return state->closeDelayMicroseconds;
    }

    JUCE_DECLARE_NON_COPYABLE (Output)
};

InMemoryMidiDeviceSystem::InMemoryMidiDeviceSystem() : state (std::make_shared<State>()) {}
InMemoryMidiDeviceSystem::InMemoryMidiDeviceSystem (std::shared_ptr<State> sharedState) : state (std::move (sharedState)) {}
InMemoryMidiDeviceSystem::~InMemoryMidiDeviceSystem() = default;

std::unique_ptr<InMemoryMidiDeviceSystem> InMemoryMidiDeviceSystem::share() const
{
    // The sharing constructor is private, which std::make_unique cannot reach.
    return std::unique_ptr<InMemoryMidiDeviceSystem> (new InMemoryMidiDeviceSystem (state));
}

void InMemoryMidiDeviceSystem::addOutput (const juce::String& name)
{
    {
        const std::lock_guard<std::mutex> lock (state->mutex);
        state->outputNames.add (name);
    }

    notifyChange();
}

void InMemoryMidiDeviceSystem::addOwnOutput (const juce::String& name)
{
    {
        const std::lock_guard<std::mutex> lock (state->mutex);
        state->ownOutputName = name;
        state->outputNames.insert (0, name);
    }

    notifyChange();
}

void InMemoryMidiDeviceSystem::removeOutput (const juce::String& name)
{
    {
        const std::lock_guard<std::mutex> lock (state->mutex);
        // For a name that is not listed indexOf gives -1, which remove ignores; the callback still
        // runs.
        state->outputNames.remove (state->outputNames.indexOf (name));
    }

    notifyChange();
}

void InMemoryMidiDeviceSystem::setDevicesChangedCallback (std::function<void()> callback)
{
    const std::lock_guard<std::mutex> lock (state->mutex);
    state->devicesChanged = std::move (callback);
}

void InMemoryMidiDeviceSystem::notifyChange()
{
    std::function<void()> callback;

    {
        const std::lock_guard<std::mutex> lock (state->mutex);
        // The copy also keeps the function alive if the callback replaces itself while it runs.
        callback = state->devicesChanged;
    }

    if (callback)
        callback();
}

void InMemoryMidiDeviceSystem::setFailsToOpen (const juce::String& name, bool shouldFail)
{
    const std::lock_guard<std::mutex> lock (state->mutex);
    // Removing first keeps at most one entry per name, so a single false undoes repeated trues.
    // Outputs already open are not affected.
    state->failingNames.removeString (name);

    if (shouldFail)
        state->failingNames.add (name);
}

void InMemoryMidiDeviceSystem::setCloseDelay (int microseconds)
{
    const std::lock_guard<std::mutex> lock (state->mutex);
    state->closeDelayMicroseconds = microseconds;
}

void InMemoryMidiDeviceSystem::setRecordsBlocks (bool shouldRecord)
{
    const std::lock_guard<std::mutex> lock (state->mutex);
    state->recordsBlocks = shouldRecord;
}

void InMemoryMidiDeviceSystem::setBlockListener (BlockListener listener)
{
    const std::lock_guard<std::mutex> lock (state->mutex);
    state->blockListener = std::move (listener);
}

std::vector<InMemoryMidiDeviceSystem::SentBlock> InMemoryMidiDeviceSystem::getSentBlocks() const
{
    const std::lock_guard<std::mutex> lock (state->mutex);
    return state->sentBlocks;
}

void InMemoryMidiDeviceSystem::clearSentBlocks()
{
    const std::lock_guard<std::mutex> lock (state->mutex);
    // The open and late-send counters keep their values.
    state->sentBlocks.clear();
}

juce::StringArray InMemoryMidiDeviceSystem::getOpenOutputNames() const
{
    const std::lock_guard<std::mutex> lock (state->mutex);
    return state->openOutputs;
}

int InMemoryMidiDeviceSystem::getNumOutputOpens() const
{
    const std::lock_guard<std::mutex> lock (state->mutex);
    return state->numOutputOpens;
}

int InMemoryMidiDeviceSystem::getSendsAfterClose() const
{
    const std::lock_guard<std::mutex> lock (state->mutex);
    return state->sendsAfterClose;
}

juce::StringArray InMemoryMidiDeviceSystem::getOutputNames() const
{
    const std::lock_guard<std::mutex> lock (state->mutex);
    return state->outputNames;
}

juce::String InMemoryMidiDeviceSystem::getOwnOutputName() const
{
    const std::lock_guard<std::mutex> lock (state->mutex);
    // The own name stays stored after removeOutput, so the list decides whether it still counts.
    return state->outputNames.contains (state->ownOutputName) ? state->ownOutputName : juce::String();
}

std::unique_ptr<MidiOutputDevice> InMemoryMidiDeviceSystem::openOutput (const juce::String& name)
{
    {
        const std::lock_guard<std::mutex> lock (state->mutex);

        // The lock must end before the Output is made, since its constructor takes the same mutex.
        // Failure goes by name, so it applies to every output listed under that name.
        if (! state->outputNames.contains (name) || state->failingNames.contains (name))
            return {};
    }

    return std::make_unique<Output> (name, state);
}

