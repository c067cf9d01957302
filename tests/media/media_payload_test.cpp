/*
 * Pins down the byte formats media travels in and the conversions around them. A video frame
 * passes through two layers: fromVideoFrameData writes flags, counter and codec, then
 * mediaframe::writePayload adds size and substream bitset; mediaframe::read and toVideoFrameData
 * undo them in reverse. The layer id is absent from the inner payload and travels as the bitset of
 * the outer frame. Expected bytes are written out by hand, so a change of format fails here even
 * when writer and reader still agree. Tests that count log records clear the shared log first.
 */
#include "media/media_payload.h"
#include "media/user_input_mouse_state.h"

#include "log_capture.h"
#include "mediaService/wireProtocol.pb.h"
#include "vandrel/vandrelMain.pb.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// In the expected bytes 01 is the key frame flag, ac 02 the counter, 08 the codec and the rest the
// frame data. 300 as a varint is its low seven bits, 0x2c, with the continuation bit set, giving
// ac, then 300 >> 7 = 2.
TEST(MediaPayloadTest, VideoPayloadGoldenBytes)
{
    const VideoFrameData frame(VideoCodec::VP8, 300, true, hex("AABB"), std::uint8_t(0));
    QByteArray out("stale content that must go");
    ASSERT_TRUE(fromVideoFrameData(frame, out));
    EXPECT_EQ(out.toHex(' '), QByteArray("01 ac 02 08 aa bb"));

    // The layer id is not among those six bytes; toVideoFrameData takes it as its last argument
    // and hands it back.
    const VideoFrameData back = toVideoFrameData(out.constData(), static_cast<std::size_t>(out.size()), 0);
    EXPECT_EQ(back.codec, VideoCodec::VP8);
    EXPECT_EQ(back.frameCounter, 300u);
    EXPECT_TRUE(back.keyframe);
    EXPECT_EQ(back.bytes, hex("AABB"));
    EXPECT_EQ(back.layerId, std::optional<std::uint8_t>(0));

    for (const VideoCodec::Type codec : { VideoCodec::None, VideoCodec::Invalid }) {
        EXPECT_FALSE(fromVideoFrameData(VideoFrameData(codec, 1, false, hex("AA"), std::nullopt), out)) << int(codec);
    }
}

// A payload that cannot be read must come back as Invalid with its other members empty, keeping
// nothing of what was parsed before the fault.
TEST(MediaPayloadTest, MalformedVideoPayloadsGiveTheInvalidFrame)
{
    struct Case {
        const char* payload;
        bool valid;
        VideoCodec::Type codec;
    };
    // The layout is a flag byte, a counter varint, a codec byte and the data. In 000507aa the
    // codec byte 07 is neither 08 for VP8 nor 09 for VP9; in 0080 the continuation bit promises a
    // counter byte that is not there.
    const Case cases[] = {
        { "", false, VideoCodec::Invalid },
        { "0005", false, VideoCodec::Invalid }, // no codec byte
        { "000508", true, VideoCodec::VP8 }, // empty frame: the receiver drops it
        { "000507aa", false, VideoCodec::Invalid },
        { "0080", false, VideoCodec::Invalid }, // counter varint cut short
        { "fe0709cc", true, VideoCodec::VP9 }, // other flag bits are ignored
    };
    for (const Case& c : cases) {
        const QByteArray payload = hex(c.payload);
        // Layer 3 is passed in each time so that the check below shows an invalid frame losing it.
        const VideoFrameData frame = toVideoFrameData(payload.constData(), static_cast<std::size_t>(payload.size()), 3);
        EXPECT_EQ(frame.codec, c.codec) << c.payload;
        if (!c.valid) {
            EXPECT_TRUE(frame.bytes.isEmpty()) << c.payload;
            EXPECT_EQ(frame.frameCounter, 0u) << c.payload;
            EXPECT_FALSE(frame.layerId.has_value()) << c.payload;
            EXPECT_FALSE(frame.keyframe) << c.payload;
        }
    }
    const QByteArray empty = hex("000508");
    EXPECT_TRUE(toVideoFrameData(empty.constData(), 3, std::nullopt).bytes.isEmpty());
}

