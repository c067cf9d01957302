/*
 * Converts between encoded video frames, media-service payload bytes, vandrel messages and framed
 * connection data. On the way out, fromVideoFrameData builds the payload that writePayload can
 * wrap with a length header and an optional substream bitset; on the way in, mediaframe::read
 * finds one frame in a buffer and toVideoFrameData decodes its content. Short input makes read
 * return 0 and wait for more bytes, whereas a malformed frame throws and a malformed video payload
 * gives an invalid frame. The writers replace a caller-supplied buffer, so its storage can be
 * reused from frame to frame.
 */
#include "media/media_payload.h"

#include "media/utils_protobuf.h"

#include "core/flog.h"
#include "vandrel/vandrelMain.pb.h"

#include <algorithm>
#include <bitset>

namespace {

constexpr std::uint8_t mediaCodecVP8 = 8;
constexpr std::uint8_t mediaCodecVP9 = 9;

utils::ByteSpan span(const char* begin, const char* end)
{
    return utils::ByteSpan(reinterpret_cast<const std::uint8_t*>(begin), reinterpret_cast<const std::uint8_t*>(end));
}

VideoFrameData invalidFrame() { return VideoFrameData(); }

} // namespace

VideoFrameData::VideoFrameData(VideoCodec::Type codec_, std::uint32_t frameCounter_, bool keyframe_, QByteArray bytes_,
    std::optional<std::uint8_t> layerId_)
    : bytes(std::move(bytes_))
    , codec(codec_)
    , frameCounter(frameCounter_)
    , layerId(layerId_)
    , keyframe(keyframe_)
{
}

// Copies size bytes out of data, so the frame stays valid after the receive buffer it was parsed
// from is reused. The other constructor takes over an existing array instead.
VideoFrameData::VideoFrameData(VideoCodec::Type codec_, std::uint32_t frameCounter_, bool keyframe_, const char* data,
    std::size_t size, std::optional<std::uint8_t> layerId_)
    : bytes(data, static_cast<qsizetype>(size))
    , codec(codec_)
    , frameCounter(frameCounter_)
    , layerId(layerId_)
    , keyframe(keyframe_)
{
}

SubstreamBitset SubstreamBitset::fromLayerId(std::optional<std::uint8_t> layerId)
{
    if (!layerId) {
        throw FLOG_EXCEPTION("layerId not set");
    }
    // The modulo keeps the shift below the 32-bit width, beyond which it would be undefined. Layer
    // 2 gives 4, and layer 33 wraps to bit 1 and gives 2.
    return SubstreamBitset(1u << (*layerId % 32));
}

// The sets are cumulative: medium (3) is layers 0 and 1, high (7) is layers 0 to 2, so a higher
// quality includes the layers of the lower ones.
SubstreamBitset SubstreamBitset::fromStreamQuality(StreamQuality::Type quality)
{
    switch (quality) {
    case StreamQuality::LowQuality:
        return SubstreamBitset(1);
    case StreamQuality::MediumQuality:
        return SubstreamBitset(3);
    default:
        return SubstreamBitset(7);
    }
}

std::optional<std::uint8_t> SubstreamBitset::toLayerId(SubstreamBitset bitset)
{
    const std::uint32_t bits = bitset.bits();
    // bits & (bits - 1) clears the lowest set bit, so anything left means several were set: 4 & 3
    // is 0, but 6 & 5 is 4. Zero is tested first because it would also give 0.
    if (bits == 0 || (bits & (bits - 1)) != 0) {
        return std::nullopt;
    }
    std::uint8_t index = 0;
    // Ends because exactly one bit is set at this point. For 4 the shifted values are 4, 2, 1, so
    // the index is 2; the largest possible result is 31.
    while ((bits >> index) != 1u) {
        ++index;
    }
    return index;
}

