/*
 * Checks the byte format of media and vandrel frames and the parsing of fault options, with no
 * socket or running relay. A media header is a varint holding the body size shifted left by two,
 * with bit 0 marking a control message and bit 1 a bitset stored at the start of the body. The
 * tests write frames and parse them back, then feed hand-made bytes to tell corrupt input, which
 * cannot become valid, from incomplete input, which may still grow into a frame. Most tests are
 * tables whose row name appears in a failure.
 */
#include "relay_framing.h"
#include "media_relay.h"

#include <gtest/gtest.h>

#include <string>

using namespace mediarelay;

namespace {

std::string bytes(std::initializer_list<int> values)
{
    // Builds byte strings from numbers, because a literal with a zero byte would be cut short when
    // converted to std::string.
    std::string out;
    for (const int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

TEST(RelayFramingTest, WritesTheGoldenFrames)
{
    struct Case {
        const char* name;
        bool control;
        std::uint32_t bitset;
        std::string content;
        std::string expectedStart;
    };
    // Worked headers: 3 control bytes give 3 * 4 + 1 = 0x0D. Ten bytes with bitset 4 give (10 + 1)
    // * 4 + 2 = 0x2E, as the bitset byte counts as body. With bitset 1 nothing extra is stored and
    // the header is 10 * 4 = 0x28.
    const Case cases[] = {
        { "framed empty client ping", true, 0, bytes({ 0x82, 0x01, 0x00 }), bytes({ 0x0D, 0x82, 0x01, 0x00 }) },
        { "10-byte payload, bitset 4", false, 4, std::string(10, 'x'), bytes({ 0x2E, 0x04 }) + std::string(10, 'x') },
        { "10-byte payload, bitset 1", false, 1, std::string(10, 'x'), bytes({ 0x28 }) + std::string(10, 'x') },
        { "20-byte control message", true, 0, std::string(20, 'c'), bytes({ 0x51 }) + std::string(20, 'c') },
        { "VP8 key frame payload", false, 1, bytes({ 0x01, 0xAC, 0x02, 0x08, 0xAA, 0xBB }),
            bytes({ 0x18, 0x01, 0xAC, 0x02, 0x08, 0xAA, 0xBB }) },
    };
    for (const Case& c : cases) {
        std::string out;
        ASSERT_TRUE(makeMediaFrame(out, c.control, c.bitset, c.content)) << c.name;
        EXPECT_EQ(toHex(out), toHex(c.expectedStart)) << c.name;

        MediaFrame frame;
        std::string error;
        ASSERT_EQ(parseMediaFrame(out.data(), out.size(), frame, error), ParseResult::Complete) << c.name;
        EXPECT_EQ(frame.control, c.control) << c.name;
        // A control frame and a payload of bitset 1 carry no bitset on the wire, and the parser
        // reports 1 for both, although control rows pass in 0.
        EXPECT_EQ(frame.bitset, c.control || c.bitset < 2 ? 1u : c.bitset) << c.name;
        EXPECT_EQ(out.substr(frame.contentOffset, frame.contentSize), c.content) << c.name;
        EXPECT_EQ(frame.totalSize, out.size()) << c.name;
        // Every strict prefix is incomplete, never corrupt.
        for (std::size_t cut = 0; cut < out.size(); ++cut) {
            EXPECT_EQ(parseMediaFrame(out.data(), cut, frame, error), ParseResult::Incomplete) << c.name << cut;
        }
    }

    std::string vandrel;
    ASSERT_TRUE(makeVandrelFrame(vandrel, bytes({ 0x7A, 0x00 })));
    EXPECT_EQ(toHex(vandrel), "027a00");
    // Same string as before: the writer replaces what it held, so the result is the single length
    // byte 00 and not both frames.
    ASSERT_TRUE(makeVandrelFrame(vandrel, std::string()));
    EXPECT_EQ(toHex(vandrel), "00");
}

TEST(RelayFramingTest, ReadsBadMediaFramesAsCorrupt)
{
    struct Case {
        const char* name;
        std::string input;
        ParseResult expected;
    };
    std::string overBound;
    // One byte over the 16 MiB body limit must be refused from the header alone, while exactly 16
    // MiB is allowed and merely waits for its body.
    appendVarint(overBound, ((16u << 20) + 1) << 2);
    std::string atBound;
    appendVarint(atBound, (16u << 20) << 2);
    // In 06 80 the body is one byte, and that byte says the bitset goes on, so more input cannot
    // help. In 0A 80 01 the body is two bytes, all of them the bitset 128, which leaves valid
    // empty content.
    const Case cases[] = {
        { "body above 16 MiB", overBound, ParseResult::Corrupt },
        { "body of 16 MiB, not yet there", atBound, ParseResult::Incomplete },
        { "bitset past the body", bytes({ 0x06, 0x80 }), ParseResult::Corrupt },
        { "bitset varint ending right at the body's end", bytes({ 0x0A, 0x80, 0x01 }), ParseResult::Complete },
        { "header beyond 32 bits", bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0x7F }), ParseResult::Corrupt },
        { "header of six bytes", bytes({ 0x80, 0x80, 0x80, 0x80, 0x80, 0x00 }), ParseResult::Corrupt },
        { "empty", std::string(), ParseResult::Incomplete },
    };
    for (const Case& c : cases) {
        MediaFrame frame;
        std::string error;
        EXPECT_EQ(parseMediaFrame(c.input.data(), c.input.size(), frame, error), c.expected) << c.name;
        if (c.expected == ParseResult::Corrupt) {
            EXPECT_FALSE(error.empty()) << c.name;
        }
    }
    std::string out;
    // The writer keeps the same limit as the parser, so it refuses a body of 16 MiB and one byte.
    EXPECT_FALSE(makeMediaFrame(out, false, 1, std::string((16u << 20) + 1, 'x')));
}

TEST(RelayFramingTest, ReadsVandrelHeaders)
{
    struct Case {
        const char* name;
        std::string input;
        ParseResult expected;
        std::size_t body;
    };
    // The length varint may take three bytes at most. A third byte with its continuation bit set
    // is corrupt at once, with or without a fourth, while 80 80 may still be completed. FF FF 7F
    // is the largest length, 2097151, and AC 02 is 44 + 2 * 128 = 300.
    const Case cases[] = {
        { "empty message", bytes({ 0x00 }), ParseResult::Complete, 0 },
        { "80 80 80", bytes({ 0x80, 0x80, 0x80 }), ParseResult::Corrupt, 0 },
        { "80 80 80 01", bytes({ 0x80, 0x80, 0x80, 0x01 }), ParseResult::Corrupt, 0 },
        { "FF FF 7F without its body", bytes({ 0xFF, 0xFF, 0x7F }), ParseResult::Incomplete, 0 },
        { "80 80", bytes({ 0x80, 0x80 }), ParseResult::Incomplete, 0 },
        { "two-byte length", bytes({ 0xAC, 0x02 }) + std::string(300, 'm'), ParseResult::Complete, 300 },
    };
    for (const Case& c : cases) {
        std::size_t header = 0;
        std::size_t body = 0;
        std::string error;
        EXPECT_EQ(parseVandrelFrame(c.input.data(), c.input.size(), header, body, error), c.expected) << c.name;
        if (c.expected == ParseResult::Complete) {
            EXPECT_EQ(body, c.body) << c.name;
        }
    }
}

TEST(RelayFramingTest, FaultOptions)
{
    struct Case {
        const char* text;
        bool ok;
    };
    // Probabilities must lie between 0 and 1, a delay must not be negative and takes at most one
    // jitter after the colon; a missing value, an empty name or an unknown name is refused.
    const Case cases[] = { { "drop=0.5", true }, { "delay=40", true }, { "delay=40:10", true }, { "reorder=1", true },
        { "duplicate=0", true }, { "drop=1.5", false }, { "delay=-1", false }, { "delay=1:2:3", false },
        { "stall=1", false }, { "drop", false }, { "=1", false } };
    for (const Case& c : cases) {
        MediaFaults faults;
        EXPECT_EQ(parseFaultOption(QString::fromLatin1(c.text), faults), c.ok) << c.text;
    }
    // Options add up in one MediaFaults: parsing drop after delay=40:10 must leave the delay and
    // the jitter as they were.
    MediaFaults faults;
    ASSERT_TRUE(parseFaultOption(QStringLiteral("delay=40:10"), faults));
    ASSERT_TRUE(parseFaultOption(QStringLiteral("drop=0.25"), faults));
    EXPECT_EQ(faults.delayMs, 40);
    EXPECT_EQ(faults.jitterMs, 10);
    EXPECT_DOUBLE_EQ(faults.drop, 0.25);
}

} // namespace
