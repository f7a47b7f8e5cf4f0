// A datagram through what the receiver does with it: the OSC reader, the translator into
// in-memory outputs (on the receiving thread), and the message log's lines, or the
// invalid-datagram line.

#include "support/InMemoryMidiDeviceSystem.h"
#include "bridge/OSCDatagramReceiver.h"
#include "ui/OSCLogFormat.h"
#include "bridge/OSCTranslator.h"

#include <cstdint>

namespace
{
    struct Harness : juce::OSCReceiver::Listener<juce::OSCReceiver::RealtimeCallback>
    {
        Harness()
        {
            auto system = std::make_unique<InMemoryMidiDeviceSystem>();
            system->addOutput ("A");
            system->addOutput ("B");
            system->setRecordsBlocks (false);
            outputs = std::make_unique<MidiDeviceManager> (std::move (system));
            translator = std::make_unique<OSCTranslator> (*outputs);
            outputs->setMidiOutputEnabled ("A", true);
            outputs->setMidiOutputEnabled ("B", true);

            receiver.addListener (translator.get());
            receiver.addListener (this);
        }

        void oscMessageReceived (const juce::OSCMessage& message) override   { lines.addArray (OSCLogFormat::message (message, 0)); }
        void oscBundleReceived (const juce::OSCBundle& bundle) override      { lines.addArray (OSCLogFormat::bundle (bundle, 0)); }

        std::unique_ptr<MidiDeviceManager> outputs;
        std::unique_ptr<OSCTranslator> translator;
        OSCDatagramReceiver receiver;
        juce::StringArray lines;
    };
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Harness harness;

    // The receiver reads at most this much of one datagram.
    if (size > (size_t) OSCDatagramReceiver::bufferSize)
        return 0;

    harness.lines.clear();
    const auto isOSC = harness.receiver.handleDatagram (reinterpret_cast<const char*> (data), (int) size);

    if (! isOSC)
        harness.lines.add (OSCLogFormat::invalidPacket ((int) size));

    // Exactly one outcome: the content's lines, or the invalid-datagram line.
    if (harness.lines.isEmpty() || (! isOSC && harness.lines.size() != 1))
        __builtin_trap();

    return 0;
}
