#include "ui/HeadsetLine.h"

HeadsetLine::HeadsetLine (BridgeEngine& engineToFollow, std::function<void()> onChangeToUse, std::function<void()> onMessagesToUse)
    : engine (engineToFollow),
      onChange (std::move (onChangeToUse)),
      onMessages (std::move (onMessagesToUse)),
      messagesSeen (engine.getState().numMessages)
{
    engine.addListener (this);
    update();
}

HeadsetLine::~HeadsetLine()
{
    engine.removeListener (this);
}

juce::String HeadsetLine::receivingFrom (const juce::IPAddress& sender)
{
    return "Receiving from " + sender.toString();
}

juce::String HeadsetLine::describe (const BridgeState& state, juce::uint32 nowMs)
{
    const auto& window = BridgeState::sendingWindowMs;

    if (BridgeState::isWithin (state.lastMessageMs, nowMs, window))
    {
        const auto sending = state.countSendersWithin (nowMs, window);

        return sending > 1 ? "Receiving from " + juce::String (sending) + " headsets"
                           : receivingFrom (state.lastSender);
    }

    // A search answered since the last message: a headset looks for this PC again.
    if (state.lastSearchMs != 0 && (state.lastMessageMs == 0 || nowMs - state.lastSearchMs < nowMs - state.lastMessageMs))
        return "Headset at " + state.lastSearcher.toString() + " found this PC";

    if (state.lastMessageMs == 0)
        return {};

    if (BridgeState::isWithin (state.lastMessageMs, nowMs, secondsShownMs))
        return "Last message from " + state.lastSender.toString() + " " + juce::String ((nowMs - state.lastMessageMs) / 1000) + " s ago";

    return "Last message from " + state.lastSender.toString() + " at " + state.lastMessageTime.formatted ("%H:%M");
}

bool HeadsetLine::changesWithTime (const BridgeState& state, juce::uint32 nowMs)
{
    if (! BridgeState::isWithin (state.lastMessageMs, nowMs, secondsShownMs))
        return false;

    // "Receiving" ends with the sending window, the seconds count after it; a search
    // answered after the last message says so until the next one, whenever that is.
    return BridgeState::isWithin (state.lastMessageMs, nowMs, BridgeState::sendingWindowMs)
        || state.lastSearchMs == 0 || nowMs - state.lastSearchMs >= nowMs - state.lastMessageMs;
}

void HeadsetLine::trafficChanged()
{
    const auto& state = engine.getState();

    if (state.numMessages != messagesSeen)
    {
        messagesSeen = state.numMessages;

        if (onMessages)
            onMessages();
    }

    update();
}

void HeadsetLine::update()
{
    const auto& state = engine.getState();
    const auto now = juce::Time::getMillisecondCounter();
    const auto newText = describe (state, now);

    // Once a second while the words change with time; nothing after a minute's quiet.
    if (changesWithTime (state, now))
    {
        if (! isTimerRunning())
            startTimer (1000);
    }
    else
    {
        stopTimer();
    }

    if (newText != text)
    {
        text = newText;

        if (onChange)
            onChange();
    }
}
