#pragma once

// Lets changes of the frame size through at most a given number of times per second: every size
// change makes an encoder produce an expensive key frame, so a window being resized must not
// produce one per step.

#include "video/video_clock.h"
#include "video/video_frame_source.h"

class VideoSizeChangeLimiter : public VideoFramePipe {
    Q_OBJECT
    Q_PROPERTY(int maxChangesPerSecond READ maxChangesPerSecond WRITE setMaxChangesPerSecond NOTIFY
            maxChangesPerSecondChanged)

public:
    explicit VideoSizeChangeLimiter(QObject* parent = nullptr);

    int maxChangesPerSecond() const { return _maxChangesPerSecond; }
    void setMaxChangesPerSecond(int value);

signals:
    void maxChangesPerSecondChanged(int maxChangesPerSecond);

private slots:
    void onVideoFrameReceived(QVideoFrame videoFrame) override;

private:
    int _maxChangesPerSecond = 0;
    VideoElapsedTimer _changeTimer;
};
