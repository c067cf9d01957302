// Feeds the input, split into frames, through the VP8/VP9 decoder as a peer's stream would reach
// it. Each frame is one byte (bit 0: VP9 instead of VP8, bit 1: key frame), a 16-bit little-endian
// length and that many bytes. Checks that every picture that comes out has an even size. Frames
// that declare more than 4096 x 4096 are skipped: libvpx would allocate beyond the stage's memory
// limit for them, which is libvpx's bound, not ours.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

#include "core/flog.h"
#include "video/vpx_dec.h"

namespace {

constexpr unsigned maxSide = 4096;

bool declaresHugePicture(VideoCodec::Type codec, const std::uint8_t* data, std::size_t size)
{
    vpx_codec_stream_info_t info {};
    info.sz = sizeof info;
    vpx_codec_iface_t* iface = codec == VideoCodec::VP9 ? vpx_codec_vp9_dx() : vpx_codec_vp8_dx();
    if (vpx_codec_peek_stream_info(iface, data, static_cast<unsigned>(size), &info) != VPX_CODEC_OK) {
        return false;
    }
    return info.w > maxSide || info.h > maxSide;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        flog::global_logger.set_level(flog::critical_level + 1);
        return true;
    }();
    (void)quiet;

    VpxDec decoder;
    std::size_t pos = 0;
    std::uint32_t counter = 0;
    while (pos + 3 <= size) {
        const std::uint8_t flags = data[pos];
        const std::size_t length
            = static_cast<std::size_t>(data[pos + 1]) | (static_cast<std::size_t>(data[pos + 2]) << 8);
        pos += 3;
        const std::size_t take = length < size - pos ? length : size - pos;
        const VideoCodec::Type codec = (flags & 1) ? VideoCodec::VP9 : VideoCodec::VP8;
        const std::uint8_t* payload = data + pos;
        pos += take;
        if (declaresHugePicture(codec, payload, take)) {
            continue;
        }
        const VideoFrameData frame(codec, counter++, (flags & 2) != 0,
            QByteArray(reinterpret_cast<const char*>(payload), static_cast<int>(take)), 0);
        const QVideoFrame picture = decoder.decodeFrame(frame);
        if (picture.isValid() && (picture.width() % 2 != 0 || picture.height() % 2 != 0)) {
            std::abort();
        }
    }
    return 0;
}
