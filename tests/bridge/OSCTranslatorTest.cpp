#include "support/InMemoryMidiDeviceSystem.h"
#include "bridge/OSCTranslator.h"
#include "support/OscBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using testsupport::hex;
using testsupport::message;

namespace
{
    /** A translator with in-memory outputs "A" and "B" listed; opens those asked for. */
    struct TranslatorFixture
    {
        explicit TranslatorFixture (juce::StringArray open = { "A" })
        {
            auto system = std::make_unique<InMemoryMidiDeviceSystem>();
            devices = system.get();
            devices->addOutput ("A");
            devices->addOutput ("B");
            outputs = std::make_unique<MidiDeviceManager> (std::move (system));
            translator = std::make_unique<OSCTranslator> (*outputs);

            for (const auto& name : open)
                outputs->setMidiOutputEnabled (name, true);
        }

        /** Every block sent so far, as "output: bytes". */
        std::vector<std::string> sent() const
        {
            // One entry stands for one block, not one MIDI message, so two messages sent together
            // appear as a single string.
            std::vector<std::string> result;

            for (const auto& block : devices->getSentBlocks())
                result.push_back (block.output.toStdString() + ": " + hex (block.bytes));

            return result;
        }

        InMemoryMidiDeviceSystem* devices = nullptr;
        std::unique_ptr<MidiDeviceManager> outputs;
        std::unique_ptr<OSCTranslator> translator;
    };

    struct MessageCase
    {
        const char* name;
        juce::OSCMessage message;
        const char* expected;   // the bytes sent to output A, or "" for nothing
    };

    // Makes GoogleTest show the case's name instead of the struct's contents when a case fails.
    void PrintTo (const MessageCase& example, std::ostream* os) { *os << example.name; }

    class TranslatorMessages : public ::testing::TestWithParam<MessageCase> {};

    // Each case gets a fresh fixture, so no open output or earlier block carries over from one
    // message to the next.
    TEST_P (TranslatorMessages, SendExactlyTheirMidiBytesOrNothing)
    {
        TranslatorFixture fixture;
        fixture.translator->oscMessageReceived (GetParam().message);

        // An empty expectation means that no block at all may be sent; an empty block would fail
        // as well. Otherwise there must be exactly one block, on output A.
        const std::string expected = GetParam().expected;

        if (expected.empty())
            EXPECT_TRUE (fixture.sent().empty());
        else
            EXPECT_EQ (fixture.sent(), std::vector<std::string> { "A: " + expected });
    }

    // Every ordered comparison with NaN is false, so it can slip through an ordinary clamp; the
    // table expects velocity 0 for it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Infinity counts as a value above 1 and is expected to give the highest velocity, 127.
    const float inf = std::numeric_limits<float>::infinity();

