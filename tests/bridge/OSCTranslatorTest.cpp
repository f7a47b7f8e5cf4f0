#include "bridge/InMemoryMidiDeviceSystem.h"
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
            translator = std::make_unique<OSCTranslator> (std::move (system));

            for (const auto& name : open)
                translator->midiDeviceManager.setMidiOutputEnabled (name, true);
        }

        /** Every block sent so far, as "output: bytes". */
        std::vector<std::string> sent() const
        {
            std::vector<std::string> result;

            for (const auto& block : devices->getSentBlocks())
                result.push_back (block.output.toStdString() + ": " + hex (block.bytes));

            return result;
        }

        InMemoryMidiDeviceSystem* devices = nullptr;
        std::unique_ptr<OSCTranslator> translator;
    };

    struct WorkedExample
    {
        const char* name;
        juce::OSCMessage message;
        const char* expected;   // the bytes sent to output A, or "" for nothing
    };

    void PrintTo (const WorkedExample& example, std::ostream* os) { *os << example.name; }

    class TranslatorWorkedExamples : public ::testing::TestWithParam<WorkedExample> {};

    TEST_P (TranslatorWorkedExamples, SendsExactlyTheExpectedBytes)
    {
        TranslatorFixture fixture;
        fixture.translator->oscMessageReceived (GetParam().message);

        const std::string expected = GetParam().expected;

        if (expected.empty())
            EXPECT_TRUE (fixture.sent().empty());
        else
            EXPECT_EQ (fixture.sent(), std::vector<std::string> { "A: " + expected });
    }

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    INSTANTIATE_TEST_SUITE_P (Messages, TranslatorWorkedExamples, ::testing::Values (
        // The grammar and the arguments' types and counts.
        WorkedExample { "NoteOnFullVelocity",     message ("/zqv/midi/note/on",  { 1, 60, 1.0f }),   "90 3C 7F" },
        WorkedExample { "NoteOnHalfVelocity",     message ("/zqv/midi/note/on",  { 10, 36, 0.5f }),  "99 24 40" },
        WorkedExample { "NoteOnZeroVelocity",     message ("/zqv/midi/note/on",  { 1, 60, 0.0f }),   "90 3C 00" },
        WorkedExample { "NoteOnIntVelocity",      message ("/zqv/midi/note/on",  { 1, 60, 100 }),    "90 3C 00" },
        WorkedExample { "NoteOnTwoArguments",     message ("/zqv/midi/note/on",  { 1, 60 }),         "" },
        WorkedExample { "NoteOnFourArguments",    message ("/zqv/midi/note/on",  { 1, 60, 1.0f, 1 }), "" },
        WorkedExample { "NoteOff",                message ("/zqv/midi/note/off", { 1, 60 }),         "80 3C 00" },
        WorkedExample { "NoteOffChannel16",       message ("/zqv/midi/note/off", { 16, 127 }),       "8F 7F 00" },
        WorkedExample { "NoteOffThreeArguments",  message ("/zqv/midi/note/off", { 1, 60, 0.0f }),   "" },
        WorkedExample { "Cc",                     message ("/zqv/midi/cc",       { 1, 7, 100 }),     "B0 07 64" },
        WorkedExample { "CcMaskedAndClamped",     message ("/zqv/midi/cc",       { 0, 200, -1 }),    "B0 48 7F" },
        WorkedExample { "CcChannel17",            message ("/zqv/midi/cc",       { 17, 1, 64 }),     "BF 01 40" },
        WorkedExample { "CcFloatChannel",         message ("/zqv/midi/cc",       { 1.0f, 7, 100 }),  "B0 07 64" },
        WorkedExample { "CcStringValue",          message ("/zqv/midi/cc",       { 1, 7, juce::String ("x") }), "B0 07 00" },
        WorkedExample { "CcTwoArguments",         message ("/zqv/midi/cc",       { 1, 7 }),          "" },
        WorkedExample { "NoteOnExtraComponent",   message ("/zqv/midi/note/on/x", { 1, 60, 1.0f }),  "90 3C 7F" },
        WorkedExample { "CcExtraComponent",       message ("/zqv/midi/cc/x",     { 2, 1, 1 }),       "B1 01 01" },
        WorkedExample { "EmptyComponent",         message ("/zqv//midi/cc",      { 1, 7, 100 }),     "B0 07 64" },
        WorkedExample { "TrailingSlash",          message ("/zqv/midi/cc/",      { 1, 7, 100 }),     "B0 07 64" },
        WorkedExample { "NoteWithoutOnOrOff",     message ("/zqv/midi/note",     { 1, 60, 1.0f }),   "" },
        WorkedExample { "NoteOther",              message ("/zqv/midi/note/up",  { 1, 60, 1.0f }),   "" },
        WorkedExample { "MidiOnly",               message ("/zqv/midi",          { 1, 7, 100 }),     "" },
        WorkedExample { "RootOnly",               message ("/zqv",               { 1, 7, 100 }),     "" },
        WorkedExample { "UpperCaseRoot",          message ("/ZQV/midi/cc",       { 1, 7, 100 }),     "" },
        WorkedExample { "UpperCaseWord",          message ("/zqv/midi/CC",       { 1, 7, 100 }),     "" },
        WorkedExample { "LongerWord",             message ("/zqv/midix/cc",      { 1, 7, 100 }),     "" },
        WorkedExample { "PrefixOfWord",           message ("/zqv/mid/cc",        { 1, 7, 100 }),     "" },
        WorkedExample { "OtherUnderRoot",         message ("/zqv/other/cc",      { 1, 7, 100 }),     "" },
        WorkedExample { "OtherRoot",              message ("/synth/midi/cc",     { 1, 7, 100 }),     "" },

        // Velocity: x 127, halves to even, clamped; non-finite values never give a stray byte.
        WorkedExample { "VelocityQuarter",        message ("/zqv/midi/note/on",  { 1, 60, 0.25f }),  "90 3C 20" },
        WorkedExample { "VelocityAboveOne",       message ("/zqv/midi/note/on",  { 1, 60, 1.5f }),   "90 3C 7F" },
        WorkedExample { "VelocityNegative",       message ("/zqv/midi/note/on",  { 1, 60, -0.1f }),  "90 3C 00" },
        WorkedExample { "VelocityJustUnderHalfStep", message ("/zqv/midi/note/on", { 1, 60, 0.003f }), "90 3C 00" },
        WorkedExample { "VelocityInfinite",       message ("/zqv/midi/note/on",  { 1, 60, inf }),    "90 3C 7F" },
        WorkedExample { "VelocityNaN",            message ("/zqv/midi/note/on",  { 1, 60, nan }),    "90 3C 00" },

        // Channels clamp to 1..16, data bytes keep their low seven bits.
        WorkedExample { "ChannelZero",            message ("/zqv/midi/note/off", { 0, 60 }),         "80 3C 00" },
        WorkedExample { "ChannelNegative",        message ("/zqv/midi/note/off", { -5, 60 }),        "80 3C 00" },
        WorkedExample { "ChannelHuge",            message ("/zqv/midi/note/off", { 1000000, 60 }),   "8F 3C 00" },
        WorkedExample { "ChannelMinimumInt",      message ("/zqv/midi/note/off", { std::numeric_limits<juce::int32>::min(), 60 }), "80 3C 00" },
        WorkedExample { "Note128",                message ("/zqv/midi/note/on",  { 1, 128, 1.0f }), "90 00 7F" },
        WorkedExample { "NoteNegative",           message ("/zqv/midi/note/off", { 1, -1 }),         "80 7F 00" },
        WorkedExample { "Controller200",          message ("/zqv/midi/cc",       { 1, 200, 1 }),     "B0 48 01" },
        WorkedExample { "Value128",               message ("/zqv/midi/cc",       { 1, 1, 128 }),     "B0 01 00" }
    ), [] (const auto& info) { return std::string (info.param.name); });

    TEST (OSCTranslator, BundleIsSentOnceToEachOutputInOpeningOrder)
    {
        TranslatorFixture fixture ({ "B", "A" });

        juce::OSCBundle bundle;
        bundle.addElement (message ("/zqv/midi/note/on", { 1, 60, 1.0f }));
        bundle.addElement (message ("/zqv/midi/note/off", { 1, 60 }));
        fixture.translator->oscBundleReceived (bundle);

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
        inner.addElement (innermost);
        inner.addElement (message ("/zqv/midi/cc", { 1, 4, 4 }));

        juce::OSCBundle outer;
        outer.addElement (message ("/zqv/midi/cc", { 1, 1, 1 }));
        outer.addElement (inner);
        outer.addElement (message ("/other", { 1 }));
        outer.addElement (message ("/zqv/midi/cc", { 1, 5, 5 }));
        fixture.translator->oscBundleReceived (outer);

        EXPECT_EQ (fixture.sent(), std::vector<std::string> {
            "A: B0 01 01 B0 02 02 B0 03 03 B0 04 04 B0 05 05" });
    }

    TEST (OSCTranslator, BundleWithNothingToTranslateSendsNothing)
    {
        TranslatorFixture fixture;

        juce::OSCBundle bundle;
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

        fixture.translator->midiDeviceManager.setMidiOutputEnabled ("A", true);
        fixture.translator->oscMessageReceived (message ("/zqv/midi/note/off", { 1, 60 }));

        EXPECT_EQ (fixture.sent(), std::vector<std::string> { "A: 80 3C 00" });
    }

    TEST (OSCTranslator, EachMessageIsItsOwnBlock)
    {
        TranslatorFixture fixture;

        fixture.translator->oscMessageReceived (message ("/zqv/midi/note/on", { 1, 60, 1.0f }));
        fixture.translator->oscMessageReceived (message ("/zqv/midi/note/off", { 1, 60 }));

        EXPECT_EQ (fixture.sent(), (std::vector<std::string> { "A: 90 3C 7F", "A: 80 3C 00" }));
    }
}
