/*
 * Settings can be written with or without a running encoder: they are stored here and handed to
 * the next encoder when it starts. The setters emit only on a real change, and the same signals
 * serve QML bindings and the encoder. Frames arrive through the VideoFrameSink slot, which the
 * base class also calls directly for a source's current frame when it is bound.
 */
#pragma once

// Turns the frames of one local video source into VP8 or VP9 frames for one upstream stream.
// Lives on the main thread; every start makes a fresh encoder on a new "EncodingThread", reached
// only through queued signals.

#include "media/video_frame_data.h"
#include "video/video_clock.h"
#include "video/video_codec.h"
#include "video/video_frame_source.h"
#include "video/vpx_config.h"

class VideoEncoder : public VideoFrameSink {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(VideoCodec::Type codec READ codec WRITE setCodec NOTIFY codecChanged)
    Q_PROPERTY(int bitrate READ bitrate WRITE setBitrate NOTIFY bitrateChanged)
    Q_PROPERTY(int fps READ fps WRITE setFps NOTIFY fpsChanged)
    Q_PROPERTY(int keyframeCount READ keyframeCount NOTIFY keyframeGenerated)
    Q_PROPERTY(int keyframeRequestCount READ keyframeRequestCount NOTIFY keyframeRequestCountChanged)
    Q_PROPERTY(int initialDelay READ initialDelay WRITE setInitialDelay NOTIFY initialDelayChanged)
    Q_PROPERTY(VpxConfig* vpxConfig READ vpxConfig CONSTANT)

public:
    explicit VideoEncoder(QObject* parent = nullptr);
    ~VideoEncoder() override;

    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);
    VideoCodec::Type codec() const { return _codec; }
    void setCodec(VideoCodec::Type codec);
    int bitrate() const { return _bitrate; }
    void setBitrate(int bitrate);
    int fps() const { return _fps; }
    void setFps(int fps);
    int keyframeCount() const { return _keyframeCount; }
    int keyframeRequestCount() const { return _keyframeRequestCount; }
    int initialDelay() const { return static_cast<int>(_initialDelay); }
    void setInitialDelay(int milliseconds);
    // The object belongs to this encoder and stays the same for its whole life; callers must not
    // delete it.
    VpxConfig* vpxConfig() { return &_vpxConfig; }

    // "VideoEncoder{enabled=..,bitrate=..,codec=..}", the obj field of its records.
    std::string describe() const;

signals:
    void outVideoFrameData(VideoFrameData data);
    // Emitted only for frames that pass the enabled and initial delay checks; it feeds the
    // encoder's queue.
    void videoFrameIn(QVideoFrame frame);
    void enabledChanged(bool enabled);
    void codecChanged();
    void bitrateChanged(int bitrate);
    void fpsChanged(int);
    void initialDelayChanged(int milliseconds);
    void keyframeRequested();
    void keyframeGenerated();
    void keyframeRequestCountChanged();
    void requestEncoderDeletion();

public slots:
    void updateEncoder();
    // Does not look at _enabled itself; updateEncoder is the slot that does.
    void startEncoder();
    void stopEncoder();
    void requestKeyframe() { emit keyframeRequested(); }

private slots:
    void onVideoFrameReceived(QVideoFrame videoFrame) override;

private:
    // Rules out only None and Invalid; startEncoder makes the narrower check for VP8 or VP9.
    bool codecUsable() const { return _codec != VideoCodec::None && _codec != VideoCodec::Invalid; }

    bool _enabled = false;
    VideoCodec::Type _codec = VideoCodec::VP8;
    int _bitrate = 90000;
    int _fps = 1;
    // This count and the next one run from the last stopEncoder, which zeroes both.
    int _keyframeCount = 0;
    int _keyframeRequestCount = 0;
    qint64 _initialDelay = 0;
    VideoElapsedTimer _initialDelayTimer;
    // Both a member and a QObject child of this object. Members are destroyed before the QObject
    // base deletes its children, so it is not freed twice.
    VpxConfig _vpxConfig;
};
