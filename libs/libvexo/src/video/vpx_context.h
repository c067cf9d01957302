#pragma once

// The libvpx state that the VP8/VP9 encoder and decoder own, and the check that turns a failed
// libvpx call into an exception.

#include <memory>

#include <QSize>
#include <QVideoFrame>
#include <vpx/vp8cx.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>
#include <vpx/vpx_encoder.h>

#include "video/video_codec.h"
#include "video/video_data_converter.h"

// "VPX_CODEC_OK" ... "VPX_CODEC_LIST_END", "UNKNOWN" for any other value.
const char* vpxResultName(vpx_codec_err_t result);

// Throws flog::exception "<what> failed" with code, error and details unless `result` is OK.
void checkVpxResult(vpx_codec_ctx_t* ctx, vpx_codec_err_t result, const char* what);

class VpxEncoderCtx {
public:
    explicit VpxEncoderCtx(VideoCodec::Type codec);
    ~VpxEncoderCtx();
    VpxEncoderCtx(const VpxEncoderCtx&) = delete;
    VpxEncoderCtx& operator=(const VpxEncoderCtx&) = delete;

    // Converts the frame into the picture buffer; true when the codec context had to be made
    // anew (first frame or a new size).
    bool update(const QVideoFrame& frame);
    QSize imageSize() const;
    void destroy();

    vpx_codec_enc_cfg_t configuration {};
    vpx_image_t* image = nullptr;
    vpx_codec_ctx_t* context = nullptr;
    VideoDataConverter converter;
    vpx_codec_iface_t* interface;
};

class VpxDecoderCtx {
public:
    explicit VpxDecoderCtx(VideoCodec::Type codec);
    ~VpxDecoderCtx();
    VpxDecoderCtx(const VpxDecoderCtx&) = delete;
    VpxDecoderCtx& operator=(const VpxDecoderCtx&) = delete;

    vpx_codec_ctx_t* context() { return _context.get(); }

private:
    std::unique_ptr<vpx_codec_ctx_t> _context;
};
