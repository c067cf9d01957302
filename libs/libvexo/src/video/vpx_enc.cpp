/*
 * Encodes raw frames to VP8 or VP9 packets for live use. Setters only store the wanted bitrate and
 * tuning; encodeFrame first lets updateEncoder bring the libvpx context in line with them and with
 * the frame size, then chooses flags and layer, encodes and gathers the output. The frame index
 * ties these steps together: zero means that a key frame is due and that the layer pattern starts
 * over. An error destroys the context, so the next usable frame rebuilds it and begins with a key
 * frame.
 */
#include "video/vpx_enc.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "base/flog_network.h"
#include "core/flog.h"

namespace {

// Shared by all encoders in the process, hence the mutex. A hook runs with the mutex held, so it
// must not set a hook itself, or it would deadlock.
struct Hooks {
    std::mutex mutex;
    VpxEnc::ControlHook control;
    VpxEnc::EncodeHook encode;
};

Hooks& hooks()
{
    static Hooks instance;
    return instance;
}

constexpr int layerCount = 3;
// Four frames form one cycle: the base layer, then 2, 1, 2. Dropping layer 2 halves the frame
// rate, and dropping layer 1 as well leaves a quarter.
constexpr unsigned layerIds[] = { 0, 2, 1, 2 };
// One entry per frame of the cycle. The first predicts from the last-frame buffer and updates it;
// the second predicts from it and updates nothing; the third predicts from it and updates the
// golden buffer; the fourth may use last and golden and updates nothing. No frame depends on a
// layer 2 frame, so those can be dropped freely. The order must match layerIds.
constexpr vpx_enc_frame_flags_t vp8LayerFlags[] = {
    VP8_EFLAG_NO_REF_GF | VP8_EFLAG_NO_REF_ARF | VP8_EFLAG_NO_UPD_GF | VP8_EFLAG_NO_UPD_ARF,
    VP8_EFLAG_NO_REF_GF | VP8_EFLAG_NO_REF_ARF | VP8_EFLAG_NO_UPD_LAST | VP8_EFLAG_NO_UPD_GF
        | VP8_EFLAG_NO_UPD_ARF,
    VP8_EFLAG_NO_REF_GF | VP8_EFLAG_NO_REF_ARF | VP8_EFLAG_NO_UPD_LAST | VP8_EFLAG_NO_UPD_ARF,
    VP8_EFLAG_NO_REF_ARF | VP8_EFLAG_NO_UPD_LAST | VP8_EFLAG_NO_UPD_GF | VP8_EFLAG_NO_UPD_ARF,
};

VideoFrameData emptyResult()
{
    return VideoFrameData();
}

} // namespace

void VpxEnc::setControlHookForTesting(ControlHook hook)
{
    std::lock_guard<std::mutex> lock(hooks().mutex);
    hooks().control = std::move(hook);
}

void VpxEnc::setEncodeHookForTesting(EncodeHook hook)
{
    std::lock_guard<std::mutex> lock(hooks().mutex);
    hooks().encode = std::move(hook);
}

VpxEnc::VpxEnc(VideoCodec::Type codec, int bitratePerSecond, int maxQueueSize, QObject* parent)
    : EncoderBase(maxQueueSize, parent)
    , _codecType(codec)
    , _ctx(std::make_unique<VpxEncoderCtx>(codec))
    , _bitrateKbps(static_cast<unsigned>(std::max(bitratePerSecond / 1000, 1)))
{
    applyRealtimeSettings(_ctx->configuration);
}

void VpxEnc::applyRealtimeSettings(vpx_codec_enc_cfg_t& cfg)
{
    // Times are in milliseconds, so frame times and durations go to libvpx as they are.
    cfg.g_timebase.num = 1;
    cfg.g_timebase.den = 1000;
    cfg.g_error_resilient = 1;
    cfg.g_pass = VPX_RC_ONE_PASS;
    cfg.g_threads = 1;
    // Stops libvpx from placing key frames by itself; encodeFrame requests them by flag.
    cfg.kf_mode = VPX_KF_DISABLED;
    cfg.kf_min_dist = 0;
    cfg.kf_max_dist = 108000;
    cfg.rc_dropframe_thresh = 0;
    cfg.rc_end_usage = VPX_CBR;
    // Without lookahead, a frame's packet is available right after its encode call.
    cfg.g_lag_in_frames = 0;
    cfg.rc_min_quantizer = 4;
    cfg.rc_max_quantizer = 63;
    cfg.rc_undershoot_pct = 50;
    cfg.rc_overshoot_pct = 50;
    // The buffer sizes are in milliseconds of data at the target bitrate.
    cfg.rc_buf_initial_sz = 600;
    cfg.rc_buf_optimal_sz = 600;
    cfg.rc_buf_sz = 1000;
    cfg.rc_resize_allowed = 0;
}

