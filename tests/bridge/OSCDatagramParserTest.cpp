/*
 * Checks the datagram parser from both sides: what the framework's own sender writes must come
 * back unchanged, and malformed bytes must give an empty optional. Valid input is either captured
 * from a loopback socket or spelled out byte by byte. The refused datagrams are a table run
 * through one parameterised test, and a small builder nests bundles to probe the depth limit.
 * Lengths are passed explicitly throughout, because OSC data is full of zero bytes.
 */
#include "bridge/OSCDatagramParser.h"
#include "support/OscBuilders.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::message;

namespace
{
    // Parts must be built with an explicit length: a std::string made from a bare literal would
    // stop at its first zero byte.
    std::string bytes (std::initializer_list<std::string> parts)
    {
        std::string all;
        for (const auto& p : parts)
            all += p;
        return all;
    }

    // The 17 characters of the address are padded to 20 bytes, the type tags to 8, and the
    // big-endian arguments 1, 60 and 1.0f (3F 80 00 00) take 12, which makes 40 bytes in all.
    const std::string noteOn = bytes ({ std::string ("/zqv/midi/note/on\0\0\0", 20), std::string (",iif\0\0\0\0", 8),
                                        std::string ("\0\0\0\1\0\0\0\x3c\x3f\x80\0\0", 12) });

    std::optional<juce::OSCBundle::Element> parse (const std::string& datagram)
    {
        return OSCDatagramParser::parse (datagram.data(), datagram.size());
    }

    /** What juce::OSCSender puts on the wire for the content, read from a loopback socket. */
    std::string sentByJuce (const std::function<bool (juce::OSCSender&)>& send)
    {
        juce::DatagramSocket socket (false);
        // Port 0 lets the system pick a free port, so the sender has to ask the socket which one
        // it got.
        EXPECT_TRUE (socket.bindToPort (0, "127.0.0.1"));

        juce::OSCSender sender;
        EXPECT_TRUE (sender.connect ("127.0.0.1", socket.getBoundPort()));
        EXPECT_TRUE (send (sender));

        char buffer[65536];
        EXPECT_EQ (socket.waitUntilReady (true, 2000), 1);
        const auto size = socket.read (buffer, (int) sizeof (buffer), false);
        // A failed read returns a negative size, which becomes an empty string instead of a huge
        // length.
        return std::string (buffer, (size_t) juce::jmax (0, size));
    }

