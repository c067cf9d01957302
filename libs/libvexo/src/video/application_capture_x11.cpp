/*
 * Composes each frame of a shared window by painting the windows of its capture list, bottom
 * first, into one picture. captureFrame does this once per tick: it checks the window, opens the X
 * connection on demand, refreshes and reads one Thumbnail per window, paints them, adds the
 * pointer and converts the result. Thumbnails live on between ticks and are freed through
 * _display, so they must go before that connection does. A closed, hidden or empty window ends the
 * capture, while a minimized one only pauses it.
 */
#include "video/application_capture_x11.h"

#include <cmath>
#include <cstdlib>

#include <QCursor>
#include <QPainter>
#include <QSet>

#include <xcb/composite.h>

#include "core/flog.h"
#include "video/mouse_cursor_manager.h"
#include "video/qt_screen_capture.h"
#include "video/window_properties_x11.h"
#include "video/window_system_interface.h"
#include "video/xcb_connection_x11.h"

namespace {

constexpr double opaque = 4294967295.0; // _NET_WM_WINDOW_OPACITY of a fully opaque window

// xcb allocates replies and errors with malloc, so they must be released with free, not delete.
template <typename T> struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter<T>>;

quint64 handleField(WId window)
{
    return static_cast<quint64>(window);
}

// The child of the root that holds `window` (a window manager's frame, or the window itself).
xcb_window_t topLevelOf(xcb_connection_t* c, xcb_window_t window)
{
    xcb_window_t current = window;
    // The climb is limited to 16 levels; a deeper tree counts as having no top-level window, like
    // a failed query.
    for (int depth = 0; depth < 16; ++depth) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr));
        if (!tree) {
            return XCB_WINDOW_NONE;
        }
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) {
            return current;
        }
        current = tree->parent;
    }
    return XCB_WINDOW_NONE;
}

} // namespace

ApplicationCaptureX11::ApplicationCaptureX11(WId window, bool drawCursor)
    : ApplicationCapture(window, drawCursor)
    , _cursorManager(new MouseCursorManager(this))
{
}

ApplicationCaptureX11::~ApplicationCaptureX11()
{
    releaseThumbnails();
    _display.reset();
    WindowSystemInterface::instance()->releaseThreadConnection();
}

bool ApplicationCaptureX11::ensureDisplay()
{
    if (!_display) {
        _display = std::make_unique<xcbutil::Connection>();
    }
    if (!_display->isValid() || !_display->hasComposite()) {
        return false;
    }
    // Redirection must come before updateThumbnail, because the server refuses to name the pixmap
    // of a window that is not redirected.
    if (!_redirected) {
        // Every top-level window keeps its own picture off screen; the server still shows them.
        for (xcb_screen_t* screen : _display->screens()) {
            xcb_composite_redirect_subwindows(
                _display->get(), screen->root, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        }
        xcb_flush(_display->get());
        _redirected = true;
    }
    return true;
}

void ApplicationCaptureX11::releaseThumbnails()
{
    for (auto& [window, thumbnail] : _thumbnails) {
        // The reader goes before the pixmap it reads. _display is still null here if no tick got
        // as far as ensureDisplay.
        thumbnail.reader.reset();
        if (thumbnail.pixmap != 0 && _display && _display->isValid()) {
            xcb_free_pixmap(_display->get(), thumbnail.pixmap);
        }
    }
    _thumbnails.clear();
    if (_display && _display->isValid()) {
        xcb_flush(_display->get());
    }
}

bool ApplicationCaptureX11::updateThumbnail(WId window, Thumbnail& thumbnail)
{
    xcb_connection_t* c = _display->get();
    const xcb_window_t top = topLevelOf(c, static_cast<xcb_window_t>(window));
    Reply<xcb_get_geometry_reply_t> geometry(
        top == XCB_WINDOW_NONE ? nullptr : xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr));
    if (!geometry) {
        return false;
    }
    // X reports the size without the border: 800 by 600 with a border of 1 gives bounds of 802 by
    // 602.
    const int border = geometry->border_width;
    const QRect bounds(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
    // The server gives a resized window a new pixmap, while the old name keeps the old picture. So
    // a new size or top-level window needs a new name, and a mere move only updates the position.
    if (thumbnail.pixmap != 0 && thumbnail.drawable == top && thumbnail.geometry.size() == bounds.size()) {
        thumbnail.geometry = bounds;
        return true;
    }
    if (thumbnail.pixmap != 0) {
        thumbnail.reader.reset();
        xcb_free_pixmap(c, thumbnail.pixmap);
        thumbnail.pixmap = 0;
    }
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    Reply<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, top, pixmap)));
    // The pixmap field is still 0 here, so the next tick tries again.
    if (error) {
        return false;
    }
    thumbnail.drawable = top;
    thumbnail.pixmap = pixmap;
    thumbnail.geometry = bounds;
    thumbnail.depth = geometry->depth;
    thumbnail.reader = std::make_unique<xcbutil::ImageReader>();
    return true;
}

