/*
 * Turns a rectangle in a Qt screen's coordinates into native pixels of the X root window showing
 * that screen, and reads them there. The connection and the reader are made at the first grab and
 * kept for the next ones. Each grab finds the root through the screen's virtual desktop number,
 * then shifts, scales and clips the rectangle before the reader gets it.
 */
#include "video/screen_grabber.h"

#include <cmath>

#include <QGuiApplication>
#include <QList>
#include <QScreen>

#include "video/xcb_connection_x11.h"

// Members are destroyed in reverse order of declaration, so the reader must stay declared after
// the connection it reads through.
struct ScreenGrabber::State {
    xcbutil::Connection connection;
    xcbutil::ImageReader reader; // released before the connection closes
};

ScreenGrabber::ScreenGrabber() = default;

ScreenGrabber::~ScreenGrabber() = default;

int ScreenGrabber::xScreenNumber(QScreen* screen)
{
    if (!screen) {
        return -1;
    }
    QList<QList<QScreen*>> desktops;
    for (QScreen* s : QGuiApplication::screens()) {
        bool placed = false;
        for (QList<QScreen*>& desktop : desktops) {
            // A screen is among its own virtual siblings, so comparing with a group's first member
            // is enough. Screens A and B on one desktop and C on another give {A, B} and {C}, so C
            // is number 1.
            if (desktop.first()->virtualSiblings().contains(s)) {
                desktop << s;
                placed = true;
                break;
            }
        }
        if (!placed) {
            desktops << QList<QScreen*> { s };
        }
    }
    for (int i = 0; i < desktops.size(); ++i) {
        if (desktops[i].contains(screen)) {
            return i;
        }
    }
    return -1;
}

QImage ScreenGrabber::grab(QScreen* screen, const QRect& rect)
{
    if (!_state) {
        _state = std::make_unique<State>();
    }
    xcbutil::Connection& c = _state->connection;
    xcb_screen_t* x = c.screen(xScreenNumber(screen));
    if (!c.isValid() || !x) {
        return {};
    }
    const qreal ratio = screen->devicePixelRatio();
    // The root window spans the whole virtual desktop, so the screen's offset is added before
    // scaling: offset 1920, rect x 10 and ratio 2 give native x 3860.
    const QPoint origin = screen->geometry().topLeft() - screen->virtualGeometry().topLeft();
    const QRect native(static_cast<int>(std::lround((origin.x() + rect.x()) * ratio)),
        static_cast<int>(std::lround((origin.y() + rect.y()) * ratio)),
        static_cast<int>(std::lround(rect.width() * ratio)),
        static_cast<int>(std::lround(rect.height() * ratio)));
    const QRect clipped = native.intersected(QRect(0, 0, x->width_in_pixels, x->height_in_pixels));
    return _state->reader.read(c, x->root, clipped, x->root_depth);
}
