/*
 * Passes frames of unchanged size straight through and drops those that change the size too soon
 * after the last accepted change.
 */
#include "video/video_size_change_limiter.h"

VideoSizeChangeLimiter::VideoSizeChangeLimiter(QObject* parent)
    : VideoFramePipe(parent)
{
}

void VideoSizeChangeLimiter::setMaxChangesPerSecond(int value)
{
    if (value == _maxChangesPerSecond) {
        return;
    }
    _maxChangesPerSecond = value;
    emit maxChangesPerSecondChanged(value);
}

void VideoSizeChangeLimiter::onVideoFrameReceived(QVideoFrame videoFrame)
{
    const QSize incoming = videoFrame.size();
    const QSize current = _out.videoFrame().size();
    const bool sizeChange = incoming.width() != current.width() || incoming.height() != current.height();
    if (sizeChange) {
        // With a limit of 2 the gap is 1000 / 2 = 500 ms: a change at 500 ms is dropped, one at
        // 501 passes. Empty frames, a first frame and limits of zero or less are not held back.
        const bool passes = incoming.width() < 0 || incoming.height() < 0 || !_out.videoFrame().isValid()
            || !_changeTimer.isValid() || _maxChangesPerSecond <= 0
            || _changeTimer.elapsed() > 1000 / _maxChangesPerSecond;
        if (!passes) {
            return;
        }
        // Dropped changes do not restart the wait.
        _changeTimer.start();
    }
    _out.setVideoFrame(videoFrame);
}
