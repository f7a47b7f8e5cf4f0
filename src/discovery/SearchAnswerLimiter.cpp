#include "discovery/SearchAnswerLimiter.h"

#include <limits>

SearchAnswerLimiter::SearchAnswerLimiter (int perSourceLimit, int totalLimit) noexcept
    : perSource (perSourceLimit), total (totalLimit)
{
}

bool SearchAnswerLimiter::isWaiting (const Source& source, juce::uint32 nowMs) const noexcept
{
    // Unsigned differences stay right across the wrap of the millisecond counter.
    return source.inUse && source.waiting && nowMs - source.lastQuery < windowMs;
}

bool SearchAnswerLimiter::answeredLongerAgo (const Source& a, const Source& b, juce::uint32 nowMs) noexcept
{
    if (a.everAnswered != b.everAnswered)
        return ! a.everAnswered;

    return a.everAnswered && nowMs - a.lastAnswered > nowMs - b.lastAnswered;
}

SearchAnswerLimiter::Source* SearchAnswerLimiter::entryFor (const juce::IPAddress& sourceAddress, juce::uint32 nowMs) noexcept
{
    Source* victim = nullptr;

    for (auto& source : sources)
    {
        if (source.inUse && source.address == sourceAddress)
            return &source;

        // A place is taken for a new sender from one not waiting: a free one first, then
        // the one that asked longest ago. A sender waiting keeps its place.
        if (isWaiting (source, nowMs))
            continue;

        const auto age = [nowMs] (const Source& s) { return s.inUse ? nowMs - s.lastQuery : std::numeric_limits<juce::uint32>::max(); };

        if (victim == nullptr || age (source) > age (*victim))
            victim = &source;
    }

    if (victim != nullptr)
        *victim = { sourceAddress, true, nowMs, 0, nowMs, false, false, 0 };

    return victim;
}

bool SearchAnswerLimiter::allow (const juce::IPAddress& sourceAddress, juce::uint32 nowMs) noexcept
{
    const auto expired = [nowMs] (juce::uint32 start) { return nowMs - start >= windowMs; };

    if (totalCount == 0 || expired (totalWindowStart))
    {
        totalWindowStart = nowMs;
        totalCount = 0;
    }

    auto* entry = entryFor (sourceAddress, nowMs);

    if (entry == nullptr)
        return false;

    if (entry->count == 0 || expired (entry->windowStart))
    {
        entry->windowStart = nowMs;
        entry->count = 0;
    }

    entry->lastQuery = nowMs;
    entry->waiting = true;

    if (entry->count >= perSource || totalCount >= total)
        return false;

    // What is left of the total keeps a round for each sender waiting that was answered
    // longer ago than this one.
    int waitingLonger = 0;

    for (const auto& source : sources)
        if (&source != entry && isWaiting (source, nowMs) && answeredLongerAgo (source, *entry, nowMs))
            ++waitingLonger;

    if (total - totalCount <= waitingLonger)
        return false;

    ++entry->count;
    ++totalCount;
    entry->waiting = false;
    entry->everAnswered = true;
    entry->lastAnswered = nowMs;
    return true;
}