    TEST (OSCDatagramParser, ReadsWhatTheFrameworkWrites)
    {
        auto original = message ("/zqv/midi/x", { 7, -1.5f, juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")) });
        original.addBlob (juce::MemoryBlock ("abc", 3));
        original.addColour (juce::OSCColour::fromInt32 (0x11223344));

        const auto parsed = parse (sentByJuce ([&] (juce::OSCSender& s) { return s.send (original); }));
        ASSERT_TRUE (parsed && parsed->isMessage());

        const auto& m = parsed->getMessage();
        EXPECT_EQ (m.getAddressPattern().toString(), "/zqv/midi/x");
        // This must stop the test when it fails, as the lines below index the arguments.
        ASSERT_EQ (m.size(), 5);
        EXPECT_EQ (m[0].getInt32(), 7);
        EXPECT_FLOAT_EQ (m[1].getFloat32(), -1.5f);
        EXPECT_EQ (m[2].getString(), juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));
        EXPECT_EQ (m[3].getBlob(), juce::MemoryBlock ("abc", 3));
        EXPECT_EQ (m[4].getColour().toInt32(), 0x11223344u);

        // An explicit time tag differs from the default, which means "immediately", so a parser
        // that dropped the inner tag would be noticed.
        juce::OSCBundle inner (juce::OSCTimeTag (12345));
        inner.addElement (message ("/b", { 2 }));
        juce::OSCBundle outer;
        outer.addElement (message ("/a", { 1 }));
        outer.addElement (inner);

        const auto bundle = parse (sentByJuce ([&] (juce::OSCSender& s) { return s.send (outer); }));
        ASSERT_TRUE (bundle && bundle->isBundle());
        ASSERT_EQ (bundle->getBundle().size(), 2);
        EXPECT_TRUE (bundle->getBundle()[0].isMessage());
        ASSERT_TRUE (bundle->getBundle()[1].isBundle());
        EXPECT_EQ (bundle->getBundle()[1].getBundle().getTimeTag().getRawTimeTag(), 12345u);
        EXPECT_EQ (bundle->getBundle()[1].getBundle()[0].getMessage().getAddressPattern().toString(), "/b");
    }

    TEST (OSCDatagramParser, EveryTruncationOfAValidDatagramIsRefusedWithoutReadingPastIt)
    {
        // The whole datagram has to be accepted first; otherwise the refusals below would prove
        // nothing about truncation.
        ASSERT_TRUE (parse (noteOn).has_value());

        // Each prefix is copied to a buffer of exactly its size, so a read past it would be caught by the sanitizers.
        for (size_t length = 0; length < noteOn.size(); ++length)
        {
            const std::unique_ptr<char[]> exact (new char[length + 1]);
            std::memcpy (exact.get(), noteOn.data(), length);

            const auto parsed = OSCDatagramParser::parse (exact.get(), length);

            // A prefix that ends after the last argument's last padding would be valid; none is here.
            EXPECT_FALSE (parsed.has_value()) << length;
        }
    }

    struct RefusedCase
    {
        const char* name;
        std::string datagram;
    };

    // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of
    // the struct's contents.
    void PrintTo (const RefusedCase& c, std::ostream* os) { *os << c.name; }

    class OSCDatagramParserRefuses : public ::testing::TestWithParam<RefusedCase> {};

    TEST_P (OSCDatagramParserRefuses, MalformedInput)
    {
        EXPECT_FALSE (parse (GetParam().datagram).has_value());
    }

    // Builds from the inside out: an 8-byte message without arguments is wrapped depth times in a
    // 16-byte bundle header and a 4-byte element size. Depth 1 gives 28 bytes, depth 2 gives 48.
    std::string nestedBundles (int depth)
    {
        std::string content = std::string ("/x\0\0,\0\0\0", 8);

        for (int i = 0; i < depth; ++i)
        {
            // The size is taken before the content is wrapped, and written with the highest byte
            // first as OSC requires: 28 becomes 00 00 00 1C.
            const auto size = (juce::uint32) content.size();
            const char sizeBytes[] { (char) (size >> 24), (char) (size >> 16), (char) (size >> 8), (char) size };
            content = std::string ("#bundle\0\0\0\0\0\0\0\0\1", 16) + std::string (sizeBytes, 4) + content;
        }

        return content;
    }

    // Several cases lie about a length: the blob claims 16 bytes where 2 follow, and an element
    // claims 64 where 8 follow. C0 B4 is a two-byte form of the character 4, which UTF-8 forbids.
    // The string without an end fills its last four bytes with letters, leaving no room for a
    // zero. The function at the end turns each name into part of a test name, so names must be
    // unique and free of blanks.
    INSTANTIATE_TEST_SUITE_P (Cases, OSCDatagramParserRefuses, ::testing::Values (
        RefusedCase { "InvalidUtf8InAddress",  bytes ({ std::string ("/a\xaf\0,\0\0\0", 8) }) },
        RefusedCase { "InvalidUtf8InString",   bytes ({ std::string ("/a\0\0,s\0\0\xc3\0\0\0", 12) }) },
        RefusedCase { "OverlongUtf8InString",  bytes ({ std::string ("/a\0\0,s\0\0\xc0\xb4\0\0", 12) }) },
        RefusedCase { "NoTypeTags",            std::string ("/a\0\0", 4) },
        RefusedCase { "TypeTagsWithoutComma",  std::string ("/a\0\0ii\0\0\0\0\0\1\0\0\0\2", 16) },
        RefusedCase { "UnknownType",           std::string ("/a\0\0,h\0\0\0\0\0\0\0\0\0\1", 16) },
        RefusedCase { "AddressWithoutSlash",   std::string ("abc\0,\0\0\0", 8) },
        RefusedCase { "AddressWithBlank",      std::string ("/a b\0\0\0\0,\0\0\0", 12) },
        RefusedCase { "StringWithoutEnd",      std::string ("/a\0\0,s\0\0abcd", 12) },
        RefusedCase { "BlobLongerThanData",    std::string ("/a\0\0,b\0\0\0\0\0\x10xx", 14) },
        RefusedCase { "BundleShortHeader",     std::string ("#bundle\0\0\0", 10) },
        RefusedCase { "BundleWrongWord",       std::string ("#bungle\0\0\0\0\0\0\0\0\1", 16) },
        RefusedCase { "ElementSizeNotFour",    bytes ({ std::string ("#bundle\0\0\0\0\0\0\0\0\1\0\0\0\x07", 20), std::string ("/x\0\0,\0\0", 7) }) },
        RefusedCase { "ElementPastTheEnd",     bytes ({ std::string ("#bundle\0\0\0\0\0\0\0\0\1\0\0\0\x40", 20), std::string ("/x\0\0,\0\0\0", 8) }) },
        RefusedCase { "NestedTooDeep",         nestedBundles (OSCDatagramParser::maxBundleDepth + 2) },
        RefusedCase { "Empty",                 std::string() }
    ), [] (const auto& info) { return std::string (info.param.name); });

    TEST (OSCDatagramParser, AcceptsNestingWithinTheLimitAndEmptyBundles)
    {
        EXPECT_TRUE (parse (nestedBundles (3)).has_value());
        EXPECT_TRUE (parse (nestedBundles (OSCDatagramParser::maxBundleDepth)).has_value());

        // A bundle may end right after its 16-byte header; the time tag with the raw value 1 is
        // the one that means "immediately".
        const auto empty = parse (std::string ("#bundle\0\0\0\0\0\0\0\0\1", 16));
        ASSERT_TRUE (empty && empty->isBundle());
        EXPECT_EQ (empty->getBundle().size(), 0);
        EXPECT_TRUE (empty->getBundle().getTimeTag().isImmediately());
    }
}