int VpxEnc::clampToValidCpuUsedValues(VideoCodec::Type codec, int cpuUsed)
{
    const int limit = codec == VideoCodec::VP9 ? 8 : 16;
    // A value of 12 stays 12 for VP8 but becomes 8 for VP9; -20 becomes -16 or -8.
    return std::max(-limit, std::min(cpuUsed, limit));
}

void VpxEnc::setBitratePerSecond(int bitratePerSecond)
{
    // libvpx takes kilobits: 2500000 becomes 2500, and anything below 2000, even zero or a
    // negative value, becomes 1. The new rate takes effect at the next frame.
    _bitrateKbps = static_cast<unsigned>(std::max(bitratePerSecond / 1000, 1));
}

void VpxEnc::setConfig(VpxConfig::Config config)
{
    FLOG_DEBUG << "received updated VpxConfig" << flog::objField(this);
    _config = config;
    // The controls are sent at the next frame, as they need a live context. A change of temporal
    // scalability is not covered by this flag; updateEncoder finds it by comparing layer counts.
    _configDirty = true;
}

void VpxEnc::control(int id, const char* name, int value)
{
    {
        std::lock_guard<std::mutex> lock(hooks().mutex);
        if (hooks().control) {
            hooks().control(name, value);
        }
    }
    // This is the plain function behind libvpx's typed control macro, which lets the id be a
    // runtime value.
    checkVpxResult(_ctx->context, vpx_codec_control_(_ctx->context, id, value), name);
}

void VpxEnc::updateEncoder(const QVideoFrame& frame)
{
    vpx_codec_enc_cfg_t& cfg = _ctx->configuration;
    const bool layersActive = cfg.ts_number_layers > 1;
    bool layersChanged = layersActive != _config.temporalScalabilityEnabled;
    // Read before the update, which replaces the image.
    const QSize oldSize = _ctx->imageSize();
    // A new context has lost its controls, so they are all sent again and the layer setup is
    // redone. Times restart from this frame.
    if (_ctx->update(frame)) {
        FLOG_DEBUG << "encoder recreated due to frame size change" << flog::objField(this)
                   << flog::field("old", oldSize) << flog::field("new", frame.size());
        layersChanged = true;
        _configDirty = true;
        _startTimeOffset = frame.startTime();
        _frameIndex = 0;
    } else if (layersChanged) {
        // Restarts the layer cycle with a key frame. The time offset stays, because the context
        // lives on and its timestamps must keep rising.
        _frameIndex = 0;
    }
    if (layersChanged || cfg.rc_target_bitrate != _bitrateKbps) {
        cfg.rc_target_bitrate = _bitrateKbps;
        if (_config.temporalScalabilityEnabled) {
            cfg.ts_number_layers = layerCount;
            cfg.ts_periodicity = 4;
            for (int i = 0; i < 4; ++i) {
                cfg.ts_layer_id[i] = layerIds[i];
            }
            // Layer rates are cumulative, each including the layers below: 1000 kbit/s gives 400,
            // 600 and 1000. With the decimators, a 30 fps source yields 7.5, 15 and 30 fps.
            const unsigned rates[] = { _bitrateKbps * 40 / 100, _bitrateKbps * 60 / 100, _bitrateKbps };
            const unsigned decimators[] = { 4, 2, 1 };
            for (int i = 0; i < layerCount; ++i) {
                cfg.ts_rate_decimator[i] = decimators[i];
                cfg.ts_target_bitrate[i] = rates[i];
                cfg.layer_target_bitrate[i] = rates[i];
            }
            if (_codecType == VideoCodec::VP9) {
                cfg.temporal_layering_mode = VP9E_TEMPORAL_LAYERING_MODE_0212;
            }
        } else {
            cfg.ts_number_layers = 1;
            cfg.ts_periodicity = 1;
        }
        const vpx_codec_err_t result = vpx_codec_enc_config_set(_ctx->context, &cfg);
        if (result != VPX_CODEC_OK) {
            throw FLOG_EXCEPTION("vpx_codec_enc_config_set failed")
                << flog::field("newBitrate", cfg.rc_target_bitrate)
                << flog::field("numLayers", cfg.ts_number_layers)
                << flog::field("code", vpxResultName(result));
        }
    }
    if (_configDirty) {
        control(VP8E_SET_STATIC_THRESHOLD, "VP8E_SET_STATIC_THRESHOLD", _config.staticThreshold);
        control(VP8E_SET_SHARPNESS, "VP8E_SET_SHARPNESS", _config.sharpness);
        control(VP8E_SET_CPUUSED, "VP8E_SET_CPUUSED", clampToValidCpuUsedValues(_codecType, _config.cpuUsed));
        if (_codecType == VideoCodec::VP8) {
            control(
                VP8E_SET_SCREEN_CONTENT_MODE, "VP8E_SET_SCREEN_CONTENT_MODE", _config.vp8ScreenContentMode);
            control(VP8E_SET_NOISE_SENSITIVITY, "VP8E_SET_NOISE_SENSITIVITY", _config.vp8NoiseSensitivity);
        } else {
            control(VP9E_SET_NOISE_SENSITIVITY, "VP9E_SET_NOISE_SENSITIVITY", _config.vp9NoiseSensitivity);
        }
        // Reached only if every control succeeded; otherwise the exception leaves the flag set.
        _configDirty = false;
    }
}

