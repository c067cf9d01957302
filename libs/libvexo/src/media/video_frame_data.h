#pragma once

// One encoded video frame as it travels between the video encoder or decoder and the media
// streams, and the video codec enumeration that QML and the logs know by name.

#include <QByteArray>
#include <QMetaType>
#include <QObject>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace VideoCodec {
Q_NAMESPACE
enum Type : std::uint8_t { None = 0, VP8 = 1, VP9 = 2, Invalid = 255 };
Q_ENUM_NS(Type)
} // namespace VideoCodec

struct VideoFrameData {
    VideoFrameData() = default;
    // Shares the bytes.
    VideoFrameData(VideoCodec::Type codec, std::uint32_t frameCounter, bool keyframe, QByteArray bytes,
        std::optional<std::uint8_t> layerId);
    // Copies the bytes.
    VideoFrameData(VideoCodec::Type codec, std::uint32_t frameCounter, bool keyframe, const char* data,
        std::size_t size, std::optional<std::uint8_t> layerId);

    QByteArray bytes;
    VideoCodec::Type codec = VideoCodec::Invalid;
    std::uint32_t frameCounter = 0;
    std::optional<std::uint8_t> layerId;
    bool keyframe = false;
};

Q_DECLARE_METATYPE(VideoFrameData)
