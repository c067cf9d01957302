/*
 * Feeds compressed frames to the subclass's decodeFrame, one per event, so other slots can run in
 * between. queueFrameData posts the first event when the queue gets its first frame, and
 * processNextDataFrame posts another as long as frames remain. The queue and the drop state have
 * no lock; only _disabled is atomic.
 */
#include "video/decoder_base.h"

#include "core/flog.h"

DecoderBase::DecoderBase(QObject* parent)
    : QObject(parent)
{
    connect(this, &DecoderBase::queueDataProcessing, this, &DecoderBase::processNextDataFrame,
        Qt::QueuedConnection);
}

DecoderBase::~DecoderBase()
{
    reportDroppedFrames();
}

void DecoderBase::disable()
{
    _disabled.store(true);
}

void DecoderBase::reportDroppedFrames()
{
    if (_droppedFrames == 0) {
        return;
    }
    FLOG_WARNING << "decoder fell behind, frames dropped until a key frame" << flog::objField(this)
                 << flog::field("dropped", _droppedFrames);
    _droppedFrames = 0;
}

void DecoderBase::queueFrameData(VideoFrameData data)
{
    if (_disabled.load()) {
        return;
    }
    if (_waitingForKeyframe) {
        if (!data.keyframe) {
            ++_droppedFrames;
            return;
        }
        _waitingForKeyframe = false;
        reportDroppedFrames();
    }
    // The frames cleared here already have an event posted, which will now pick up the key frame,
    // so none is emitted.
    if (data.keyframe && !_dataQueue.isEmpty()) {
        _dataQueue.clear();
        _dataQueue.append(data);
        return;
    }
    if (_dataQueue.size() >= maxQueuedFrames) {
        // With 600 frames waiting this adds 601, the newcomer included.
        _droppedFrames += static_cast<int>(_dataQueue.size()) + 1;
        _dataQueue.clear();
        _waitingForKeyframe = true;
        return;
    }
    _dataQueue.append(data);
    if (_dataQueue.size() == 1) {
        emit queueDataProcessing();
    }
}

void DecoderBase::processNextDataFrame()
{
    if (_dataQueue.isEmpty()) {
        return;
    }
    if (_disabled.load()) {
        _dataQueue.clear();
        return;
    }
    const VideoFrameData data = _dataQueue.takeFirst();
    const QVideoFrame picture = decodeFrame(data);
    if (picture.isValid()) {
        emit videoFrameDecoded(picture);
    }
    if (!_dataQueue.isEmpty()) {
        emit queueDataProcessing();
    }
}
