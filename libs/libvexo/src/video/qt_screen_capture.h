#pragma once

// Screen sharing's capture devices: a whole screen less a thin frame at its edges, or a rectangle
// of the desktop the user drew. Each tick grabs the rectangle, paints the pointer into it when
// asked and converts it; the devices say when the separate pointer sampling should run (only
// while the pointer is not painted in).

#include <memory>

#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QTimer>

#include "video/capture_device_base.h"
#include "video/video_clock.h"

class MouseCursorManager;
class ScreenGrabber;

// The first screen whose geometry holds `point`, else `fallback`. The manager is not used.
QScreen* screenAtPoint(MouseCursorManager* manager, QPoint point, QScreen* fallback);

class QtScreenCapture : public CaptureDeviceBase {
    Q_OBJECT

public:
    // Throws "invalid screen index" (field screenIndex) for an index outside the screen list.
    QtScreenCapture(int screenIndex, bool drawCursor, int frameWidth);
    ~QtScreenCapture() override;

    // The rectangle to grab, in the screen's own coordinates.
    virtual QRect captureRect() const;

    QScreen* screen() const { return _screen; }
    bool drawCursor() const { return _drawCursor; }
    int frameWidth() const { return _frameWidth; }
    MouseCursorManager* cursorManager() const { return _cursorManager; }

signals:
    void enableUserInputCapture(bool enable);

public slots:
    void setDrawCursor(bool draw);
    void onStatusChanged(CaptureDeviceBase::Status status);

protected:
    bool captureFrame(VideoDataConverter& converter) override;

    static QScreen* screenForIndex(int index);

    QPointer<QScreen> _screen;

private:
    MouseCursorManager* _cursorManager;
    bool _drawCursor;
    int _frameWidth;
    std::unique_ptr<ScreenGrabber> _grabber;
};

class QtRegionCapture : public QtScreenCapture {
    Q_OBJECT

public:
    QtRegionCapture(int screenIndex, bool drawCursor, QRect region);
    ~QtRegionCapture() override;

    QRect captureRect() const override;
    QRect appliedRegion() const { return _appliedRegion; }
    QRect requestedRegion() const { return _requestedRegion; }
    const QTimer& applyTimer() const { return _applyTimer; }

signals:
    void captureRegionChanged(QRect region);

public slots:
    void setCaptureRegion(QRect region);
    // Without a screen for the index the capture stops ("invalid screen index").
    void setScreen(int index);

private slots:
    void applyCaptureRegion();

private:
    QRect _appliedRegion;
    QRect _requestedRegion;
    QTimer _applyTimer;
    VideoElapsedTimer _lastApply;
};
