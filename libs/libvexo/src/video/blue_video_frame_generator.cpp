/*
 * Produces blue pictures on a timer: each tick derives the blue level from the time since
 * construction, fills an image and hands it on as a video frame. The speed sets how fast the level
 * moves, the frame rate only how often it is sampled.
 */
#include "video/blue_video_frame_generator.h"

#include <QImage>

#include "core/flog.h"
#include "video/video_clock.h"
#include "video/video_data_converter.h"

BlueVideoFrameGenerator::BlueVideoFrameGenerator(QObject* parent)
    : VideoFrameSource(parent)
    , _timer(this)
    , _startTime(videoclock::now().toMSecsSinceEpoch())
{
    connect(&_timer, &QTimer::timeout, this, &BlueVideoFrameGenerator::generate);
    // Whole milliseconds, so 30 fps gives 33 ms; a rate of 0 or less counts as 1 and cannot divide
    // by zero.
    _timer.start(1000 / std::max(_fps, 1));
}

void BlueVideoFrameGenerator::setFps(int fps)
{
    if (fps == _fps) {
        return;
    }
    _fps = fps;
    _timer.start(1000 / std::max(_fps, 1));
    emit fpsChanged();
}

void BlueVideoFrameGenerator::setSpeed(double speed)
{
    if (speed == _speed) {
        return;
    }
    _speed = speed;
    emit speedChanged();
}

int BlueVideoFrameGenerator::levelAt(qint64 nowMs) const
{
    // At speed 50, 2 s after the start gives 100 and 6 s gives 300 % 255 = 45.
    return static_cast<int>(
        static_cast<qint64>(static_cast<double>(nowMs - _startTime) / 1000.0 * _speed) % 255);
}

void BlueVideoFrameGenerator::generate()
{
    try {
        QImage image(_width, _height, QImage::Format_RGB32);
        image.fill(QColor(0, 0, levelAt(videoclock::now().toMSecsSinceEpoch())));
        VideoDataConverter converter;
        converter.convert(image);
        setVideoFrame(converter.toVideoFrame());
    } catch (flog::exception& e) {
        FLOG_ERROR << flog::objField(this) << std::move(e);
    }
}
