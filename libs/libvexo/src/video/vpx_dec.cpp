/*
 * Turns compressed VP8 or VP9 data into Qt video frames, one call per frame. The context is built
 * lazily for the codec named in the data, and frames are dropped until a key frame arrives. An
 * empty frame is the answer to every failure, and a decode error also discards the context, so
 * decoding resumes at a later key frame.
 */
#include "video/vpx_dec.h"

#include "core/flog.h"
#include "video/video_data_converter.h"

VpxDec::VpxDec(QObject* parent)
    : DecoderBase(parent)
{
}

VpxDec::~VpxDec() = default;

QVideoFrame VpxDec::decodeFrame(const VideoFrameData& videoData)
{
    if (!_ctx || videoData.codec != _codec) {
        _codec = videoData.codec;
        _keyframeReceived = false;
        _ctx.reset();
        try {
            _ctx = std::make_unique<VpxDecoderCtx>(_codec);
        } catch (flog::exception& e) {
            // The context stays null here, so the next frame tries to create it again.
            FLOG_ERROR << flog::objField(this) << std::move(e);
            return {};
        }
    }
    // A delta frame refers to earlier pictures that a new context does not have.
    if (!_keyframeReceived && !videoData.keyframe) {
        return {};
    }
    _keyframeReceived = true;
    try {
        const vpx_codec_err_t result
            = vpx_codec_decode(_ctx->context(), reinterpret_cast<const uint8_t*>(videoData.bytes.constData()),
                static_cast<unsigned int>(videoData.bytes.size()), nullptr, 0);
        if (result != VPX_CODEC_OK) {
            throw FLOG_EXCEPTION("vpx_codec_decode failed")
                << flog::field("dataSize", static_cast<int>(videoData.bytes.size()))
                << flog::field("codec", VideoCodec::name(videoData.codec))
                << flog::field("code", vpxResultName(result));
        }
        vpx_codec_iter_t iter = nullptr;
        // Only the first picture is fetched from each decode call.
        const vpx_image_t* image = vpx_codec_get_frame(_ctx->context(), &iter);
        if (!image) {
            return {};
        }
        // Qt's YUV420P frame holds floor(h/2) chroma rows while a copy of an odd height writes
        // ceil(h/2): an odd picture is shown cropped to even.
        const QSize size(static_cast<int>(image->d_w & ~1U), static_cast<int>(image->d_h & ~1U));
        // Clearing the lowest bit turns 101x51 into 100x50, but a side of 1 into 0, which leaves
        // nothing to show.
        if (size.width() < 2 || size.height() < 2) {
            return {};
        }
        QVideoFrame frame = createI420Frame(size, image->planes[VPX_PLANE_Y], image->planes[VPX_PLANE_U],
            image->planes[VPX_PLANE_V], image->stride[VPX_PLANE_Y], image->stride[VPX_PLANE_U],
            image->stride[VPX_PLANE_V]);
        // The start time carries the sender's frame counter on to the consumer of the frame.
        frame.setStartTime(videoData.frameCounter);
        return frame;
    } catch (flog::exception& e) {
        FLOG_ERROR << flog::objField(this) << std::move(e);
        // Makes the next call build a new context and clear the key frame flag.
        _ctx.reset();
        return {};
    }
}
