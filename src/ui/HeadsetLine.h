#pragma once

#include "engine/BridgeEngine.h"

/** The line that says, from what the program itself saw, whether the headset found this
    PC and whether its messages arrive: "Headset at 10.42.0.126 found this PC",
    "Receiving from 10.42.0.126" (or "from 2 headsets"), "Last message from 10.42.0.126
    12 s ago", then "... at 14:02"; nothing before the first search or message.

    It follows the engine, and while the words change with time alone (a message less
    than a minute ago) a timer once a second; after that nothing runs. Message thread
    only.
*/
class HeadsetLine : private BridgeEngine::Listener,
                    private juce::Timer
{
public:
    /** onChange: called when the text changes; onMessages: when OSC has arrived since
        the last call (the light beside the line flashes).
    */
    HeadsetLine (BridgeEngine& engine, std::function<void()> onChange, std::function<void()> onMessages = {});
    ~HeadsetLine() override;

    const juce::String& getText() const noexcept   { return text; }

    /** The line for this state at nowMs (Time::getMillisecondCounter's time). */
    static juce::String describe (const BridgeState& state, juce::uint32 nowMs);

    /** Whether the line for this state would read otherwise a little later, with nothing
        arriving meanwhile.
    */
    static bool changesWithTime (const BridgeState& state, juce::uint32 nowMs);

    /** "Receiving from 10.42.0.126": the line while one sender sends, and the log's when a
        sender's first message arrives.
    */
    static juce::String receivingFrom (const juce::IPAddress& sender);

    static constexpr juce::uint32 secondsShownMs = 60000;

private:
    void trafficChanged() override;
    void connectionChanged() override   { update(); }
    void timerCallback() override       { update(); }
    void update();

    BridgeEngine& engine;
    std::function<void()> onChange, onMessages;
    juce::String text;
    juce::uint32 messagesSeen = 0;

    JUCE_DECLARE_NON_COPYABLE (HeadsetLine)
};