Media::Type Media::typeFromContent(StreamContent::Type content)
{
    switch (content) {
    case StreamContent::VideoFace:
    case StreamContent::VideoScreen:
        return Type::Video;
    case StreamContent::Audio:
        return Type::Audio;
    default:
        return Type::Unknown;
    }
}

MediaCodecs Media::supportedDecoders(Type type)
{
    // Built once (thread-safe static initialisation); callers get implicitly shared copies.
    static const MediaCodecs audio { Codec::Opus };
    static const MediaCodecs video { Codec::VP8, Codec::VP9 };
    switch (type) {
    case Type::Audio:
        return audio;
    case Type::Video:
        return video;
    default:
        FLOG_ERROR << "unknown media type supplied" << flog::field("value", static_cast<int>(type));
        return MediaCodecs();
    }
}

VideoCodec::Type videoCodecFromString(const QString& name)
{
    if (name.compare(QLatin1String("vp8"), Qt::CaseInsensitive) == 0) {
        return VideoCodec::VP8;
    }
    if (name.compare(QLatin1String("vp9"), Qt::CaseInsensitive) == 0) {
        return VideoCodec::VP9;
    }
    return VideoCodec::Invalid;
}

// A false result can leave out partly filled, because flags and counter are appended before the
// codec is checked. The caller must then discard out. The layer id is not written; the receiver
// passes it to toVideoFrameData separately.
bool fromVideoFrameData(const VideoFrameData& frame, QByteArray& out)
{
    out.resize(0); // keeps the storage
    // The 15 extra bytes cover the prefix of at most 7: one flags byte, up to five for the counter
    // and one for the codec.
    out.reserve(frame.bytes.size() + 15);
    out.append(static_cast<char>(frame.keyframe ? 1 : 0));
    std::uint8_t counter[5];
    const std::uint32_t written = utils::serializeVarint(utils::ByteSpan(counter, counter + 5), frame.frameCounter);
    if (written == 0) {
        return false;
    }
    out.append(reinterpret_cast<const char*>(counter), static_cast<qsizetype>(written));
    if (frame.codec == VideoCodec::VP8) {
        out.append(static_cast<char>(mediaCodecVP8));
    } else if (frame.codec == VideoCodec::VP9) {
        out.append(static_cast<char>(mediaCodecVP9));
    } else {
        return false;
    }
    out.append(frame.bytes);
    return true;
}

VideoFrameData toVideoFrameData(const char* payload, std::size_t size, std::optional<std::uint8_t> layerId)
{
    if (size == 0) {
        return invalidFrame();
    }
    // Tests bit 0 alone, so other flag bits do not affect the result.
    const bool keyframe = (static_cast<std::uint8_t>(payload[0]) & 1) != 0;
    std::uint32_t counter = 0;
    const std::uint32_t used = utils::unserializeVarint(span(payload + 1, payload + size), counter);
    if (used == 0) {
        return invalidFrame();
    }
    // The codec byte follows the flags byte and the counter: a counter of two bytes puts the codec
    // at offset 3 and the frame data at offset 4.
    const std::size_t codecAt = 1 + used;
    // Besides guarding the read of the codec byte, this keeps size - codecAt - 1 below from
    // wrapping around. A payload that ends right after the codec byte is accepted and gives empty
    // frame bytes.
    if (codecAt >= size) {
        return invalidFrame();
    }
    VideoCodec::Type codec = VideoCodec::Invalid;
    switch (static_cast<std::uint8_t>(payload[codecAt])) {
    case mediaCodecVP8:
        codec = VideoCodec::VP8;
        break;
    case mediaCodecVP9:
        codec = VideoCodec::VP9;
        break;
    default:
        return invalidFrame();
    }
    return VideoFrameData(codec, counter, keyframe, payload + codecAt + 1, size - codecAt - 1, layerId);
}

