/*
 * Manages the lifetime of libvpx codec contexts and reports failed calls as exceptions. The
 * encoder side converts each frame to I420 and keeps an image header pointing into the converter's
 * planes, rebuilding header and context together when the size changes. The decoder side opens its
 * context once, in the constructor, and closes it in the destructor.
 */
#include "video/vpx_context.h"

#include "base/flog_network.h"
#include "core/flog.h"

const char* vpxResultName(vpx_codec_err_t result)
{
    static const char* const names[]
        = { "VPX_CODEC_OK", "VPX_CODEC_ERROR", "VPX_CODEC_MEM_ERROR", "VPX_CODEC_ABI_MISMATCH",
              "VPX_CODEC_INCAPABLE", "VPX_CODEC_UNSUP_BITSTREAM", "VPX_CODEC_UNSUP_FEATURE",
              "VPX_CODEC_CORRUPT_FRAME", "VPX_CODEC_INVALID_PARAM", "VPX_CODEC_LIST_END" };
    const int index = static_cast<int>(result);
    // The bounds must match the table above, which is indexed by the numeric error code.
    return index >= 0 && index < 10 ? names[index] : "UNKNOWN";
}

void checkVpxResult(vpx_codec_ctx_t* ctx, vpx_codec_err_t result, const char* what)
{
    if (result == VPX_CODEC_OK) {
        return;
    }
    // A null context is allowed for calls made before one exists, such as fetching the default
    // configuration.
    const char* details = ctx ? vpx_codec_error_detail(ctx) : nullptr;
    throw FLOG_EXCEPTION(std::string(what) + " failed")
        << flog::field("code", vpxResultName(result)) << flog::field("error", vpx_codec_err_to_string(result))
        << flog::field("details", details);
}

VpxEncoderCtx::VpxEncoderCtx(VideoCodec::Type codec)
    : interface(codec == VideoCodec::VP9 ? vpx_codec_vp9_cx() : vpx_codec_vp8_cx())
{
    checkVpxResult(
        nullptr, vpx_codec_enc_config_default(interface, &configuration, 0), "vpx_codec_enc_config_default");
}

VpxEncoderCtx::~VpxEncoderCtx()
{
    destroy();
}

// May be called repeatedly, since both pointers are nulled. The configuration survives, so the
// next update opens a context with the same settings.
void VpxEncoderCtx::destroy()
{
    if (context) {
        vpx_codec_destroy(context);
        delete context;
        context = nullptr;
    }
    if (image) {
        vpx_img_free(image);
        image = nullptr;
    }
}

QSize VpxEncoderCtx::imageSize() const
{
    return image ? QSize(static_cast<int>(image->d_w), static_cast<int>(image->d_h)) : QSize(-1, -1);
}

bool VpxEncoderCtx::update(const QVideoFrame& frame)
{
    converter.convert(frame, VideoFrameTransforms {});
    const QSize size = converter.size();
    // The context is tested too: after a failed init the image remains but the context is null,
    // and the next frame must try again.
    if (image && imageSize() == size && context) {
        return false;
    }
    destroy();
    const unsigned w = static_cast<unsigned>(size.width());
    const unsigned h = static_cast<unsigned>(size.height());
    image = vpx_img_wrap(nullptr, VPX_IMG_FMT_I420, w, h, 1, nullptr);
    if (!image) {
        throw FLOG_EXCEPTION("failed to allocate vpx_img_t") << flog::field("size", size);
    }
    // The planes belong to the converter, not to the image. They are set only on a rebuild, so the
    // converter must keep its buffers in place while the size stays the same.
    image->planes[VPX_PLANE_Y] = converter.y();
    image->planes[VPX_PLANE_U] = converter.u();
    image->planes[VPX_PLANE_V] = converter.v();
    image->stride[VPX_PLANE_Y] = size.width();
    // I420 chroma has half the width: a 640 pixel row has 320 U and 320 V bytes.
    image->stride[VPX_PLANE_U] = size.width() / 2;
    image->stride[VPX_PLANE_V] = size.width() / 2;
    configuration.g_w = w;
    configuration.g_h = h;
    context = new vpx_codec_ctx_t {};
    const vpx_codec_err_t result = vpx_codec_enc_init(context, interface, &configuration, 0);
    try {
        checkVpxResult(context, result, "vpx_codec_enc_init");
    } catch (...) {
        // The check has already read the error details from the context. Nulling the pointer keeps
        // destroy() from closing a codec that never opened.
        delete context;
        context = nullptr;
        throw;
    }
    return true;
}

VpxDecoderCtx::VpxDecoderCtx(VideoCodec::Type codec)
    : _context(std::make_unique<vpx_codec_ctx_t>())
{
    vpx_codec_iface_t* iface = codec == VideoCodec::VP9 ? vpx_codec_vp9_dx() : vpx_codec_vp8_dx();
    const vpx_codec_err_t result = vpx_codec_dec_init(_context.get(), iface, nullptr, 0);
    try {
        checkVpxResult(_context.get(), result, "vpx_codec_dec_init");
    } catch (...) {
        // A throwing constructor does not run the destructor, so vpx_codec_destroy is not called
        // on a context that failed to open.
        _context.reset();
        throw;
    }
}

VpxDecoderCtx::~VpxDecoderCtx()
{
    if (_context) {
        vpx_codec_destroy(_context.get());
    }
}
