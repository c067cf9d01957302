#pragma once

// The sink that shows frames in a QML VideoOutput item, through the item's video sink.

#include <QPointer>
#include <QTimer>

#include "video/video_frame_source.h"

class QVideoSink;

class VideoOutputAdapter : public VideoFrameSink {
    Q_OBJECT
    Q_PROPERTY(QObject* videoOutput READ videoOutput WRITE setVideoOutput NOTIFY videoOutputChanged)
    Q_PROPERTY(int wasmMaxFPS READ wasmMaxFPS WRITE setWasmMaxFPS NOTIFY wasmMaxFPSChanged)

public:
    explicit VideoOutputAdapter(QObject* parent = nullptr);

    QObject* videoOutput() const { return _videoOutput; }
    void setVideoOutput(QObject* output);
    QVideoSink* videoSink() const { return _videoSink; }

    // Only the browser build throttles its outputs; here a write is accepted and ignored.
    int wasmMaxFPS() const { return 0; }
    void setWasmMaxFPS(int) { }

public slots:
    void update();

signals:
    void videoOutputChanged();
    void wasmMaxFPSChanged();

private slots:
    void wasmUpdateTimerDueToMaxFPSChange();
    void onVideoFrameReceived(QVideoFrame videoFrame) override;
    void onVideoOutputDestroyed(QObject* obj);

private:
    QObject* _videoOutput = nullptr;
    QVideoSink* _videoSink = nullptr;
    int _wasmMaxFps = 0;
    QTimer _updateTimer;
    QVideoFrame _lastFrame;
};
