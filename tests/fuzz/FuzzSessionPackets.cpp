// Search-query recognition on arbitrary datagrams, and answers built for arbitrary
// names, addresses and ports, which must never exceed 1024 bytes.

#include "discovery/SessionPackets.h"

#include "common/StrictUtf8.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    SessionNonce nonce {};
    const bool isQuery = isSessionQuery (data, (int) juce::jmin (size, (size_t) 100000), nonce);

    if (isQuery && (size < 32 || size > 1023 || std::memcmp (nonce.data(), data + 8, 8) != 0))
        __builtin_trap();

    if (size < 8)
        return 0;

    juce::int32 port;
    std::memcpy (&port, data, 4);
    const juce::IPAddress address (data[4], data[5], data[6], data[7]);
    // Computer names come from the system as valid text.
    if (! isStrictUtf8 (reinterpret_cast<const char*> (data + 8), size - 8))
        return 0;

    const auto name = juce::String::fromUTF8 (reinterpret_cast<const char*> (data + 8), (int) (size - 8));

    const auto packet = buildSessionResponse (juce::Uuid(), address, port, nonce, name);

    if (packet.getSize() > 1024)
        __builtin_trap();

    if (! packet.hasOverflowed() && packet.getSize() != 122 + 2 * (int) name.getNumBytesAsUTF8())
        __builtin_trap();

    return 0;
}
