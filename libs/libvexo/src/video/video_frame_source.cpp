/*
 * Implements the links of a frame chain: sources store and announce frames, sinks follow one
 * source through signal connections, and a pipe joins both roles by owning an output source.
 */
#include "video/video_frame_source.h"

#include "core/flog.h"

VideoFrameSource::VideoFrameSource(QObject* parent)
    : QObject(parent)
{
}

QSize VideoFrameSource::videoSize() const
{
    return _frame.isValid() ? _frame.size() : QSize(-1, -1);
}

void VideoFrameSource::setVideoFrame(const QVideoFrame& frame)
{
    // Taken before the frame is replaced; an empty frame counts as -1 x -1, so the first valid
    // frame is also a size change.
    const QSize oldSize = videoSize();
    _frame = frame;
    const QSize newSize = videoSize();
    if (newSize.width() != oldSize.width() || newSize.height() != oldSize.height()) {
        emit videoSizeChanged(newSize);
    }
    emit videoFrameChanged(frame);
}

VideoFrameSink::VideoFrameSink(QObject* parent)
    : QObject(parent)
{
}

void VideoFrameSink::setVideoSource(VideoFrameSource* source)
{
    // Dropping the old connections first also keeps a rebind of the same source from delivering
    // each frame twice.
    if (_source) {
        disconnect(_source, nullptr, this, nullptr);
    }
    _source = source;
    if (source) {
        connect(source, &QObject::destroyed, this, &VideoFrameSink::onVideoSourceDestroyed);
        connect(source, &VideoFrameSource::videoFrameChanged, this, &VideoFrameSink::onVideoFrameReceived);
        const QVideoFrame current = source->videoFrame();
        if (current.isValid()) {
            onVideoFrameReceived(current);
        }
    }
    emit videoSourceChanged();
}

void VideoFrameSink::onVideoSourceDestroyed(QObject* source)
{
    // The source is already being destroyed here, so its address is only compared, and there is
    // nothing left to disconnect.
    if (source == _source) {
        _source = nullptr;
        emit videoSourceChanged();
        return;
    }
    FLOG_ERROR << "VideoFrameSink received a source destroyed signal from an unknown source!"
               << flog::objField(this) << flog::field("signalFrom", static_cast<const void*>(source))
               << flog::field("ourSource", static_cast<const QObject*>(_source));
}

VideoFramePipe::VideoFramePipe(QObject* parent)
    : VideoFrameSink(parent)
    , _out(this)
{
}