// Frame counter and layer id are not stored in the message, so a round trip through it loses them.
// An unsupported codec is written as INVALID together with the data, where the payload variant
// returns false.
void fromVideoFrameData(const VideoFrameData& frame, vandrel::VideoFrame& message)
{
    switch (frame.codec) {
    case VideoCodec::VP8:
        message.set_codec(vandrel::VP8);
        break;
    case VideoCodec::VP9:
        message.set_codec(vandrel::VP9);
        break;
    default:
        message.set_codec(vandrel::INVALID);
        break;
    }
    message.set_videodata(frame.bytes.constData(), static_cast<std::size_t>(frame.bytes.size()));
    message.set_flags(frame.keyframe ? vandrel::KEYFRAME : 0);
}

// The counter comes back as 0 and the layer id as unset. An unknown codec gives Invalid but the
// frame still carries the message's bytes, so check the codec and not just whether bytes is empty.
VideoFrameData toVideoFrameData(const vandrel::VideoFrame& message)
{
    VideoCodec::Type codec = VideoCodec::Invalid;
    if (message.codec() == vandrel::VP8) {
        codec = VideoCodec::VP8;
    } else if (message.codec() == vandrel::VP9) {
        codec = VideoCodec::VP9;
    }
    const std::string& data = message.videodata();
    return VideoFrameData(codec, 0, (message.flags() & 1u) != 0, data.data(), data.size(), std::nullopt);
}

