/*
 * A repeating timer drives performCapture, which has the subclass fill _capturedData and passes it
 * to processCapturedFrame for scaling, stamping and emitting. _lastFrame links the ticks: while
 * capture is frozen and it is valid, it is emitted again under new times instead of asking the
 * device. Status goes from Stopped to Starting in startCapture and to Capturing on the first tick
 * that succeeds; stopCapture resets it and drops _lastFrame. Each unpaused tick also nudges the
 * timer interval towards the requested rate.
 */
#include "video/capture_device_base.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/flog_network.h"
#include "core/flog.h"

namespace {

// Atomic, so devices constructed on different threads still draw distinct ids; the first one gets
// 0.
std::atomic<std::int64_t> nextCaptureId { 0 };

bool isPortrait(QSize size)
{
    return size.height() > size.width();
}

// A copy of a frame's pixels, so that new time stamps never touch a frame other threads share.
QVideoFrame copyFrame(QVideoFrame source)
{
    // The copy gets its own buffer in the same surface format. If the source cannot be mapped, the
    // result is an invalid frame.
    QVideoFrame copy(source.surfaceFormat());
    if (!source.map(QVideoFrame::ReadOnly)) {
        return {};
    }
    if (copy.map(QVideoFrame::WriteOnly)) {
        for (int plane = 0; plane < source.planeCount(); ++plane) {
            // The smaller of the two mapped sizes bounds the copy, so neither plane buffer is
            // overrun.
            std::memcpy(copy.bits(plane), source.bits(plane),
                static_cast<std::size_t>(std::min(source.mappedBytes(plane), copy.mappedBytes(plane))));
        }
        copy.unmap();
    }
    source.unmap();
    return copy;
}

} // namespace

CaptureDeviceBase::CaptureDeviceBase(QObject* parent)
    : QObject(parent)
    , _captureId(static_cast<int>(nextCaptureId.fetch_add(1)))
    , _captureTimer(this)
{
    // The timer is a child of the device and so follows it through moveToThread; the direct
    // connection runs the tick in the thread where the timer fires.
    connect(&_captureTimer, &QTimer::timeout, this, &CaptureDeviceBase::performCapture, Qt::DirectConnection);
}

void CaptureDeviceBase::setStatus(Status status)
{
    // Stored before the signal, so a directly connected slot that calls status() already reads the
    // new value.
    _status = status;
    emit statusChanged(status);
}

void CaptureDeviceBase::startCapture()
{
    if (_status != Status::Stopped) {
        return;
    }
    // Starts from the nominal interval, 33 ms at 30 fps, which discards corrections left over from
    // an earlier run.
    _captureTimer.start(1000 / _fps);
    _lastCaptureSucceeded = false;
    setStatus(Status::Starting);
    _periodTimer.start();
}

void CaptureDeviceBase::stopCapture()
{
    if (_status == Status::Stopped) {
        return;
    }
    _captureTimer.stop();
    setStatus(Status::Stopped);
    // Without a last frame, a device restarted while frozen must capture one new picture before it
    // can repeat it.
    _lastFrame = QVideoFrame();
}

void CaptureDeviceBase::setFps(int newFps)
{
    if (newFps < 1) {
        FLOG_ERROR << "invalid fps setting" << flog::objField(this) << flog::field("newFps", newFps);
        return;
    }
    if (newFps == _fps) {
        return;
    }
    _fps = newFps;
    emit fpsChanged(newFps);
    // Changing the interval of a stopped timer does not start it, so this is fine before
    // startCapture.
    _captureTimer.setInterval(std::max(1000 / _fps, 1));
}

void CaptureDeviceBase::setFrameSize(QSize frameSize)
{
    if (frameSize.width() == _frameSize.width() && frameSize.height() == _frameSize.height()) {
        return;
    }
    _frameSize = frameSize;
    emit frameSizeChanged(frameSize);
}

void CaptureDeviceBase::setMaxFrameSize(QSize maxFrameSize)
{
    _maxFrameSize = maxFrameSize;
}

void CaptureDeviceBase::setFreezeCapture(bool newFreeze)
{
    if (newFreeze == _freezeCapture) {
        return;
    }
    _freezeCapture = newFreeze;
    emit freezeCaptureChanged(newFreeze);
}

void CaptureDeviceBase::setPauseCapture(bool pause)
{
    if (pause == _pauseCapture) {
        return;
    }
    _pauseCapture = pause;
    emit pauseCaptureChanged(pause);
}

