#pragma once

// The encoder proper behind every VideoEncoder: lives on its own encoding thread, keeps the queue
// of frames waiting to be compressed (the newest survive), decides when a frame must become a key
// frame (periodically, or on request with delays) and watches for a source that went silent. The
// compression itself belongs to the subclass.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QVideoFrame>

#include "media/video_frame_data.h"
#include "settings/keyframe_on_demand_settings.h"

class EncoderBase : public QObject {
    Q_OBJECT

public:
    static constexpr int watchdogIntervalMs = 10000;

    explicit EncoderBase(int maxQueueSize, QObject* parent = nullptr);

    int queueSize() const { return static_cast<int>(_frameQueue.size()); }
    bool isKeyframeRequested() const { return _keyframeRequested; }
    const KeyframeOnDemandSettings& keyframeOnDemandSettings() const { return _keyframeOnDemandSettings; }
    const QTimer& watchdogTimer() const { return _watchdogTimer; }
    qint64 keyframeSendDelay() const { return _keyframeSendDelay; }

signals:
    void outVideoFrameData(VideoFrameData data);
    void processNextFrame();
    void keyframeGenerated(QDateTime timestamp);

public slots:
    virtual VideoFrameData encodeFrame(QVideoFrame frame, bool keyframe) = 0;
    VideoFrameData encodeFrame(QVideoFrame frame) { return encodeFrame(std::move(frame), false); }
    virtual void setBitratePerSecond(int bitratePerSecond) = 0;
    virtual void setFps(int) { }
    void queueFrame(QVideoFrame frame);
    void requestKeyframe();
    // The watchdog's tick (its timer repeats every 10 s while no frame is queued).
    void onWatchdogTimeout();
    void onKeyframeOnDemandSettingsChanged(KeyframeOnDemandSettings settings);

private slots:
    void processMore();

private:
    bool isKeyframeDue() const;
    void setKeyframeRequested(bool requested);

    QDateTime _lastKeyframeTime;
    qint64 _lastKeyframeMs = 0; // monotonic, valid with _lastKeyframeTime
    qint64 _keyframeSendDelay = 0;
    QDateTime _keyframeRequestTime;
    qint64 _keyframeRequestMs = 0; // monotonic, valid with _keyframeRequestTime
    QList<QVideoFrame> _frameQueue;
    int _maxQueueSize;
    bool _keyframeRequested = false;
    KeyframeOnDemandSettings _keyframeOnDemandSettings;
    QTimer _watchdogTimer;
};
