#include "bridge/OSCTranslator.h"

#include <string_view>

namespace
{
    /** The words of the addresses understood: /zqv/midi/note/on, .../note/off, .../cc. */
    constexpr std::string_view addressRoot { "zqv" }, addressMidi { "midi" }, addressNote { "note" },
                               addressOn { "on" }, addressOff { "off" }, addressCc { "cc" };

    /** The first few components of an OSC address, read in place: this runs for every
        datagram on the receiver's thread, where nothing should allocate.
        Empty components (as in /zqv//midi) are skipped.
    */
    class AddressComponents
    {
    public:
        explicit AddressComponents (const juce::String& address)
        {
            const auto* p = address.toRawUTF8();

            while (*p != 0 && count < maxComponents)
            {
                while (*p == '/')
                    ++p;

                const auto* start = p;

                while (*p != 0 && *p != '/')
                    ++p;

                if (p != start)
                    components[count++] = { start, (size_t) (p - start) };
            }
        }

        /** True when component `index` exists and equals `word` exactly. */
        bool is (int index, std::string_view word) const noexcept
        {
            return index < count && std::string_view (components[index].start, components[index].length) == word;
        }

    private:
        struct Range { const char* start = nullptr; size_t length = 0; };

        static constexpr int maxComponents = 4;
        Range components[maxComponents];
        int count = 0;
    };

    int intArgument (const juce::OSCMessage& message, int index)
    {
        const auto& argument = message[index];
        return argument.isInt32() ? (int) argument.getInt32() : 0;
    }

    /** OSC numbers channels 1 to 16; anything outside lands on the nearest channel.
        Clamped before subtracting, so the most negative int32 cannot overflow.
    */
    juce::uint8 channelIndex (int channel)
    {
        return (juce::uint8) (juce::jlimit (1, 16, channel) - 1);
    }

    juce::uint8 dataByte (int value)
    {
        return (juce::uint8) (value & 0x7f);
    }

    /** The same rounding as juce::MidiMessage::noteOn with a float velocity (x 127 in single
        precision, halves to even, clamped), with infinities and NaN clamped first so that
        no input can produce an out-of-range or arbitrary byte.
    */
    juce::uint8 velocityByte (float velocity)
    {
        if (! (velocity > 0.0f))
            return 0;

        return (juce::uint8) juce::jlimit (0, 127, juce::roundToInt (juce::jmin (velocity, 1.0f) * 127.0f));
    }

    /** Builds the three bytes for a message whose address starts with zqv/midi; false
        when the rest of the address or the argument count does not fit. Components
        after the last one examined are not looked at.
    */
    bool translateMidiMessage (const juce::OSCMessage& message,
                               const AddressComponents& components,
                               juce::uint8 (&bytes)[3])
    {
        if (components.is (2, addressNote))
        {
            if (components.is (3, addressOn))
            {
                if (message.size() != 3)
                    return false;

                const auto& velocity = message[2];
                bytes[0] = (juce::uint8) (0x90 | channelIndex (intArgument (message, 0)));
                bytes[1] = dataByte (intArgument (message, 1));
                bytes[2] = velocity.isFloat32() ? velocityByte (velocity.getFloat32()) : 0;
                return true;
            }

            if (components.is (3, addressOff))
            {
                if (message.size() != 2)
                    return false;

                bytes[0] = (juce::uint8) (0x80 | channelIndex (intArgument (message, 0)));
                bytes[1] = dataByte (intArgument (message, 1));
                bytes[2] = 0;
                return true;
            }

            return false;
        }

        if (components.is (2, addressCc))
        {
            if (message.size() != 3)
                return false;

            bytes[0] = (juce::uint8) (0xb0 | channelIndex (intArgument (message, 0)));
            bytes[1] = dataByte (intArgument (message, 1));
            bytes[2] = dataByte (intArgument (message, 2));
            return true;
        }

        return false;
    }
}

OSCTranslator::OSCTranslator (MidiDeviceManager& outputsToUse)
    : outputs (outputsToUse)
{
    midiBuffer.ensureSize (1000);
}

OSCTranslator::~OSCTranslator() = default;

void OSCTranslator::oscMessageReceived (const juce::OSCMessage& message)
{
    processMessage (message);
    flushMidiBuffer();
}

void OSCTranslator::oscBundleReceived (const juce::OSCBundle& bundle)
{
    processBundle (bundle);
    flushMidiBuffer();
}

void OSCTranslator::processMessage (const juce::OSCMessage& message)
{
    const auto address = message.getAddressPattern().toString();
    const AddressComponents components (address);

    if (! components.is (0, addressRoot) || ! components.is (1, addressMidi))
        return;

    juce::uint8 bytes[3];

    if (translateMidiMessage (message, components, bytes))
        midiBuffer.addEvent (bytes, 3, 0);
}

void OSCTranslator::processBundle (const juce::OSCBundle& bundle)
{
    for (const auto& element : bundle)
    {
        if (element.isMessage())
            processMessage (element.getMessage());
        else if (element.isBundle())
            processBundle (element.getBundle());
    }
}

void OSCTranslator::flushMidiBuffer()
{
    if (midiBuffer.isEmpty())
        return;

    numTranslated.fetch_add (1, std::memory_order_relaxed);

    for (const auto& output : outputs.lockOpenOutputs())
        output->sendBlockOfMessagesNow (midiBuffer);

    // Cleared even with no output open, so nothing is ever replayed later; clear()
    // keeps the storage for the next datagram.
    midiBuffer.clear();
}