// The header varint is body size * 4, plus 2 if a bitset follows, plus 1 for a control frame. Ten
// bytes with bitset 4 have a body of 11, so 11 * 4 + 2 = 46 = 0x2e.
TEST(MediaPayloadTest, FrameWriterGoldenHeaders)
{
    QByteArray out;
    const QByteArray ten(10, 'x');
    ASSERT_TRUE(mediaframe::writePayload(out, ten.constData(), 10, SubstreamBitset(4)));
    EXPECT_EQ(out.left(2).toHex(' '), QByteArray("2e 04"));
    EXPECT_EQ(out.size(), 12);
    // Bitset 1 is the default and is left out of the frame: 10 * 4 = 40 = 0x28, and one byte less
    // in all.
    ASSERT_TRUE(mediaframe::writePayload(out, ten.constData(), 10, SubstreamBitset(1)));
    EXPECT_EQ(out.left(1).toHex(), QByteArray("28"));
    EXPECT_EQ(out.size(), 11);
    ASSERT_TRUE(mediaframe::writeControl(out, QByteArray(20, 'c')));
    EXPECT_EQ(out.left(1).toHex(), QByteArray("51"));

    // An empty ping serializes to the tag 82 01 and the length 00; the tag is the varint 130,
    // field 16 with wire type 2. Three bytes give 3 * 4 + 1 = 13 = 0x0d.
    mediaService::ControlMsgFromClient ping;
    ping.mutable_ping();
    ASSERT_TRUE(mediaframe::writeControl(out, QByteArray::fromStdString(ping.SerializeAsString())));
    EXPECT_EQ(out.toHex(' '), QByteArray("0d 82 01 00"));
}

// A refused payload must leave the output as it was and log one record, so that a caller is not
// left with half a frame.
TEST(MediaPayloadTest, OversizedPayloadIsDroppedWithItsRecord)
{
    LogCapture& logs = LogCapture::instance();
    logs.clear();
    QByteArray out("kept");
    const std::string big(mediaframe::maxBodySize + 1, 'b');
    EXPECT_FALSE(mediaframe::writePayload(out, big.data(), big.size(), SubstreamBitset(1)));
    EXPECT_EQ(out, QByteArray("kept"));
    EXPECT_EQ(logs.withMessage("serialization of payload header failed").size(), 1u);
    const std::string atBound(mediaframe::maxBodySize, 'b');
    EXPECT_TRUE(mediaframe::writePayload(out, atBound.data(), atBound.size(), SubstreamBitset(1)));
}

// read returns the number of bytes a frame took, or 0 while it is incomplete, and the caller moves
// the offset on by that. The stream holds a control frame of 4 bytes, a payload frame of 5 and the
// first 5 bytes of one of 11.
TEST(MediaPayloadTest, FrameReaderTakesWholeFramesOnly)
{
    QByteArray stream;
    QByteArray frame;
    mediaframe::writeControl(frame, hex("820100"));
    stream += frame;
    mediaframe::writePayload(frame, "abc", 3, SubstreamBitset(4));
    stream += frame;
    mediaframe::writePayload(frame, "0123456789", 10, SubstreamBitset(1));
    stream += frame.left(5);

    std::size_t offset = 0;
    mediaframe::Frame f;
    std::size_t used = mediaframe::read(stream.constData(), std::size_t(stream.size()), offset, f);
    ASSERT_EQ(used, 4u);
    EXPECT_TRUE(f.control);
    EXPECT_EQ(QByteArray(f.content, qsizetype(f.contentSize)), hex("820100"));
    offset += used;
    used = mediaframe::read(stream.constData(), std::size_t(stream.size()), offset, f);
    ASSERT_EQ(used, 5u);
    EXPECT_FALSE(f.control);
    EXPECT_EQ(f.bitset, SubstreamBitset(4));
    EXPECT_EQ(QByteArray(f.content, qsizetype(f.contentSize)), QByteArray("abc"));
    offset += used;
    EXPECT_EQ(mediaframe::read(stream.constData(), std::size_t(stream.size()), offset, f), 0u);

    // A bitset that reads 0 counts as 1.
    const QByteArray zero = hex("0a0061");
    ASSERT_EQ(mediaframe::read(zero.constData(), 3, 0, f), 3u);
    EXPECT_EQ(f.bitset, SubstreamBitset(1));
}

// Input that more bytes cannot repair throws, unlike a merely incomplete frame, which gives 0.
TEST(MediaPayloadTest, CorruptFramesThrow)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    // 84 80 80 20 decodes to 67108868, and shifted right by two that is 16777217, one more than 16
    // MiB. 06 announces a one-byte body with a bitset, but 80 asks for a second bitset byte
    // outside that body.
    const Case cases[] = {
        { "above 16 MiB", hex("84808020"), "media frame too large" },
        { "bitset past the body", hex("0680"), "error while trying to extract the substream bitset varint from the buffer" },
    };
    for (const Case& c : cases) {
        mediaframe::Frame f;
        try {
            mediaframe::read(c.bytes.constData(), std::size_t(c.bytes.size()), 0, f);
            ADD_FAILURE() << c.name << " did not throw";
        } catch (const flog::exception& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
    }
    // The largest frame that is allowed, still incomplete: no throw.
    QByteArray header;
    // Decodes to 67108864, a body of exactly 16777216 bytes.
    header.append(char(0x80)).append(char(0x80)).append(char(0x80)).append(char(0x20));
    mediaframe::Frame f;
    EXPECT_EQ(mediaframe::read(header.constData(), 4, 0, f), 0u);
}

