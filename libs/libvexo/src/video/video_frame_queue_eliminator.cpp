/*
 * Each valid push queues one processing step; the first to run takes the newest frame, and the
 * remaining steps of a burst find nothing pending.
 */
#include "video/video_frame_queue_eliminator.h"

VideoFrameQueueEliminator::VideoFrameQueueEliminator(QObject* parent)
    : QObject(parent)
{
    connect(this, &VideoFrameQueueEliminator::readyToProcess, this,
        &VideoFrameQueueEliminator::processPending, Qt::QueuedConnection);
}

void VideoFrameQueueEliminator::pushFrame(const QVideoFrame& frame)
{
    _pending = frame;
    if (_pending.isValid()) {
        emit readyToProcess();
    }
}

void VideoFrameQueueEliminator::processPending()
{
    if (!_pending.isValid()) {
        return;
    }
    // Emptied before the call, so a frame pushed from inside _process stays pending for its own
    // step.
    const QVideoFrame frame = std::exchange(_pending, QVideoFrame());
    if (_process) {
        _process(frame);
    }
}
