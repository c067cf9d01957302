#pragma once

// A decoder living on a decoder thread: frames wait in a queue, each decode runs in its own event,
// a key frame discards everything still waiting before it.

#include <atomic>

#include <QList>
#include <QObject>
#include <QVideoFrame>

#include "media/video_frame_data.h"

class DecoderBase : public QObject {
    Q_OBJECT

public:
    // Frames that may wait; beyond this (only streams with key frames on demand get there) the
    // queue is emptied and frames are dropped until the next key frame.
    static constexpr int maxQueuedFrames = 600;

    explicit DecoderBase(QObject* parent = nullptr);
    ~DecoderBase() override;

    int queueSize() const { return static_cast<int>(_dataQueue.size()); }
    bool isDisabled() const { return _disabled.load(); }

    virtual QVideoFrame decodeFrame(const VideoFrameData& videoData) = 0;

signals:
    void videoFrameDecoded(QVideoFrame out);
    void queueDataProcessing();

public slots:
    void disable();
    void queueFrameData(VideoFrameData data);

private slots:
    void processNextDataFrame();

private:
    void reportDroppedFrames();

    QList<VideoFrameData> _dataQueue;
    std::atomic<bool> _disabled { false };
    bool _waitingForKeyframe = false;
    int _droppedFrames = 0;
};