bool ApplicationCaptureX11::captureFrame(VideoDataConverter& converter)
{
    WindowSystemInterface& system = *WindowSystemInterface::instance();
    const WId w = _window;
    if (!system.isWindow(w)) {
        stopCapture();
        FLOG_WARNING << "application window that was captured was closed"
                     << flog::field("windowHandle", handleField(w));
        return false;
    }
    // Tested before visibility, so that minimizing cannot end the capture there.
    const bool minimized = system.isWindowMinimized(w);
    if (minimized) {
        // No pixels while minimized: the last picture is delivered again.
        return !converter.isEmpty();
    }
    if (!system.isWindowVisible(w)) {
        stopCapture();
        FLOG_WARNING << "application window that was captured is not visible anymore"
                     << flog::field("windowHandle", handleField(w));
        return false;
    }
    const QRect main = system.getWindowRect(w);
    if (main.width() <= 0 || main.height() <= 0) {
        FLOG_WARNING << "application window that was captured has zero geometry"
                     << flog::field("windowHandle", handleField(w)) << flog::field("mainWindowRect", main);
        stopCapture();
        return false;
    }
    reportCaptureRegion(main);
    const QList<WId> windows = windowsToCapture(w);
    if (windows.isEmpty() || !ensureDisplay()) {
        FLOG_ERROR << "failed to update window list" << flog::field("windowHandle", handleField(w))
                   << flog::field("mainWindowRect", main);
        stopCapture();
        return false;
    }
    // The comparison includes the order. Dropping all thumbnails on a change also keeps windows
    // that left the list from staying in the map.
    if (windows != _windowList) {
        _windowList = windows;
        releaseThumbnails();
    }

    QSize size = main.size();
    double scale = 1.0;
    const QSize bound = maxFrameSize();
    // Frames are only ever shrunk, and a bound without width or height sets no limit. A window of
    // 2560 by 1440 in a bound of 1920 by 1080 gets the scale 0.75.
    if (size.width() > 0 && bound.width() > 0 && bound.height() > 0
        && (size.width() > bound.width() || size.height() > bound.height())) {
        scale = static_cast<double>(size.scaled(bound, Qt::KeepAspectRatio).width()) / size.width();
    }
    size = QSize(static_cast<int>(std::lround(size.width() * scale)),
        static_cast<int>(std::lround(size.height() * scale)));
    // Both sides are cut to even numbers: 801 by 601 becomes 800 by 600. A side of 1 becomes 0,
    // which the empty check below turns away.
    size = QSize(size.width() - size.width() % 2, size.height() - size.height() % 2);

    struct Layer {
        WId window;
        QImage pixels; // shares the thumbnail's segment
        QRectF place;
    };
    QList<Layer> layers;
    for (const WId window : windows) {
        Thumbnail& thumbnail = _thumbnails[window];
        // A window that cannot be named or read is left out of this frame; the others are still
        // painted.
        if (!updateThumbnail(window, thumbnail)) {
            continue;
        }
        const QImage pixels = thumbnail.reader->read(
            *_display, thumbnail.pixmap, QRect(QPoint(0, 0), thumbnail.geometry.size()), thumbnail.depth);
        if (pixels.isNull()) {
            continue;
        }
        // The place is relative to the shared window and may be negative: a frame at x 90 around a
        // window at x 100 starts at -5 with scale 0.5, and the painter clips the rest.
        const QRectF place((thumbnail.geometry.x() - main.x()) * scale,
            (thumbnail.geometry.y() - main.y()) * scale, thumbnail.geometry.width() * scale,
            thumbnail.geometry.height() * scale);
        layers.append({ window, pixels, place });
    }
    // The first pass that gets this far sets up the redirection and the pixmaps but delivers no
    // picture.
    if (_firstFrame) {
        _firstFrame = false;
        return false;
    }
    if (size.isEmpty()) {
        return false;
    }

    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        if (!qFuzzyCompare(scale, 1.0)) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
        }
        xcbutil::Connection& c = *_display;
        for (const Layer& layer : layers) {
            // The named pixmap does not include the window's opacity, so it is applied here. A
            // window without the property is painted opaque; a value of 2147483648 gives about one
            // half.
            const auto p = c.property(
                static_cast<xcb_window_t>(layer.window), c.atom("_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL);
            const auto items = p ? x11props::cardinals(p->format, p->value) : std::vector<std::uint32_t> {};
            painter.setOpacity(items.empty() ? 1.0 : items.front() / opaque);
            painter.drawImage(layer.place, layer.pixels);
        }
    }

    if (_drawCursor) {
        const QPoint pointer = QCursor::pos();
        WId under = system.windowUnderPointer();
        bool over = false;
        QSet<WId> walked;
        // The pointer may be over a child of a captured window, so the search climbs through the
        // parents until one is in the list. The set of walked windows ends it if a parent repeats.
        while (under != 0 && !over && !walked.contains(under)) {
            walked.insert(under);
            over = windows.contains(under);
            under = system.getParentWindow(under);
        }
        if (over) {
            _cursorManager->applyCursorToImage(picture, pointer - main.topLeft(),
                screenAtPoint(_cursorManager, QCursor::pos(), nullptr), scale);
        }
    }

    // A failed conversion costs this frame only; the capture goes on.
    try {
        converter.convert(picture);
    } catch (flog::exception& e) {
        FLOG_ERROR << std::move(e) << flog::objField(this);
        return false;
    }
    return true;
}
