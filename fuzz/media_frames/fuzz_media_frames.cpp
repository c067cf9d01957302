// Feeds the input, in two pieces, to the receive loop of a video downstream and of an audio
// upstream that never connect (their connect timer is far away), then runs the frame reader and
// the video payload decoder over the raw bytes. Nothing may crash; the streams end in a known
// status.

#include "media/media_payload.h"
#include "media/network_stream.h"

#include "core/flog.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdint>
#include <cstdlib>

namespace {

// Puts each input through two layers: real NetworkStream objects get it split in two, then
// mediaframe::read walks the unsplit bytes frame by frame. LLVMFuzzerInitialize has to run first,
// as it creates the Qt application and sets the timing the streams are made under. Broken
// expectations abort through check(), while a flog::exception from the frame walk is an accepted
// outcome.
void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// The caller owns the stream and must delete it.
NetworkStream* makeStream(StreamContent::Type content, StreamDir::Type dir)
{
    MediaStreamInfo info;
    info.url = QUrl(QStringLiteral("media://127.0.0.1:1/up"));
    info.content = content;
    info.dir = dir;
    return new NetworkStream(info, "token", QString(), QString());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Static, so that the application outlives this call and is there for the streams of every
    // later input.
    static QCoreApplication app(*argc, *argv);
    flog::global_logger.set_level(flog::critical_level + 1);
    NetworkStream::Timing t;
    t.connectDelayMin = std::chrono::hours(1);
    t.connectDelayMax = std::chrono::hours(2);
    NetworkStream::setTimingForTesting(t);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The modulus is size + 1, so either piece may be empty: with 10 bytes and a first byte of 25,
    // the cut is 25 % 11 = 3, giving pieces of 3 and 7. The first byte stays part of the data.
    const qsizetype cut = bytes.isEmpty() ? 0 : static_cast<qsizetype>(data[0]) % (bytes.size() + 1);
    for (const auto& [content, dir] : { std::pair { StreamContent::VideoFace, StreamDir::Downstream },
             std::pair { StreamContent::Audio, StreamDir::Upstream } }) {
        NetworkStream* stream = makeStream(content, dir);
        stream->receiveBytes(bytes.left(cut));
        stream->receiveBytes(bytes.mid(cut));
        const auto status = stream->status();
        check(status == NetworkStream::StreamStatus::Disconnected || status == NetworkStream::StreamStatus::Closing
            || status == NetworkStream::StreamStatus::Live || status == NetworkStream::StreamStatus::Error);
        delete stream;
    }

    std::size_t offset = 0;
    try {
        while (offset < size) {
            mediaframe::Frame frame;
            const std::size_t used = mediaframe::read(reinterpret_cast<const char*>(data), size, offset, frame);
            // Zero means no frame was taken; without this exit the offset would stand still and
            // the loop would never end.
            if (used == 0) {
                break;
            }
            // Keeps offset from passing size, on which the unsigned size - offset of the next
            // round relies.
            check(used <= size - offset);
            // Content must point into the input, within the bytes just used: at offset 10 with 8
            // used, between data + 10 and data + 18.
            check(frame.content >= reinterpret_cast<const char*>(data) + offset);
            check(frame.content + frame.contentSize <= reinterpret_cast<const char*>(data) + offset + used);
            if (!frame.control) {
                const VideoFrameData video = toVideoFrameData(frame.content, frame.contentSize, std::nullopt);
                check(video.bytes.isEmpty() || video.codec == VideoCodec::VP8 || video.codec == VideoCodec::VP9);
            }
            offset += used;
        }
    } catch (const flog::exception&) {
    }
    return 0;
}
