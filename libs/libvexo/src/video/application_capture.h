#pragma once

// Sharing one application window: the window with the menus, pop-ups and dialogs of the same
// application that lie over it, also while other windows cover it. The base holds the window, the
// draw-cursor flag and the rule for the separate pointer sampling; the discovery lists the windows
// a user can share.

#include <QList>
#include <QRect>
#include <QString>
#include <QWindow>

#include "video/capture_device_base.h"
#include "video/video_device_info.h"

class ApplicationCapture : public CaptureDeviceBase {
    Q_OBJECT

public:
    ApplicationCapture(WId window, bool drawCursor);

    WId window() const { return _window; }
    bool drawCursor() const { return _drawCursor; }

signals:
    void enableUserInputCapture(bool enable);
    // The shared window's rectangle in desktop coordinates, at the first tick and when it moves.
    void captureRegionChanged(QRect region);

public slots:
    void setDrawCursor(bool drawCursor);
    void onStatusChanged(CaptureDeviceBase::Status status);

protected:
    void reportCaptureRegion(const QRect& region);

    WId _window;
    bool _drawCursor;
    QRect _reportedRegion;
};

// One window the user can choose, with the name shown for it.
struct ShareableWindow {
    WId window = 0;
    QString name;
};

// The windows a user can share, topmost first: visible application windows on the current desktop
// with a known process, at least 8 pixels wide and high. The name is "Application - Title" when the
// program's application name is known and not already part of the title.
QList<ShareableWindow> listApplicationWindows();

// The device records of those windows: index the window, type Application, the display name, and
// the window in decimal as the unique name.
QList<VideoDeviceInfo::Data> applicationCaptureDevices();

// The windows composed into the capture of `mainWindow`, bottom first: the window itself, then
// the pop-ups and owned windows of the same process above it, up to the first independent window
// of that process (what lies above that belongs to it).
QList<WId> windowsToCapture(WId mainWindow);
