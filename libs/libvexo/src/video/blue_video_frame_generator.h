#pragma once

// A frame source whose picture is one colour with a blue level that ramps up and wraps around.

#include <QTimer>

#include "video/video_frame_source.h"

class BlueVideoFrameGenerator : public VideoFrameSource {
    Q_OBJECT
    Q_PROPERTY(int fps READ fps WRITE setFps NOTIFY fpsChanged)
    Q_PROPERTY(double speed READ speed WRITE setSpeed NOTIFY speedChanged)
    Q_PROPERTY(int width MEMBER _width)
    Q_PROPERTY(int height MEMBER _height)

public:
    explicit BlueVideoFrameGenerator(QObject* parent = nullptr);

    int fps() const { return _fps; }
    void setFps(int fps);
    double speed() const { return _speed; }
    void setSpeed(double speed);
    const QTimer& timer() const { return _timer; }

    // The blue level at `nowMs` (wall-clock ms since the epoch).
    int levelAt(qint64 nowMs) const;

public slots:
    void generate();

signals:
    void fpsChanged();
    void speedChanged();

private:
    QTimer _timer;
    int _fps = 30;
    double _speed = 50.0;
    int _width = 640;
    int _height = 480;
    qint64 _startTime;
};
