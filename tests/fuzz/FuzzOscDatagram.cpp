// A datagram through what the receiver does with it: JUCE's OSC parsing, the translator
// into in-memory outputs, and the message log's lines (or the invalid-datagram line).
// JUCE parses only inside its receiver, so each input goes through a loopback socket.

#include "bridge/InMemoryMidiDeviceSystem.h"
#include "bridge/OSCLogFormat.h"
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
            translator = std::make_unique<OSCTranslator> (std::move (system));
            translator->midiDeviceManager.setMidiOutputEnabled ("A", true);
            translator->midiDeviceManager.setMidiOutputEnabled ("B", true);

            if (! socket.bindToPort (0, "127.0.0.1"))
                __builtin_trap();

            port = socket.getBoundPort();
            receiver.addListener (translator.get());
            receiver.addListener (this);
            receiver.registerFormatErrorHandler ([this] (const char*, int size)
            {
                lines.add (OSCLogFormat::invalidPacket (size));
                done.signal();
            });
            receiver.connectToSocket (socket);
        }

        void oscMessageReceived (const juce::OSCMessage& message) override
        {
            lines.addArray (OSCLogFormat::message (message, 0));
            done.signal();
        }

        void oscBundleReceived (const juce::OSCBundle& bundle) override
        {
            lines.addArray (OSCLogFormat::bundle (bundle, 0));
            done.signal();
        }

        std::unique_ptr<OSCTranslator> translator;
        juce::DatagramSocket socket { false }, sender { false };
        juce::OSCReceiver receiver;
        juce::WaitableEvent done;
        juce::StringArray lines;
        int port = 0;
    };
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Harness harness;

    // The receiver ignores reads under 4 bytes; UDP carries at most 65507.
    if (size < 4 || size > 65507)
        return 0;

    harness.lines.clear();
    harness.done.reset();
    harness.sender.write ("127.0.0.1", harness.port, data, (int) size);

    // Every datagram of 4 bytes or more ends in exactly one callback.
    if (! harness.done.wait (5000))
        __builtin_trap();

    if (harness.lines.isEmpty())
        __builtin_trap();

    return 0;
}
