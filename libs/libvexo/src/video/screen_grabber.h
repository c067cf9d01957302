#pragma once

// Reads a rectangle of a screen's pixels, with a display connection of its own opened at the
// first read and closed with the grabber.

#include <memory>

#include <QImage>
#include <QRect>

class QScreen;

class ScreenGrabber {
public:
    ScreenGrabber();
    ~ScreenGrabber();
    ScreenGrabber(const ScreenGrabber&) = delete;
    ScreenGrabber& operator=(const ScreenGrabber&) = delete;

    // `rect` in the screen's own coordinates, cut to the screen. The picture may share memory with
    // the grabber: it is valid until the next grab. Null on failure or without a display.
    QImage grab(QScreen* screen, const QRect& rect);

    // The number of the X screen (root) that shows `screen`: Qt's screens grouped by virtual
    // desktop, in order. -1 for none.
    static int xScreenNumber(QScreen* screen);

private:
    struct State;
    std::unique_ptr<State> _state;
};
