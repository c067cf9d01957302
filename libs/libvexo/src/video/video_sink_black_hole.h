#pragma once

// A sink that only logs what it receives.

#include "video/video_frame_source.h"

class VideoSinkBlackHole : public VideoFrameSink {
    Q_OBJECT

public:
    explicit VideoSinkBlackHole(QObject* parent = nullptr);

private slots:
    void onVideoFrameReceived(QVideoFrame videoFrame) override;
};