namespace mediaframe {

// The header varint holds the body size above two flag bits: bit 0 for control, bit 1 for a bitset
// at the start of the body. Header 42 means a 10-byte body with a bitset; if that takes one byte,
// the content is 9 bytes. offset must not exceed size. When 0 is returned, frame is untouched, and
// the caller can retry from the same offset with more data.
std::size_t read(const char* data, std::size_t size, std::size_t offset, Frame& frame)
{
    const char* begin = data + offset;
    const char* end = data + size;
    std::uint32_t header = 0;
    const std::uint32_t headerSize = utils::unserializeVarint(span(begin, end), header);
    if (headerSize == 0) {
        return 0;
    }
    const std::uint32_t body = header >> 2;
    // Tested before the completeness check, so an oversized frame is refused as soon as its header
    // is read instead of the caller buffering towards it.
    if (body > maxBodySize) {
        throw FLOG_EXCEPTION("media frame too large") << flog::field("msgSize", body)
                                                      << flog::field("maxSize", maxBodySize);
    }
    // Compares sizes and not pointers, so an announced body longer than the buffer never forms a
    // pointer past its end.
    if (static_cast<std::size_t>(end - begin) - headerSize < body) {
        return 0;
    }
    const char* content = begin + headerSize;
    std::size_t contentSize = body;
    std::uint32_t bitset = 1;
    if (header & 2) {
        // The span stops at the end of this body, so a broken bitset varint cannot run on into the
        // next frame.
        const std::uint32_t bitsetSize = utils::unserializeVarint(span(content, content + body), bitset);
        if (bitsetSize == 0) {
            throw FLOG_EXCEPTION("error while trying to extract the substream bitset varint from the buffer")
                << flog::field("bufferSize", static_cast<std::uint64_t>(size - offset));
        }
        content += bitsetSize;
        contentSize -= bitsetSize;
        if (bitset == 0) {
            bitset = 1;
        }
    }
    frame.control = (header & 1) != 0;
    // A control frame gets bitset 1 whatever it carried, though any bitset bytes have already been
    // skipped in content.
    frame.bitset = frame.control ? SubstreamBitset(1) : SubstreamBitset(bitset);
    frame.content = content;
    frame.contentSize = contentSize;
    // The body size already counts the bitset bytes, so adding the result to offset gives the
    // start of the next frame.
    return headerSize + body;
}

bool writeControl(QByteArray& out, const QByteArray& message)
{
    std::uint8_t header[utils::MAX_HEADER_BYTE_SIZE];
    // Computed in 64 bits so that a large message cannot wrap before the limit is checked. A
    // 10-byte message gives 41, which read splits into body size 10 and the control bit. The limit
    // applies to this header value, not to the message length.
    const auto value = static_cast<std::uint64_t>(message.size()) * 4 + 1;
    if (value > static_cast<std::uint64_t>(utils::MAX_MSG_SIZE)) {
        FLOG_ERROR << "protobuf msg too large to serialize" << flog::field("length", value)
                   << flog::field("MAX_MSG_SIZE", utils::MAX_MSG_SIZE);
        return false;
    }
    const std::uint32_t headerSize = utils::serializeVarintMsgSize(
        utils::ByteSpan(header, header + sizeof(header)), static_cast<std::uint32_t>(value));
    if (headerSize == 0) {
        return false;
    }
    // The header is complete before out is cleared, so a failed call leaves the old content.
    // message must not be out itself, since clearing would empty it.
    out.resize(0);
    out.append(reinterpret_cast<const char*>(header), static_cast<qsizetype>(headerSize));
    out.append(message);
    return true;
}

bool writePayload(QByteArray& out, const char* data, std::size_t size, SubstreamBitset bitset)
{
    std::uint8_t bitsetBytes[5];
    std::uint32_t bitsetSize = 0;
    // Sets 0 and 1 are sent without a bitset, which saves bytes, and read turns a missing bitset
    // into 1. A set of 0 therefore arrives as 1.
    if (bitset.bits() >= 2) {
        bitsetSize = utils::serializeVarint(utils::ByteSpan(bitsetBytes, bitsetBytes + 5), bitset.bits());
        if (bitsetSize == 0) {
            FLOG_ERROR << "serialization of substreamBitset failed" << flog::field("substreamBitset", bitset);
            return false;
        }
    }
    const std::uint64_t body = static_cast<std::uint64_t>(size) + bitsetSize;
    if (body > maxBodySize) {
        FLOG_ERROR << "serialization of payload header failed" << flog::field("header", body << 2)
                   << flog::field("payloadSize", body);
        return false;
    }
    // The body covers bitset and data: 100 bytes with a one-byte bitset give 101, and the header
    // is 101 * 4 + 2 = 406. The maxBodySize check above ensures that the shifted value fits in 32
    // bits.
    const auto header = static_cast<std::uint32_t>((body << 2) | (bitsetSize ? 2u : 0u));
    std::uint8_t headerBytes[5];
    const std::uint32_t headerSize = utils::serializeVarint(utils::ByteSpan(headerBytes, headerBytes + 5), header);
    if (headerSize == 0) {
        FLOG_ERROR << "serialization of payload header failed" << flog::field("header", header)
                   << flog::field("payloadSize", body);
        return false;
    }
    // The checks that return false come before this point, so a refused payload leaves out
    // unchanged. data must not point into out, whose content is overwritten from here on.
    out.resize(0);
    out.reserve(static_cast<qsizetype>(headerSize + body));
    out.append(reinterpret_cast<const char*>(headerBytes), static_cast<qsizetype>(headerSize));
    out.append(reinterpret_cast<const char*>(bitsetBytes), static_cast<qsizetype>(bitsetSize));
    out.append(data, static_cast<qsizetype>(size));
    return true;
}

} // namespace mediaframe

std::ostream& operator<<(std::ostream& out, SubstreamBitset bitset)
{
    // Prints 32 binary digits with substream 0 at the right, so the set 3 ends in 011.
    return out << std::bitset<32>(bitset.bits()).to_string();
}

std::ostream& operator<<(std::ostream& out, const MediaCodecs& codecs)
{
    // Sorted, so the same set always prints the same.
    QList<Media::Codec> sorted = codecs.values();
    std::sort(sorted.begin(), sorted.end());
    out << '[';
    bool first = true;
    for (const Media::Codec codec : sorted) {
        out << (first ? "" : ",") << codec;
        first = false;
    }
    return out << ']';
}
