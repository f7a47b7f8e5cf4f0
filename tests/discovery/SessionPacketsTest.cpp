#include "discovery/SessionPackets.h"
#include "network/ComputerName.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    std::vector<juce::uint8> bytesOf (const PacketWriter& packet)
    {
        return { packet.getData(), packet.getData() + packet.getSize() };
    }

    const SessionNonce exampleNonce { 1, 2, 3, 4, 5, 6, 7, 8 };

    juce::Uuid exampleUuid()
    {
        const juce::uint8 raw[] { 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x46, 0x17,
                                  0x98, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f };
        return juce::Uuid (raw);
    }

    TEST (SessionResponse, NamingAddressPortAndComputerIsByteExact)
    {
        const std::vector<juce::uint8> expected {
            0x0C, 0x01, 0x00, 0x00, 0x27, 0x0F, 0x53, 0x52, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
            0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x46, 0x17, 0x98, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,
            0x00, 0x00, 0x00, 0x03, 0x50, 0x43, 0x31, 0x00, 0x00, 0x00, 0x03, 0x50, 0x43, 0x31, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0x20, 0x31, 0x30, 0x31, 0x31, 0x31, 0x32,
            0x31, 0x33, 0x31, 0x34, 0x31, 0x35, 0x34, 0x36, 0x31, 0x37, 0x39, 0x38, 0x31, 0x39, 0x31, 0x61,
            0x31, 0x62, 0x31, 0x63, 0x31, 0x64, 0x31, 0x65, 0x31, 0x66, 0x00, 0x00, 0x00, 0x04, 0xC0, 0xA8,
            0x01, 0x14, 0x00, 0x00, 0x23, 0x29, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01,
            0x00, 0x00, 0x01, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 };

        const auto packet = buildSessionResponse (exampleUuid(), juce::IPAddress ("192.168.1.20"), 9001,
                                                  exampleNonce, "PC1");

        EXPECT_FALSE (packet.hasOverflowed());
        EXPECT_EQ (bytesOf (packet), expected);
    }

    juce::int32 int32At (const std::vector<juce::uint8>& bytes, size_t offset)
    {
        return (juce::int32) (((juce::uint32) bytes[offset] << 24) | ((juce::uint32) bytes[offset + 1] << 16)
                              | ((juce::uint32) bytes[offset + 2] << 8) | (juce::uint32) bytes[offset + 3]);
    }

    TEST (SessionResponse, NameLengthsCountUtf8BytesAndEveryLaterFieldShifts)
    {
        const auto name = juce::String (juce::CharPointer_UTF8 ("B\xc3\xbcro-\xe2\x82\xac"));   // "Büro-€": 6 characters, 9 bytes
        const auto bytes = bytesOf (buildSessionResponse (exampleUuid(), juce::IPAddress ("10.0.0.7"), 9100,
                                                          exampleNonce, name));
        const size_t n = 9;

        ASSERT_EQ (bytes.size(), 122 + 2 * n);
        EXPECT_EQ (int32At (bytes, 32), (juce::int32) n);
        EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes.data() + 36, (int) n), name);
        EXPECT_EQ (int32At (bytes, 36 + n), (juce::int32) n);
        EXPECT_EQ (bytes[88 + 2 * n], 10);
        EXPECT_EQ (bytes[91 + 2 * n], 7);
        EXPECT_EQ (int32At (bytes, 92 + 2 * n), 9100);
    }

    TEST (SessionResponse, EmptyNameGivesTheShortestAnswer)
    {
        const auto packet = buildSessionResponse (exampleUuid(), juce::IPAddress ("10.0.0.7"), 9001, exampleNonce, {});
        const auto bytes = bytesOf (packet);

        ASSERT_EQ (bytes.size(), 122u);
        EXPECT_EQ (int32At (bytes, 32), 0);
        EXPECT_EQ (int32At (bytes, 36), 0);
    }

    TEST (SessionResponse, AnOverlongNameNeverMakesAPacketOverTheCapacity)
    {
        for (const auto length : { 450, 451, 452, 460, 1000, 5000 })
        {
            const auto packet = buildSessionResponse (exampleUuid(), juce::IPAddress ("10.0.0.7"), 9001,
                                                      exampleNonce, juce::String::repeatedString ("x", length));
            EXPECT_LE (packet.getSize(), 1024) << length;
            EXPECT_EQ (packet.hasOverflowed(), 122 + 2 * length > 1024) << length;
        }

        // The largest name the computer-name lookup can give fits with room to spare.
        const auto longest = limitToUtf16Units (juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 ("\xe2\x82\xac")), 500), 127);
        const auto packet = buildSessionResponse (exampleUuid(), juce::IPAddress ("10.0.0.7"), 9001, exampleNonce, longest);
        EXPECT_FALSE (packet.hasOverflowed());
        EXPECT_EQ (packet.getSize(), 122 + 2 * 381);
    }

    TEST (SessionResponse, SessionIdIsTheUuidInLowerCaseHex)
    {
        const juce::Uuid uuid;
        const auto bytes = bytesOf (buildSessionResponse (uuid, juce::IPAddress ("10.0.0.7"), 9001, exampleNonce, "PC"));
        const size_t n = 2;

        EXPECT_EQ (std::vector<juce::uint8> (bytes.begin() + 16, bytes.begin() + 32),
                   std::vector<juce::uint8> (uuid.getRawData(), uuid.getRawData() + 16));
        EXPECT_EQ (int32At (bytes, 48 + 2 * n), 32);
        EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes.data() + 52 + 2 * n, 32), uuid.toString());
        EXPECT_TRUE (uuid.toString().containsOnly ("0123456789abcdef"));
    }

    struct QueryCase
    {
        const char* name;
        int size;
        std::function<void (std::vector<juce::uint8>&)> edit;
        bool isQuery;
    };

    void PrintTo (const QueryCase& c, std::ostream* os) { *os << c.name; }

    class SessionQueryRecognition : public ::testing::TestWithParam<QueryCase> {};

    TEST_P (SessionQueryRecognition, AcceptsExactlyTheSearchQueries)
    {
        std::vector<juce::uint8> datagram ((size_t) GetParam().size, 0xee);

        if (datagram.size() >= 16)
        {
            const juce::uint8 header[] { 0x0c, 0x01, 0x00, 0x00, 0x27, 0x0f, 'S', 'Q', 9, 8, 7, 6, 5, 4, 3, 2 };
            std::copy (std::begin (header), std::end (header), datagram.begin());
        }

        if (GetParam().edit)
            GetParam().edit (datagram);

        SessionNonce nonce {};
        EXPECT_EQ (isSessionQuery (datagram.data(), (int) datagram.size(), nonce), GetParam().isQuery);

        if (GetParam().isQuery)
            EXPECT_EQ (nonce, (SessionNonce { 9, 8, 7, 6, 5, 4, 3, 2 }));
    }

    INSTANTIATE_TEST_SUITE_P (Cases, SessionQueryRecognition, ::testing::Values (
        QueryCase { "ThirtyOneBytes",   31,   {}, false },
        QueryCase { "ThirtyTwoBytes",   32,   {}, true },
        QueryCase { "MaximumSize",      1023, {}, true },
        QueryCase { "OverMaximumSize",  1024, {}, false },
        QueryCase { "Empty",            0,    {}, false },
        QueryCase { "WrongVersion",     32,   [] (auto& d) { d[0] = 0x0b; }, false },
        QueryCase { "AnswerType",       32,   [] (auto& d) { d[7] = 'R'; }, false },
        QueryCase { "LowerCaseType",    32,   [] (auto& d) { d[6] = 's'; }, false },
        QueryCase { "OtherPlatform",    32,   [] (auto& d) { d[1] = 0x7f; }, true },
        QueryCase { "GameIdZero",       32,   [] (auto& d) { d[2] = d[3] = d[4] = d[5] = 0; }, true }
    ), [] (const auto& info) { return std::string (info.param.name); });

    TEST (SessionQueryRecognition, NullDataIsNoQuery)
    {
        SessionNonce nonce {};
        EXPECT_FALSE (isSessionQuery (nullptr, 32, nonce));
    }

    TEST (PacketWriter, StopsAtCapacityAndAppendsNothingAfterOverflowing)
    {
        PacketWriter packet (10);
        packet.writeInt32 (0x01020304);
        packet.writeString ("ab");               // 4 + 2 bytes: exactly full
        EXPECT_EQ (packet.getSize(), 10);
        EXPECT_FALSE (packet.hasOverflowed());

        packet.writeByte (1);
        EXPECT_TRUE (packet.hasOverflowed());
        EXPECT_EQ (packet.getSize(), 10);

        PacketWriter partial (7);
        partial.writeString ("abcd");            // the length fits, the bytes do not
        EXPECT_TRUE (partial.hasOverflowed());
        EXPECT_EQ (partial.getSize(), 4);
        partial.writeByte (1);                   // room for it, but overflowed already
        EXPECT_EQ (partial.getSize(), 4);

        PacketWriter tight (3);
        tight.writeInt32 (1);
        EXPECT_TRUE (tight.hasOverflowed());
        EXPECT_EQ (tight.getSize(), 0);
    }

    TEST (ComputerName, IsCutAtWholeCharactersWithinTheUnitLimit)
    {
        const auto emoji = juce::String (juce::CharPointer_UTF8 ("\xf0\x9f\x8e\xb9"));   // two UTF-16 units

        EXPECT_EQ (limitToUtf16Units (juce::String::repeatedString ("a", 200), 127).length(), 127);
        EXPECT_EQ (limitToUtf16Units ("PC1", 127), "PC1");
        EXPECT_EQ (limitToUtf16Units (juce::String::repeatedString ("a", 126) + emoji, 127).length(), 126);
        EXPECT_EQ (limitToUtf16Units (juce::String::repeatedString ("a", 125) + emoji, 127),
                   juce::String::repeatedString ("a", 125) + emoji);
        EXPECT_LE (getComputerName().length(), 127);
    }
}
