#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** Bounds how often LAN searches are answered. Every answer round broadcasts one
    datagram per local address, each several times larger than the query, so without a
    bound any host could have this PC multiply its traffic onto every subnet it is on.

    A headset repeats its search a few times a second and is answered every time; beyond
    `perSource` rounds in one second for one querying address, or `total` rounds in one
    second in all, queries are dropped until the second is over. Fixed size: no
    allocation, whatever the number of senders.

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
        juce::uint32 windowStart = 0;
        int count = 0;
    };

    static constexpr juce::uint32 windowMs = 1000;

    const int perSource, total;
    std::array<Source, 32> sources {};
    juce::uint32 totalWindowStart = 0;
    int totalCount = 0;

    JUCE_DECLARE_NON_COPYABLE (SearchAnswerLimiter)
};