void CaptureDeviceBase::performCapture()
{
    if (_pauseCapture) {
        return;
    }
    const std::int64_t period = _periodTimer.restart();

    bool succeeded = false;
    if (_freezeCapture && _lastFrame.isValid()) {
        succeeded = true;
    } else {
        // An exception counts as "no picture this tick": it is logged, the status stays as it is
        // and the timer keeps running.
        try {
            succeeded = captureFrame(_capturedData);
        } catch (flog::exception& e) {
            FLOG_ERROR << flog::objField(this) << std::move(e);
        } catch (const std::exception& e) {
            FLOG_ERROR << "failed to capture image" << flog::objField(this)
                       << flog::field("exception", e.what());
        }
    }
    _lastCaptureSucceeded = succeeded;
    if (succeeded) {
        if (_status == Status::Starting) {
            setStatus(Status::Capturing);
            // Zero point of the frame time stamps; it is set again after each stop and start,
            // because the status passes through Starting.
            _capturingTimer.start();
        }
        processCapturedFrame(_capturedData);
        ++_frameCount;
        if (!_fpsTimer.isValid()) {
            _fpsTimer.start();
        } else if (_fpsTimer.elapsed() > 1000) {
            const std::int64_t elapsed = _fpsTimer.restart();
            // Frames per second over the window just ended, truncated: 31 frames in 1034 ms give
            // 29.98, reported as 29.
            const int actual = static_cast<int>(_frameCount / (static_cast<double>(elapsed) / 1000.0));
            if (actual != _actualFps) {
                _actualFps = actual;
                emit actualFpsChanged(actual);
            }
            _frameCount = 0;
        }
    }

    // Proportional correction by a tenth of the error. At 30 fps the target is 33 ms; a measured
    // period of 43 ms gives a deviation of 1.0, so the interval shrinks by 1 ms. Errors under 5 ms
    // round to zero and leave it alone, and the floor of 1 keeps the timer from firing
    // continuously.
    const int target = std::max(1000 / _fps, 1);
    const float deviation = static_cast<float>(period - target) * 0.1F;
    const int correction = static_cast<int>(std::round(deviation));
    _captureTimer.setInterval(std::max(_captureTimer.interval() - correction, 1));
}

// An empty or negative frame size or bound means "no limit". A portrait source of 1080x1920 with a
// requested 1280x720 yields 720x1280, and the bound is turned the same way before comparing.
QSize CaptureDeviceBase::targetSize(QSize source, QSize frameSize, QSize maxFrameSize)
{
    QSize target = source;
    if (frameSize.width() >= 1 && frameSize.height() >= 1) {
        target = isPortrait(frameSize) != isPortrait(source) ? frameSize.transposed() : frameSize;
    }
    QSize bound = maxFrameSize;
    if (isPortrait(bound) != isPortrait(source)) {
        bound = bound.transposed();
    }
    if (bound.width() >= 1 && bound.height() >= 1
        && (target.width() > bound.width() || target.height() > bound.height())) {
        // Integer scaling can leave an odd side, hence the rounding afterwards: 1920x1080 bounded
        // by 854x480 becomes 853x480, then 854x480.
        target = target.scaled(bound, Qt::KeepAspectRatio);
    }
    target.rwidth() += target.width() % 2;
    target.rheight() += target.height() % 2;
    return target;
}

void CaptureDeviceBase::processCapturedFrame(VideoDataConverter& data)
{
    try {
        if (_freezeCapture && _lastFrame.isValid()) {
            // Consumers on other threads may still read the emitted frame: stamp a copy.
            _lastFrame = copyFrame(_lastFrame);
        } else {
            const QSize target = targetSize(data.size(), _frameSize, _maxFrameSize);
            const VideoDataConverter* source = &data;
            // Scaling is skipped when the size already fits; otherwise the result goes to
            // _scaledData and the captured picture keeps its own size.
            if (target != data.size()) {
                scaleVideoData(_scaledData, data, target);
                source = &_scaledData;
            }
            _lastFrame = source->toVideoFrame();
        }
        const qint64 start = _capturingTimer.isValid() ? _capturingTimer.elapsed() : 0;
        _lastFrame.setStartTime(start);
        // The frame lasts one nominal period, 33 ms at 30 fps, whatever the corrected timer
        // interval is.
        _lastFrame.setEndTime(start + 1000 / _fps);
        emit capturedFrame(_lastFrame);
    } catch (flog::exception& e) {
        FLOG_ERROR << flog::objField(this) << std::move(e);
    }
}