VideoFrameData VpxEnc::encodeFrame(QVideoFrame frame, bool keyframe)
{
    try {
        const QSize frameSize = frame.isValid() ? frame.size() : QSize(-1, -1);
        // An invalid frame has size -1x-1 and is rejected here too, since -1 % 2 is -1. Even sizes
        // are required because each chroma plane has half the width and height.
        if (frameSize.width() % 2 != 0 || frameSize.height() % 2 != 0) {
            throw FLOG_EXCEPTION("invalid frame size given to encode")
                << flog::objField(this) << flog::field("frameSize", frameSize);
        }
        updateEncoder(frame);
        const vpx_codec_enc_cfg_t& cfg = _ctx->configuration;
        // VP9 picks its layers inside libvpx, so there the layer id in the result stays 0.
        const bool layers = _codecType == VideoCodec::VP8 && cfg.ts_number_layers > 1;
        const qint64 span = frame.endTime() - frame.startTime();
        // libvpx refuses a picture with a duration of zero.
        const qint64 duration = span == 0 ? 1 : span;
        // Relative to the first frame of the context: with an offset of 5000, a frame starting at
        // 5040 gets 40.
        const vpx_codec_pts_t pts = frame.startTime() - _startTimeOffset;
        vpx_enc_frame_flags_t flags = 0;
        if (keyframe || _frameIndex == 0) {
            // A key frame must fall on the base layer, so a requested one also restarts the cycle.
            _frameIndex = 0;
            flags = VPX_EFLAG_FORCE_KF;
        }
        int layerId = 0;
        if (layers) {
            // Index 5 falls on slot 1 of the cycle, which is layer 2.
            layerId = static_cast<int>(cfg.ts_layer_id[_frameIndex % cfg.ts_periodicity]);
            control(VP8E_SET_TEMPORAL_LAYER_ID, "VP8E_SET_TEMPORAL_LAYER_ID", layerId);
            flags |= vp8LayerFlags[_frameIndex % 4];
        }
        {
            std::lock_guard<std::mutex> lock(hooks().mutex);
            if (hooks().encode) {
                hooks().encode(EncodeCall { flags, layerId, pts, static_cast<unsigned long>(duration) });
            }
        }
        _outBuffer.clear();
        checkVpxResult(_ctx->context,
            vpx_codec_encode(_ctx->context, _ctx->image, pts, static_cast<unsigned long>(duration), flags,
                VPX_DL_REALTIME),
            "vpx_codec_encode");
        bool isKey = false;
        vpx_codec_iter_t iter = nullptr;
        while (const vpx_codec_cx_pkt_t* packet = vpx_codec_get_cx_data(_ctx->context, &iter)) {
            // Other packet kinds, such as statistics, carry no picture data.
            if (packet->kind != VPX_CODEC_CX_FRAME_PKT) {
                continue;
            }
            if (packet->data.frame.sz > static_cast<size_t>(std::numeric_limits<int>::max())) {
                throw FLOG_EXCEPTION("frame data size is too large")
                    << flog::objField(this) << flog::field("frameSize", frameSize)
                    << flog::field("size", static_cast<std::uint64_t>(packet->data.frame.sz));
            }
            _outBuffer.append(
                static_cast<const char*>(packet->data.frame.buf), static_cast<int>(packet->data.frame.sz));
            if (packet->data.frame.flags & VPX_FRAME_IS_KEY) {
                isKey = true;
            }
        }
        // Not reached on an error, but then the context is rebuilt and the index is zeroed.
        ++_frameIndex;
        if (_outBuffer.isEmpty()) {
            return emptyResult();
        }
        return VideoFrameData(_codecType, static_cast<std::uint32_t>(pts), isKey, _outBuffer,
            static_cast<std::uint8_t>(layerId));
    } catch (flog::exception& e) {
        FLOG_ERROR << flog::objField(this) << std::move(e);
        // Also happens for a rejected frame size, so one bad frame costs a key frame on the next
        // good one.
        _ctx->destroy();
        return emptyResult();
    }
}
