/*
 * Fetches the pointer's shape over an X connection and caches it under the server's cursor serial.
 * currentCursor opens the connection at its first call, subscribes to pointer changes and drains
 * the waiting events to learn the newest serial. A serial already in the cache costs no round
 * trip; otherwise the image is requested, copied and stored. The returned pointer refers to a map
 * element, which later insertions do not move.
 */
#include "video/mouse_cursor_manager.h"

#include <cstdlib>
#include <cstring>

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xfixes.h>

#include "video/capture_device_base.h"
#include "video/xcb_connection_x11.h"

struct MouseCursorManager::Display {
    xcbutil::Connection connection;
    bool watching = false;
    bool serialKnown = false;
    std::uint32_t serial = 0;
};

MouseCursorManager::MouseCursorManager(CaptureDeviceBase* parent)
    : QObject(parent)
{
}

// Defined here because deleting the unique_ptr needs the complete Display type.
MouseCursorManager::~MouseCursorManager() = default;

const MouseCursorManager::CachedCursor* MouseCursorManager::currentCursor()
{
    if (!_display) {
        _display = std::make_unique<Display>();
    }
    xcbutil::Connection& c = _display->connection;
    if (!c.isValid() || !c.hasXFixes() || c.screens().isEmpty()) {
        return nullptr;
    }
    xcb_connection_t* x = c.get();
    const std::uint8_t notifyEvent
        = xcb_get_extension_data(x, &xcb_xfixes_id)->first_event + XCB_XFIXES_CURSOR_NOTIFY;
    // Subscribing comes before the first image request, so a change that follows that request
    // still arrives as an event.
    if (!_display->watching) {
        // The server reports every change of the shown pointer with the new shape's serial.
        xcb_xfixes_select_cursor_input(
            x, c.screens().first()->root, XCB_XFIXES_CURSOR_NOTIFY_MASK_DISPLAY_CURSOR);
        xcb_flush(x);
        _display->watching = true;
    }
    while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
        if ((event->response_type & 0x7F) == notifyEvent) {
            const auto* notify = reinterpret_cast<const xcb_xfixes_cursor_notify_event_t*>(event);
            _display->serial = notify->cursor_serial;
            _display->serialKnown = true;
        }
        std::free(event);
    }
    if (_display->serialKnown) {
        const auto found = _cursorCache.find(_display->serial);
        if (found != _cursorCache.end()) {
            return &found->second;
        }
    }
    xcb_xfixes_get_cursor_image_reply_t* reply
        = xcb_xfixes_get_cursor_image_reply(x, xcb_xfixes_get_cursor_image(x), nullptr);
    if (!reply) {
        return nullptr;
    }
    CachedCursor cursor;
    cursor.hotspot = QPoint(reply->xhot, reply->yhot);
    const int pixels = xcb_xfixes_get_cursor_image_cursor_image_length(reply);
    // A reply with too few pixels is cached with a null picture, for which applyCursorToImage
    // draws nothing.
    if (reply->width > 0 && reply->height > 0 && pixels >= reply->width * reply->height) {
        QImage picture(reply->width, reply->height, QImage::Format_ARGB32_Premultiplied);
        const std::uint32_t* source = xcb_xfixes_get_cursor_image_cursor_image(reply);
        for (int row = 0; row < reply->height; ++row) {
            std::memcpy(picture.scanLine(row), source + row * reply->width,
                static_cast<std::size_t>(reply->width) * 4);
        }
        if (QScreen* primary = QGuiApplication::primaryScreen()) {
            picture.setDevicePixelRatio(primary->devicePixelRatio());
        }
        cursor.picture = std::move(picture);
    }
    // The key comes from the reply and not from the last event, since the pointer may have changed
    // between the two.
    _display->serial = reply->cursor_serial;
    _display->serialKnown = true;
    std::free(reply);
    return &(_cursorCache[_display->serial] = std::move(cursor));
}
