/*
 * Forwards each received frame to the video sink of the chosen output item and remembers it, so
 * that update can show it again. Choosing another output looks up its sink once and forgets the
 * remembered frame. When the item is destroyed, both pointers are cleared and later frames are
 * only stored.
 */
#include "video/video_output_adapter.h"

#include <QVariant>
#include <QVideoSink>

VideoOutputAdapter::VideoOutputAdapter(QObject* parent)
    : VideoFrameSink(parent)
    , _updateTimer(this)
{
}

void VideoOutputAdapter::setVideoOutput(QObject* output)
{
    if (output == _videoOutput) {
        return;
    }
    if (_videoOutput) {
        disconnect(_videoOutput, nullptr, this, nullptr);
    }
    _videoOutput = output;
    if (output) {
        // An output without a usable videoSink property yields null here, and frames are then not
        // shown.
        _videoSink = output->property("videoSink").value<QVideoSink*>();
        connect(output, &QObject::destroyed, this, &VideoOutputAdapter::onVideoOutputDestroyed);
    } else {
        _videoSink = nullptr;
    }
    // Keeps update from showing a frame received for the previous output in the new one.
    _lastFrame = QVideoFrame();
    emit videoOutputChanged();
}

void VideoOutputAdapter::update()
{
    if (_videoSink) {
        _videoSink->setVideoFrame(_lastFrame);
    }
}

void VideoOutputAdapter::wasmUpdateTimerDueToMaxFPSChange()
{
    if (_wasmMaxFps < 1) {
        _updateTimer.stop();
    } else {
        _updateTimer.start(1000 / _wasmMaxFps);
    }
}

void VideoOutputAdapter::onVideoFrameReceived(QVideoFrame videoFrame)
{
    _lastFrame = videoFrame;
    if (_videoSink) {
        _videoSink->setVideoFrame(_lastFrame);
    }
}

void VideoOutputAdapter::onVideoOutputDestroyed(QObject* obj)
{
    // Ignores a signal from anything but the current output, whose pointers must stay.
    if (obj != _videoOutput) {
        return;
    }
    _videoOutput = nullptr;
    _videoSink = nullptr;
    emit videoOutputChanged();
}
