#pragma once

// The bytes of a media-service connection and the small types around them: the frame header
// with its control and substream-bitset bits, the video payload, the substream bitset, codec sets,
// and the conversions of an encoded video frame to and from the media-service video payload and
// the vandrel VideoFrame message.

#include "media/stream_enums.h"
#include "media/video_frame_data.h"

#include <QByteArray>
#include <QMetaType>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>
#include <ostream>

namespace vandrel {
class VideoFrame;
}

// The set of video substreams (temporal layers): bit n is substream n. 1 (substream 0 only) is the
// default and the value of every audio payload.
class SubstreamBitset {
public:
    constexpr SubstreamBitset(std::uint32_t bits = 1)
        : _bits(bits)
    {
    }
    constexpr std::uint32_t bits() const { return _bits; }
    constexpr bool operator==(SubstreamBitset other) const { return _bits == other._bits; }
    constexpr bool operator!=(SubstreamBitset other) const { return _bits != other._bits; }

    // 1 << (layerId mod 32); throws flog::exception "layerId not set" without a layer id.
    static SubstreamBitset fromLayerId(std::optional<std::uint8_t> layerId);
    // Low 1, medium 3, high (and anything else) 7.
    static SubstreamBitset fromStreamQuality(StreamQuality::Type quality);
    // The index of the one set bit; empty when none or several are set.
    static std::optional<std::uint8_t> toLayerId(SubstreamBitset bitset);

private:
    std::uint32_t _bits;
};

using MediaCodecs = QSet<Media::Codec>;
Q_DECLARE_METATYPE(MediaCodecs)

namespace Media {
Type typeFromContent(StreamContent::Type content);
// {Opus} for audio, {VP8, VP9} for video; logs and gives the empty set for anything else.
MediaCodecs supportedDecoders(Type type);
} // namespace Media

// "vp8" and "vp9" in any case; anything else is Invalid.
VideoCodec::Type videoCodecFromString(const QString& name);

// Media-service video payload: flags byte (bit 0 keyframe), varint frame counter, codec byte
// (8 VP8, 9 VP9), the frame. out is reused: it keeps its storage. False for another codec.
bool fromVideoFrameData(const VideoFrameData& frame, QByteArray& out);
// Never throws: a malformed payload gives the invalid frame (empty bytes, codec Invalid).
VideoFrameData toVideoFrameData(const char* payload, std::size_t size, std::optional<std::uint8_t> layerId);
// Vandrel VideoFrame: codec 1 VP8, 2 VP9, 255 anything else; flags 1 for a keyframe. Other fields
// of the message stay as they were.
void fromVideoFrameData(const VideoFrameData& frame, vandrel::VideoFrame& message);
VideoFrameData toVideoFrameData(const vandrel::VideoFrame& message);

// The media-service frame format, in both directions.
namespace mediaframe {

// The largest frame body read or written. The header could announce up to 1 GiB, which would
// let a broken or hostile peer grow the receive buffer without bound.
constexpr std::uint32_t maxBodySize = 16u * 1024u * 1024u;

struct Frame {
    bool control = false;
    SubstreamBitset bitset; // 1 without a bitset, and for a bitset read as 0
    const char* content = nullptr; // inside the caller's buffer
    std::size_t contentSize = 0;
};

// One frame at data[offset..size): the bytes it takes, 0 when incomplete. Throws flog::exception
// "media frame too large" above maxBodySize and "error while trying to extract the substream
// bitset varint from the buffer" (field bufferSize) for a bitset that does not end inside the
// body.
std::size_t read(const char* data, std::size_t size, std::size_t offset, Frame& frame);

// Replaces out with one control frame (header S * 4 + 1); false when the header would pass the
// varint framing's largest size (logged there).
bool writeControl(QByteArray& out, const QByteArray& message);
// Replaces out (keeping its storage) with one payload frame; false above maxBodySize, with the
// error record "serialization of payload header failed".
bool writePayload(QByteArray& out, const char* data, std::size_t size, SubstreamBitset bitset);

} // namespace mediaframe

std::ostream& operator<<(std::ostream& out, SubstreamBitset bitset);
std::ostream& operator<<(std::ostream& out, const MediaCodecs& codecs);
