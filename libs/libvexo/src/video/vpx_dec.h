#pragma once

// VP8 and VP9 decoding with libvpx; after a new context (first frame, codec change, error) it
// waits for a key frame.

#include <memory>

#include "video/decoder_base.h"
#include "video/vpx_context.h"

class VpxDec : public DecoderBase {
    Q_OBJECT

public:
    explicit VpxDec(QObject* parent = nullptr);
    ~VpxDec() override;

public slots:
    QVideoFrame decodeFrame(const VideoFrameData& videoData) override;

private:
    VideoCodec::Type _codec = VideoCodec::None;
    bool _keyframeReceived = false;
    std::unique_ptr<VpxDecoderCtx> _ctx;
};
