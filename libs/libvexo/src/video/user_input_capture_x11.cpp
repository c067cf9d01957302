/*
 * Samples the pointer under X11: the position comes from Qt, the buttons from a pointer query on
 * the first root, over a connection opened once and kept.
 */
#include "video/user_input_capture.h"

#include <cstdlib>

#include <QCursor>

#include "video/xcb_connection_x11.h"

UserInputCapture::UserInputCapture(QObject* parent)
    : QObject(parent)
    , _samplingTimer(this)
{
    connect(&_samplingTimer, &QTimer::timeout, this, &UserInputCapture::captureTimeout);
}

// Defined here because the header only forward-declares the connection type, which unique_ptr
// needs complete to delete it.
UserInputCapture::~UserInputCapture() = default;

UserInputMouseState UserInputCapture::currentMouseState()
{
    UserInputMouseState state;
    state.position = QCursor::pos();
    if (!_display) {
        _display = std::make_unique<xcbutil::Connection>();
    }
    if (!_display->isValid() || _display->screens().isEmpty()) {
        return state;
    }
    xcb_connection_t* c = _display->get();
    xcb_query_pointer_reply_t* reply
        = xcb_query_pointer_reply(c, xcb_query_pointer(c, _display->screens().first()->root), nullptr);
    // The reply is malloc'ed by xcb and belongs to the caller. Without one the buttons stay up.
    if (reply) {
        state.leftButton = (reply->mask & XCB_KEY_BUT_MASK_BUTTON_1) != 0;
        // X numbers the middle button 2 and the right one 3.
        state.otherButton = (reply->mask & XCB_KEY_BUT_MASK_BUTTON_2) != 0;
        state.rightButton = (reply->mask & XCB_KEY_BUT_MASK_BUTTON_3) != 0;
        std::free(reply);
    }
    return state;
}
