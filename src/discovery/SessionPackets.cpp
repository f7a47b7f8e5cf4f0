/*
 * Recognises a search query and builds the answer to it. The nonce that isSessionQuery copies out
 * must be passed to buildSessionResponse, which writes it back at the same offset. Fields are
 * written strictly in sequence with no padding, so adding, dropping or reordering one shifts
 * everything after it.
 */
#include "discovery/SessionPackets.h"

#include "network/ComputerName.h"

namespace
{
    constexpr juce::uint8 packetVersion = 0x0c;
    constexpr juce::uint8 platform = 0x01;
    constexpr juce::int32 gameId = 9999;
    constexpr int minimumQuerySize = 32;
    // One less than the listener's 1024-byte buffer, so a datagram that fills the buffer is
    // refused.
    constexpr int maximumQuerySize = 1023;
}

bool isSessionQuery (const void* data, int numBytes, SessionNonce& clientNonce)
{
    // The minimum size also makes the fixed offsets read below, up to 15, lie within the data.
    if (data == nullptr || numBytes < minimumQuerySize || numBytes > maximumQuerySize)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (bytes[0] != packetVersion || bytes[6] != 'S' || bytes[7] != 'Q')
        return false;

    // Reached only for a match; on false the caller's nonce is left as it was.
    std::copy (bytes + 8, bytes + 16, clientNonce.begin());
    return true;
}

PacketWriter buildSessionResponse (const juce::Uuid& sessionUuid,
                                   const juce::IPAddress& hostAddress,
                                   juce::int32 advertisedPort,
                                   const SessionNonce& clientNonce,
                                   const juce::String& computerName)
{
    // The fields other than the name take 122 bytes and the name is written twice, so a name over
    // 451 UTF-8 bytes overflows the packet.
    PacketWriter packet (1024);

    packet.writeByte (packetVersion);
    packet.writeByte (platform);
    packet.writeInt32 (gameId);
    packet.writeByte ('S');
    packet.writeByte ('R');
    // The fields before it take 1 + 1 + 4 + 2 bytes, which puts the nonce at offset 8.
    packet.writeBytes (clientNonce.data(), clientNonce.size());
    packet.writeBytes (sessionUuid.getRawData(), 16);

    packet.writeString (computerName);   // owner id
    packet.writeString (computerName);   // owner name, shown in the headset's list
    packet.writeInt32 (0);               // open private connections
    packet.writeInt32 (100);             // open public connections
    packet.writeString (sessionUuid.toString());

    // Byte count of the IPv4 address that follows.
    packet.writeInt32 (4);
    const juce::uint8 address[] { hostAddress.address[0], hostAddress.address[1], hostAddress.address[2], hostAddress.address[3] };
    packet.writeBytes (address, sizeof (address));
    packet.writeInt32 (advertisedPort);

    packet.writeInt32 (100);             // public connections
    packet.writeInt32 (0);               // private connections

    // advertised, LAN match, dedicated, statistics, join in progress, invites,
    // presence, join via presence, join via presence for friends only, anti-cheat
    static constexpr juce::uint8 flags[] { 1, 1, 0, 0, 1, 0, 1, 1, 0, 0 };
    packet.writeBytes (flags, sizeof (flags));

    packet.writeInt32 (0);               // build id
    packet.writeInt32 (0);               // additional settings: none follow
    return packet;
}

PacketWriter buildSessionResponse (const juce::Uuid& sessionUuid,
                                   const juce::IPAddress& hostAddress,
                                   juce::int32 advertisedPort,
                                   const SessionNonce& clientNonce)
{
    return buildSessionResponse (sessionUuid, hostAddress, advertisedPort, clientNonce, getComputerName());
}
