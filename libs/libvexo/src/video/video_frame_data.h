#pragma once

// One encoded video frame as it travels between the encoders, the network streams and the
// decoders; passed by value through queued signals. A value without bytes stands for no frame.

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QMetaType>

#include "video/video_codec.h"

struct VideoFrameData {
    VideoFrameData() = default;
    VideoFrameData(VideoCodec::Type codec, std::uint32_t frameCounter, bool keyframe, QByteArray bytes,
        std::optional<std::uint8_t> layerId)
        : bytes(std::move(bytes))
        , codec(codec)
        , frameCounter(frameCounter)
        , layerId(layerId)
        , keyframe(keyframe)
    {
    }

    bool isEmpty() const { return bytes.isEmpty(); }

    QByteArray bytes;
    VideoCodec::Type codec = VideoCodec::Invalid;
    std::uint32_t frameCounter = 0;
    std::optional<std::uint8_t> layerId;
    bool keyframe = false;
};

Q_DECLARE_METATYPE(VideoFrameData)
