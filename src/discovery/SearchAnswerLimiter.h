#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** Bounds how often LAN searches are answered. Every answer round broadcasts one
    datagram per local address, each several times larger than the query, so without a
    bound any host could have this PC multiply its traffic onto every subnet it is on.

    A headset repeats its search a few times a second and is answered every time; beyond
    `perSource` rounds in one second for one querying address, or `total` rounds in one
    second in all, queries are dropped until the second is over.

    The total is shared: while a sender waits that was answered longer ago (or never),
    a query is answered only if what is left of this second's total leaves a round for
    each such sender. So one sender, or many forged addresses, cannot take the whole
    total from a headset that asks a few times a second: each sender in turn gets
    answered, the one answered longest ago first. A sender waits while it has asked in
    the last second and not been answered since. Fixed size: no allocation, whatever the
    number of senders; when every place in the table is taken by a sender waiting,
    queries from others are dropped.

    Used by the discovery thread only.
*/
class SearchAnswerLimiter
{
public:
    explicit SearchAnswerLimiter (int perSourceLimit = 8, int totalLimit = 40) noexcept;

    /** Whether a query from this address, arriving at this millisecond count, is to be
        answered; counts it if so.
    */
    bool allow (const juce::IPAddress& source, juce::uint32 nowMs) noexcept;

private:
    struct Source
    {
        juce::IPAddress address;
        bool inUse = false;
        juce::uint32 windowStart = 0;
        int count = 0;
        juce::uint32 lastQuery = 0;
        bool waiting = false;            // asked, and not answered since
        bool everAnswered = false;
        juce::uint32 lastAnswered = 0;
    };

    static constexpr juce::uint32 windowMs = 1000;

    bool isWaiting (const Source&, juce::uint32 nowMs) const noexcept;

    /** Whether `a` was answered longer ago than `b` (a sender never answered before one
        that was).
    */
    static bool answeredLongerAgo (const Source& a, const Source& b, juce::uint32 nowMs) noexcept;

    Source* entryFor (const juce::IPAddress& source, juce::uint32 nowMs) noexcept;

    const int perSource, total;
    std::array<Source, 64> sources {};
    juce::uint32 totalWindowStart = 0;
    int totalCount = 0;

    JUCE_DECLARE_NON_COPYABLE (SearchAnswerLimiter)
};