TEST(MediaPayloadTest, SubstreamBitsets)
{
    struct LayerCase {
        std::uint32_t bits;
        std::optional<std::uint8_t> layer;
    };
    // A bitset maps to a layer only if a single bit is set: 4 is bit 2, hence layer 2, while 0 and
    // 6 (bits 1 and 2) give none.
    const LayerCase layers[] = { { 0, std::nullopt }, { 6, std::nullopt }, { 1, 0 }, { 4, 2 }, { 0x80000000u, 31 } };
    for (const LayerCase& c : layers) {
        EXPECT_EQ(SubstreamBitset::toLayerId(SubstreamBitset(c.bits)), c.layer) << c.bits;
    }
    EXPECT_EQ(SubstreamBitset::fromLayerId(3), SubstreamBitset(8));
    // The bit position wraps at 32, so layer 33 lands on bit 1.
    EXPECT_EQ(SubstreamBitset::fromLayerId(33), SubstreamBitset(2));
    try {
        SubstreamBitset::fromLayerId(std::nullopt);
        ADD_FAILURE() << "no exception";
    } catch (const flog::exception& e) {
        EXPECT_STREQ(e.what(), "layerId not set");
    }
    // A quality includes the layers below it: medium is layers 0 and 1 (0b011), high adds layer 2
    // (0b111). A value outside the enum counts as high.
    EXPECT_EQ(SubstreamBitset::fromStreamQuality(StreamQuality::LowQuality), SubstreamBitset(1));
    EXPECT_EQ(SubstreamBitset::fromStreamQuality(StreamQuality::MediumQuality), SubstreamBitset(3));
    EXPECT_EQ(SubstreamBitset::fromStreamQuality(StreamQuality::HighQuality), SubstreamBitset(7));
    EXPECT_EQ(SubstreamBitset::fromStreamQuality(static_cast<StreamQuality::Type>(9)), SubstreamBitset(7));

    std::ostringstream printed;
    printed << SubstreamBitset(5);
    EXPECT_EQ(printed.str(), "00000000000000000000000000000101");
}

TEST(MediaPayloadTest, CodecsAndKinds)
{
    LogCapture& logs = LogCapture::instance();
    logs.clear();
    EXPECT_TRUE(Media::supportedDecoders(Media::Type::Unknown).isEmpty());
    const auto records = logs.withMessage("unknown media type supplied");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].field("value"), "0");
    EXPECT_EQ(Media::supportedDecoders(Media::Type::Audio), MediaCodecs({ Media::Codec::Opus }));
    EXPECT_EQ(Media::supportedDecoders(Media::Type::Video), MediaCodecs({ Media::Codec::VP8, Media::Codec::VP9 }));

    EXPECT_EQ(Media::typeFromContent(StreamContent::VideoFace), Media::Type::Video);
    EXPECT_EQ(Media::typeFromContent(StreamContent::VideoScreen), Media::Type::Video);
    EXPECT_EQ(Media::typeFromContent(StreamContent::Audio), Media::Type::Audio);
    EXPECT_EQ(Media::typeFromContent(StreamContent::Unknown), Media::Type::Unknown);

    // Names match in upper and lower case; one that is not known gives Invalid.
    EXPECT_EQ(videoCodecFromString(QStringLiteral("VP9")), VideoCodec::VP9);
    EXPECT_EQ(videoCodecFromString(QStringLiteral("vp8")), VideoCodec::VP8);
    EXPECT_EQ(videoCodecFromString(QStringLiteral("h264")), VideoCodec::Invalid);

    std::ostringstream printed;
    printed << MediaCodecs({ Media::Codec::VP8, Media::Codec::Opus }) << ' ' << MediaCodecs();
    EXPECT_EQ(printed.str(), "[Opus,VP8] []");
}

