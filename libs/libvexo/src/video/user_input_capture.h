#pragma once

// Samples the local mouse pointer while a screen, region or window is shared and emits it as mouse
// states for the media server: every button change at once, otherwise at most every 100 ms, with
// the position relative to the shared region. The display connection is the sampler's own,
// opened at its first sample on its thread.

#include <memory>

#include <QObject>
#include <QRect>
#include <QTimer>

#include "media/user_input_mouse_state.h"
#include "video/video_clock.h"

namespace xcbutil {
class Connection;
}

class UserInputCapture : public QObject {
    Q_OBJECT

public:
    explicit UserInputCapture(QObject* parent = nullptr);
    ~UserInputCapture() override;

    // The pointer in desktop coordinates and the three buttons; the relative position stays
    // (-1, -1). Without a display: no buttons.
    UserInputMouseState currentMouseState();

    const QTimer& samplingTimer() const { return _samplingTimer; }
    QRect captureRegion() const { return _captureRegion; }

signals:
    void newMouseState(UserInputMouseState mouseState);

public slots:
    // The shared region in desktop coordinates.
    void setCaptureRegion(QRect region);
    // Starts or stops sampling; stopping emits the default state so that receivers drop the
    // pointer.
    void enable(bool enable);

private slots:
    void captureTimeout();

private:
    QTimer _samplingTimer;
    VideoElapsedTimer _lastEmission;
    UserInputMouseState _lastState;
    QRect _captureRegion;
    std::unique_ptr<xcbutil::Connection> _display;
};
