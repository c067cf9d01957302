#pragma once

// The window capture over the X Composite extension: the windows of the capture are redirected
// off screen (automatically, so the desktop looks the same), each one's own picture is read from
// its named pixmap and painted where it lies relative to the shared window, scaled to the frame
// size. Covered windows keep their own pixels; an unmapped window has none, so its last picture
// repeats.

#include <map>
#include <memory>

#include <QImage>
#include <QList>

#include "video/application_capture.h"

class MouseCursorManager;

namespace xcbutil {
class Connection;
class ImageReader;
} // namespace xcbutil

class ApplicationCaptureX11 : public ApplicationCapture {
    Q_OBJECT

public:
    ApplicationCaptureX11(WId window, bool drawCursor);
    ~ApplicationCaptureX11() override;

    MouseCursorManager* cursorManager() const { return _cursorManager; }
    // The windows composed at the last tick, bottom first.
    QList<WId> windowList() const { return _windowList; }

protected:
    bool captureFrame(VideoDataConverter& converter) override;

private:
    // A window's picture source: the named pixmap of its top-level (frame) window.
    struct Thumbnail {
        std::uint32_t drawable = 0; // the top-level window whose pixmap is named
        std::uint32_t pixmap = 0;
        QRect geometry; // of the drawable, desktop coordinates, border included
        int depth = 0;
        std::unique_ptr<xcbutil::ImageReader> reader;
    };
    bool ensureDisplay();
    void releaseThumbnails();
    bool updateThumbnail(WId window, Thumbnail& thumbnail);

    bool _firstFrame = true;
    QList<WId> _windowList;
    std::map<WId, Thumbnail> _thumbnails;
    std::unique_ptr<xcbutil::Connection> _display;
    bool _redirected = false;
    MouseCursorManager* _cursorManager;
};
