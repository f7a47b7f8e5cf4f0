#pragma once

#include "discovery/PacketWriter.h"

#include <array>

/** The LAN session search the headset broadcasts, and this PC's answer to it.

    A search query is 32 to 1023 bytes with version 0x0C at offset 0 and "SQ" at
    offset 6; its 8-byte nonce (offset 8) is echoed in the answer. The answer
    describes this PC as a LAN session: its name, one of its IPv4 addresses and the
    port the OSC receiver listens on, every integer big-endian.
*/
using SessionNonce = std::array<juce::uint8, 8>;

/** True, with the nonce handed out, when the bytes are a search query. */
bool isSessionQuery (const void* data, int numBytes, SessionNonce& clientNonce);

/** The answer for one local address, with the computer name given. */
PacketWriter buildSessionResponse (const juce::Uuid& sessionUuid,
                                   const juce::IPAddress& hostAddress,
                                   juce::int32 advertisedPort,
                                   const SessionNonce& clientNonce,
                                   const juce::String& computerName);

/** The answer for one local address, naming this computer as the operating system does. */
PacketWriter buildSessionResponse (const juce::Uuid& sessionUuid,
                                   const juce::IPAddress& hostAddress,
                                   juce::int32 advertisedPort,
                                   const SessionNonce& clientNonce);
