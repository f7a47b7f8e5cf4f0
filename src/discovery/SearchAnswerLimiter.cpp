#include "discovery/SearchAnswerLimiter.h"

#include <limits>

SearchAnswerLimiter::SearchAnswerLimiter (int perSourceLimit, int totalLimit) noexcept
    : perSource (perSourceLimit), total (totalLimit)
{
}

bool SearchAnswerLimiter::allow (const juce::IPAddress& sourceAddress, juce::uint32 nowMs) noexcept
{
    // Unsigned differences stay right across the wrap of the millisecond counter.
    const auto expired = [nowMs] (juce::uint32 start) { return nowMs - start >= windowMs; };

    if (totalCount == 0 || expired (totalWindowStart))
    {
        totalWindowStart = nowMs;
        totalCount = 0;
    }

    // The entry for this address; else a free one, or the one whose window started
    // longest ago. Senders beyond the table's size still meet the total bound.
    Source* entry = nullptr;
    Source* victim = nullptr;
    juce::uint32 victimAge = 0;

    for (auto& source : sources)
    {
        const auto isFree = source.count == 0 || expired (source.windowStart);

        if (! isFree && source.address == sourceAddress)
        {
            entry = &source;
            break;
        }

        const auto age = isFree ? std::numeric_limits<juce::uint32>::max() : nowMs - source.windowStart;

        if (victim == nullptr || age > victimAge)
        {
            victim = &source;
            victimAge = age;
        }
    }

    if (entry == nullptr)
    {
        entry = victim;
        *entry = { sourceAddress, nowMs, 0 };
    }

    if (entry->count >= perSource || totalCount >= total)
        return false;

    ++entry->count;
    ++totalCount;
    return true;
}