    // Velocity 0.5 gives 63.5, which rounds to the even 64 (40 hex); 0.25 gives 31.75, so 32 (20
    // hex). An integer velocity of 100 is not scaled but gives 0, and a note-on with velocity 0
    // stays a note-on. Controller 200 keeps its low seven bits, 72 (48 hex), and a value of -1
    // becomes 127. Address words must match whole and in lower case; empty components are skipped,
    // and extra ones after a complete command are ignored. A wrong number of arguments sends
    // nothing.
    INSTANTIATE_TEST_SUITE_P (Messages, TranslatorMessages, ::testing::Values (
        // The grammar and the arguments' types and counts.
        MessageCase { "NoteOnFullVelocity",     message ("/zqv/midi/note/on",  { 1, 60, 1.0f }),   "90 3C 7F" },
        MessageCase { "NoteOnHalfVelocity",     message ("/zqv/midi/note/on",  { 10, 36, 0.5f }),  "99 24 40" },
        MessageCase { "NoteOnZeroVelocity",     message ("/zqv/midi/note/on",  { 1, 60, 0.0f }),   "90 3C 00" },
        MessageCase { "NoteOnIntVelocity",      message ("/zqv/midi/note/on",  { 1, 60, 100 }),    "90 3C 00" },
        MessageCase { "NoteOnTwoArguments",     message ("/zqv/midi/note/on",  { 1, 60 }),         "" },
        MessageCase { "NoteOnFourArguments",    message ("/zqv/midi/note/on",  { 1, 60, 1.0f, 1 }), "" },
        MessageCase { "NoteOff",                message ("/zqv/midi/note/off", { 1, 60 }),         "80 3C 00" },
        MessageCase { "NoteOffChannel16",       message ("/zqv/midi/note/off", { 16, 127 }),       "8F 7F 00" },
        MessageCase { "NoteOffThreeArguments",  message ("/zqv/midi/note/off", { 1, 60, 0.0f }),   "" },
        MessageCase { "Cc",                     message ("/zqv/midi/cc",       { 1, 7, 100 }),     "B0 07 64" },
        MessageCase { "CcMaskedAndClamped",     message ("/zqv/midi/cc",       { 0, 200, -1 }),    "B0 48 7F" },
        MessageCase { "CcChannel17",            message ("/zqv/midi/cc",       { 17, 1, 64 }),     "BF 01 40" },
        MessageCase { "CcFloatChannel",         message ("/zqv/midi/cc",       { 1.0f, 7, 100 }),  "B0 07 64" },
        MessageCase { "CcStringValue",          message ("/zqv/midi/cc",       { 1, 7, juce::String ("x") }), "B0 07 00" },
        MessageCase { "CcTwoArguments",         message ("/zqv/midi/cc",       { 1, 7 }),          "" },
        MessageCase { "NoteOnExtraComponent",   message ("/zqv/midi/note/on/x", { 1, 60, 1.0f }),  "90 3C 7F" },
        MessageCase { "CcExtraComponent",       message ("/zqv/midi/cc/x",     { 2, 1, 1 }),       "B1 01 01" },
        MessageCase { "EmptyComponent",         message ("/zqv//midi/cc",      { 1, 7, 100 }),     "B0 07 64" },
        MessageCase { "TrailingSlash",          message ("/zqv/midi/cc/",      { 1, 7, 100 }),     "B0 07 64" },
        MessageCase { "NoteWithoutOnOrOff",     message ("/zqv/midi/note",     { 1, 60, 1.0f }),   "" },
        MessageCase { "NoteOther",              message ("/zqv/midi/note/up",  { 1, 60, 1.0f }),   "" },
        MessageCase { "MidiOnly",               message ("/zqv/midi",          { 1, 7, 100 }),     "" },
        MessageCase { "RootOnly",               message ("/zqv",               { 1, 7, 100 }),     "" },
        MessageCase { "UpperCaseRoot",          message ("/ZQV/midi/cc",       { 1, 7, 100 }),     "" },
        MessageCase { "UpperCaseWord",          message ("/zqv/midi/CC",       { 1, 7, 100 }),     "" },
        MessageCase { "LongerWord",             message ("/zqv/midix/cc",      { 1, 7, 100 }),     "" },
        MessageCase { "PrefixOfWord",           message ("/zqv/mid/cc",        { 1, 7, 100 }),     "" },
        MessageCase { "OtherUnderRoot",         message ("/zqv/other/cc",      { 1, 7, 100 }),     "" },
        MessageCase { "OtherRoot",              message ("/synth/midi/cc",     { 1, 7, 100 }),     "" },

        // Velocity: x 127, halves to even, clamped; non-finite values never give a stray byte.
        MessageCase { "VelocityQuarter",        message ("/zqv/midi/note/on",  { 1, 60, 0.25f }),  "90 3C 20" },
        MessageCase { "VelocityAboveOne",       message ("/zqv/midi/note/on",  { 1, 60, 1.5f }),   "90 3C 7F" },
        MessageCase { "VelocityNegative",       message ("/zqv/midi/note/on",  { 1, 60, -0.1f }),  "90 3C 00" },
        MessageCase { "VelocityJustUnderHalfStep", message ("/zqv/midi/note/on", { 1, 60, 0.003f }), "90 3C 00" },
        MessageCase { "VelocityInfinite",       message ("/zqv/midi/note/on",  { 1, 60, inf }),    "90 3C 7F" },
        MessageCase { "VelocityNaN",            message ("/zqv/midi/note/on",  { 1, 60, nan }),    "90 3C 00" },

        // Channels clamp to 1..16, data bytes keep their low seven bits.
        MessageCase { "ChannelZero",            message ("/zqv/midi/note/off", { 0, 60 }),         "80 3C 00" },
        MessageCase { "ChannelNegative",        message ("/zqv/midi/note/off", { -5, 60 }),        "80 3C 00" },
        MessageCase { "ChannelHuge",            message ("/zqv/midi/note/off", { 1000000, 60 }),   "8F 3C 00" },
        MessageCase { "ChannelMinimumInt",      message ("/zqv/midi/note/off", { std::numeric_limits<juce::int32>::min(), 60 }), "80 3C 00" },
        MessageCase { "Note128",                message ("/zqv/midi/note/on",  { 1, 128, 1.0f }), "90 00 7F" },
        MessageCase { "NoteNegative",           message ("/zqv/midi/note/off", { 1, -1 }),         "80 7F 00" },
        MessageCase { "Controller200",          message ("/zqv/midi/cc",       { 1, 200, 1 }),     "B0 48 01" },
        MessageCase { "Value128",               message ("/zqv/midi/cc",       { 1, 1, 128 }),     "B0 01 00" }
    ), [] (const auto& info) { return std::string (info.param.name); });

