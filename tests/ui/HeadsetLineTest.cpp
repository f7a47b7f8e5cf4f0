// The line under the status band, from what the engine saw: which words at which moment,
// and when the words change with time alone (a timer runs only then).

#include "ui/HeadsetLine.h"

#include <gtest/gtest.h>

namespace
{
    const juce::IPAddress headset ("10.42.0.126");
    const juce::IPAddress other ("10.42.0.127");
    constexpr juce::uint32 start = 1000000;

    struct LineCase
    {
        const char* name;
        std::function<void (BridgeState&)> saw;   // around start
        juce::uint32 after;                       // ms later
        const char* text;
        bool changesWithTime;
    };

    void PrintTo (const LineCase& c, std::ostream* os) { *os << c.name; }

    class HeadsetLineText : public ::testing::TestWithParam<LineCase> {};

    TEST_P (HeadsetLineText, SaysWhatWasSeenAndWhetherItAges)
    {
        BridgeState state;
        GetParam().saw (state);

        EXPECT_EQ (HeadsetLine::describe (state, start + GetParam().after), juce::String (GetParam().text));
        EXPECT_EQ (HeadsetLine::changesWithTime (state, start + GetParam().after), GetParam().changesWithTime);
    }

    const auto searched = [] (BridgeState& s, juce::uint32 at) { s.lastSearcher = headset; s.lastSearchMs = at; };
    const auto sent = [] (BridgeState& s, const juce::IPAddress& from, juce::uint32 at)
    {
        s.lastSender = from;
        s.lastMessageMs = at;
        s.lastMessageTime = juce::Time (2027, 0, 2, 14, 2);
        s.senders[from] = at;
        ++s.numMessages;
    };

    INSTANTIATE_TEST_SUITE_P (Moments, HeadsetLineText, ::testing::Values (
        LineCase { "NothingYet", [] (BridgeState&) {}, 0, "", false },
        LineCase { "ASearchAnswered", [] (BridgeState& s) { searched (s, start); }, 5000, "Headset at 10.42.0.126 found this PC", false },
        LineCase { "ASearchLongAgoStillSaysSo", [] (BridgeState& s) { searched (s, start); }, 3600000, "Headset at 10.42.0.126 found this PC", false },
        LineCase { "AMessageJustNow", [] (BridgeState& s) { searched (s, start - 100); sent (s, headset, start); }, 0, "Receiving from 10.42.0.126", true },
        LineCase { "TwoSenders", [] (BridgeState& s) { sent (s, other, start - 3000); sent (s, headset, start); }, 1000, "Receiving from 2 headsets", true },
        LineCase { "OneOfTwoFellSilent", [] (BridgeState& s) { sent (s, other, start - 9500); sent (s, headset, start); }, 1000, "Receiving from 10.42.0.126", true },
        LineCase { "TenSecondsOn", [] (BridgeState& s) { sent (s, headset, start); }, 12400, "Last message from 10.42.0.126 12 s ago", true },
        LineCase { "FiftyNineSeconds", [] (BridgeState& s) { sent (s, headset, start); }, 59999, "Last message from 10.42.0.126 59 s ago", true },
        LineCase { "AMinuteOn", [] (BridgeState& s) { sent (s, headset, start); }, 60000, "Last message from 10.42.0.126 at 14:02", false },
        LineCase { "ASearchAfterTheLastMessage", [] (BridgeState& s) { sent (s, headset, start); searched (s, start + 20000); }, 25000,
                   "Headset at 10.42.0.126 found this PC", false },
        LineCase { "AMessageAfterTheSearchWins", [] (BridgeState& s) { searched (s, start); sent (s, headset, start + 1000); }, 15000,
                   "Last message from 10.42.0.126 14 s ago", true },
        // The millisecond counter wraps after 49 days; ages are told across it.
        LineCase { "AcrossTheCountersWrap", [] (BridgeState& s) { sent (s, headset, 0xffffff00u); }, 0x100u + 12000u - start,
                   "Last message from 10.42.0.126 12 s ago", true }
    ), [] (const auto& info) { return std::string (info.param.name); });

    // A flood from ten thousand forged addresses: the count says many without the table
    // growing past its bound.
    TEST (HeadsetLineText, ManySendersAreCounted)
    {
        BridgeState state;

        for (juce::uint32 i = 0; i < (juce::uint32) BridgeState::maxSenders; ++i)
            state.senders[juce::IPAddress (0x0a000000u + i)] = start;

        state.lastSender = headset;
        state.lastMessageMs = start;
        EXPECT_EQ (HeadsetLine::describe (state, start + 10), "Receiving from " + juce::String (BridgeState::maxSenders) + " headsets");
    }
}