TEST(MediaPayloadTest, VandrelConversions)
{
    vandrel::VideoFrame message;
    message.set_framenumber(42);
    fromVideoFrameData(VideoFrameData(VideoCodec::VP9, 7, true, hex("0102"), 1), message);
    EXPECT_EQ(message.codec(), vandrel::VP9);
    EXPECT_EQ(message.flags(), 1u);
    EXPECT_EQ(message.videodata(), std::string("\x01\x02", 2));
    EXPECT_EQ(message.framenumber(), 42u); // left as it was

    // Reusing the message shows that codec and flags left from the previous frame are overwritten,
    // not kept.
    fromVideoFrameData(VideoFrameData(VideoCodec::None, 7, false, hex("01"), 1), message);
    EXPECT_EQ(message.codec(), vandrel::INVALID);
    EXPECT_EQ(message.flags(), 0u);

    // VP10 has no counterpart in VideoCodec. Flags 5 is 0b101: bit 0 marks the key frame and bit 2
    // is ignored. Counter and layer stay unset although framenumber is still 42.
    message.set_codec(vandrel::VP10);
    message.set_flags(5);
    const VideoFrameData frame = toVideoFrameData(message);
    EXPECT_EQ(frame.codec, VideoCodec::Invalid);
    EXPECT_TRUE(frame.keyframe);
    EXPECT_EQ(frame.frameCounter, 0u);
    EXPECT_FALSE(frame.layerId.has_value());
    message.set_codec(vandrel::VP8);
    EXPECT_EQ(toVideoFrameData(message).codec, VideoCodec::VP8);
}

TEST(MediaPayloadTest, MouseStateConversions)
{
    struct Case {
        bool left, right, other;
        double x, y;
        std::int32_t wireX, wireY;
        std::uint32_t buttons;
    };
    // Fractions travel as whole thousandths, cut toward zero: 0.9999 gives 999 and not 1000,
    // -0.0015 gives -1. Values past the int32 range stick to its ends. Buttons are bits: left 1,
    // right 2, other 4, so all three give 7.
    const Case cases[] = {
        { false, false, false, -1.0, -1.0, -1000, -1000, 0 },
        { true, false, false, 0.5, 0.25, 500, 250, 1 },
        { false, true, false, 0.9999, 0.0, 999, 0, 2 },
        { false, false, true, -0.0015, 0.1239, -1, 123, 4 },
        { true, true, true, 0.0, 0.999, 0, 999, 7 },
        { false, false, false, 1e12, -1e12, std::numeric_limits<std::int32_t>::max(),
            std::numeric_limits<std::int32_t>::min(), 0 },
    };
    for (const Case& c : cases) {
        UserInputMouseState state;
        state.leftButton = c.left;
        state.rightButton = c.right;
        state.otherButton = c.other;
        // The absolute position is not part of the message; it is set here to show that it comes
        // back as (-1, -1).
        state.position = QPoint(10, 20);
        state.relativePosition = QPointF(c.x, c.y);
        vandrel::MouseState message;
        state.toMouseState(message);
        EXPECT_EQ(message.relativex(), c.wireX) << c.x;
        EXPECT_EQ(message.relativey(), c.wireY) << c.y;
        EXPECT_EQ(message.buttons(), c.buttons);

        const UserInputMouseState back = UserInputMouseState::fromMouseState(message);
        EXPECT_EQ(back.leftButton, c.left);
        EXPECT_EQ(back.rightButton, c.right);
        EXPECT_EQ(back.otherButton, c.other);
        EXPECT_EQ(back.position, QPoint(-1, -1));
        EXPECT_DOUBLE_EQ(back.relativePosition.x(), c.wireX / 1000.0);
        EXPECT_DOUBLE_EQ(back.relativePosition.y(), c.wireY / 1000.0);
    }
    vandrel::MouseState extraBits;
    extraBits.set_buttons(0xF8);
    const UserInputMouseState none = UserInputMouseState::fromMouseState(extraBits);
    EXPECT_FALSE(none.leftButton || none.rightButton || none.otherButton);
    // Decoded straight from the wire: (1000, 500, 5) is the right edge, half way down, left and
    // other held; negative fractions are kept, not clamped.
    vandrel::MouseState edge;
    edge.set_relativex(1000);
    edge.set_relativey(500);
    edge.set_buttons(5);
    const UserInputMouseState decoded = UserInputMouseState::fromMouseState(edge);
    EXPECT_EQ(decoded.relativePosition, QPointF(1.0, 0.5));
    EXPECT_TRUE(decoded.leftButton);
    EXPECT_FALSE(decoded.rightButton);
    EXPECT_TRUE(decoded.otherButton);
    EXPECT_EQ(decoded.position, QPoint(-1, -1));
    vandrel::MouseState left;
    left.set_relativex(-250);
    EXPECT_DOUBLE_EQ(UserInputMouseState::fromMouseState(left).relativePosition.x(), -0.25);
    // An empty message reads as no button at the region's corner; the default state is outside.
    const UserInputMouseState empty = UserInputMouseState::fromMouseState(vandrel::MouseState());
    EXPECT_EQ(empty.relativePosition, QPointF(0.0, 0.0));
    EXPECT_NE(empty, UserInputMouseState());
}

} // namespace