    TEST (OSCTranslator, BundleIsSentOnceToEachOutputInOpeningOrder)
    {
        // "B" is opened first although "A" is listed first, so the expected order can only come
        // from the opening.
        TranslatorFixture fixture ({ "B", "A" });

        juce::OSCBundle bundle;
        bundle.addElement (message ("/zqv/midi/note/on", { 1, 60, 1.0f }));
        bundle.addElement (message ("/zqv/midi/note/off", { 1, 60 }));
        fixture.translator->oscBundleReceived (bundle);

        // The extra parentheses keep the preprocessor from splitting the braced list at its comma
        // into further macro arguments.
        EXPECT_EQ (fixture.sent(), (std::vector<std::string> { "B: 90 3C 7F 80 3C 00",
                                                               "A: 90 3C 7F 80 3C 00" }));
    }

    TEST (OSCTranslator, NestedBundlesAreTranslatedDepthFirstAndSentOnceAtTheEnd)
    {
        TranslatorFixture fixture;

        juce::OSCBundle inner;
        inner.addElement (message ("/zqv/midi/cc", { 1, 2, 2 }));
        juce::OSCBundle innermost;
        innermost.addElement (message ("/zqv/midi/cc", { 1, 3, 3 }));
        // Adding a bundle copies it as it is at that moment, so each one must be filled before it
        // goes into its parent. This one is placed between controllers 2 and 4 to show that it is
        // translated in its place, not after its siblings.
        inner.addElement (innermost);
        inner.addElement (message ("/zqv/midi/cc", { 1, 4, 4 }));

        juce::OSCBundle outer;
        outer.addElement (message ("/zqv/midi/cc", { 1, 1, 1 }));
        outer.addElement (inner);
        // An address the translator does not know adds no bytes and must not stop the message
        // after it.
        outer.addElement (message ("/other", { 1 }));
        outer.addElement (message ("/zqv/midi/cc", { 1, 5, 5 }));
        fixture.translator->oscBundleReceived (outer);

        // The controller numbers 1 to 5 follow the position in the tree, so any other order of
        // traversal would show up here.
        EXPECT_EQ (fixture.sent(), std::vector<std::string> {
            "A: B0 01 01 B0 02 02 B0 03 03 B0 04 04 B0 05 05" });
    }

    TEST (OSCTranslator, BundleWithNothingToTranslateSendsNothing)
    {
        TranslatorFixture fixture;

        juce::OSCBundle bundle;
        // Neither element yields MIDI: the address lacks on or off, and the nested bundle is
        // empty. Sending an empty block would be recorded and fail the test.
        bundle.addElement (message ("/zqv/midi/note", { 1 }));
        bundle.addElement (juce::OSCBundle());
        fixture.translator->oscBundleReceived (bundle);

        EXPECT_TRUE (fixture.sent().empty());
    }

    TEST (OSCTranslator, NothingIsQueuedWhileNoOutputIsOpen)
    {
        TranslatorFixture fixture { juce::StringArray() };

        fixture.translator->oscMessageReceived (message ("/zqv/midi/note/on", { 1, 60, 1.0f }));
        juce::OSCBundle bundle;
        bundle.addElement (message ("/zqv/midi/cc", { 1, 7, 100 }));
        fixture.translator->oscBundleReceived (bundle);

        fixture.outputs->setMidiOutputEnabled ("A", true);
        fixture.translator->oscMessageReceived (message ("/zqv/midi/note/off", { 1, 60 }));

        EXPECT_EQ (fixture.sent(), std::vector<std::string> { "A: 80 3C 00" });
    }

    TEST (OSCTranslator, EachMessageIsItsOwnBlock)
    {
        TranslatorFixture fixture;

        // The second message must not carry the first one's bytes along: a buffer that was not
        // emptied between them would give 90 3C 7F 80 3C 00 as the second block.
        fixture.translator->oscMessageReceived (message ("/zqv/midi/note/on", { 1, 60, 1.0f }));
        fixture.translator->oscMessageReceived (message ("/zqv/midi/note/off", { 1, 60 }));

        EXPECT_EQ (fixture.sent(), (std::vector<std::string> { "A: 90 3C 7F", "A: 80 3C 00" }));
    }
}
