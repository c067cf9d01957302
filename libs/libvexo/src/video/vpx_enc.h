#pragma once

// VP8 and VP9 in real time with libvpx: constant bit rate, key frames only when forced, and three
// temporal layers when temporal scalability is on (steered frame by frame for VP8, by libvpx's
// own 0-2-1-2 layering for VP9). Runs on its encoding thread.

#include <functional>
#include <memory>

#include "video/encoder_base.h"
#include "video/vpx_config.h"
#include "video/vpx_context.h"

class VpxEnc : public EncoderBase {
    Q_OBJECT

public:
    VpxEnc(VideoCodec::Type codec, int bitratePerSecond, int maxQueueSize, QObject* parent = nullptr);

    // Test hooks: each control as it is applied, and the flags, layer id and times of each encode,
    // both right before libvpx sees them. Empty functions remove them.
    using ControlHook = std::function<void(const char* name, int value)>;
    struct EncodeCall {
        vpx_enc_frame_flags_t flags;
        int layerId;
        vpx_codec_pts_t pts;
        unsigned long duration;
    };
    using EncodeHook = std::function<void(const EncodeCall& call)>;
    static void setControlHookForTesting(ControlHook hook);
    static void setEncodeHookForTesting(EncodeHook hook);

    const vpx_codec_enc_cfg_t& configuration() const { return _ctx->configuration; }
    unsigned bitrateKbps() const { return _bitrateKbps; }
    VideoCodec::Type codec() const { return _codecType; }
    // The changes to libvpx's default configuration: millisecond time base, one pass, one thread,
    // key frames only when forced, constant bit rate without dropping or resizing.
    static void applyRealtimeSettings(vpx_codec_enc_cfg_t& cfg);
    // The valid cpu-used range of libvpx for the codec.
    static int clampToValidCpuUsedValues(VideoCodec::Type codec, int cpuUsed);

public slots:
    VideoFrameData encodeFrame(QVideoFrame frame, bool keyframe) override;
    VideoFrameData encodeFrame(QVideoFrame frame) { return encodeFrame(std::move(frame), false); }
    void setConfig(VpxConfig::Config config);
    void setBitratePerSecond(int bitratePerSecond) override;

private:
    void updateEncoder(const QVideoFrame& frame);
    void control(int id, const char* name, int value);

    bool _configDirty = true;
    VpxConfig::Config _config;
    VideoCodec::Type _codecType;
    std::unique_ptr<VpxEncoderCtx> _ctx;
    quint32 _frameIndex = 0;
    QByteArray _outBuffer;
    qint64 _startTimeOffset = -1;
    unsigned _bitrateKbps;
};
