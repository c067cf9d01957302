/*
 * Lets a window without a system frame be moved and resized with the mouse. Mouse handlers record
 * the pointer's global position; startMoveOrResize uses the last one to choose between a move and
 * a resize, and later mouse moves go to moveWith or resizeWith. Only one of the two modes is
 * active at a time. A drag ends through stopMoveOrResize, when the left button is up, the window
 * loses activation or a screen change makes the start geometry unusable. The suggested cursor is
 * updated along the way and only published, not applied here.
 */
#include "quintel_frameless_window.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>

#include <cmath>

namespace {

QPoint roundedGlobal(const QMouseEvent* event)
{
    const QPointF p = event->globalPosition();
    return QPoint(static_cast<int>(std::round(p.x())), static_cast<int>(std::round(p.y())));
}

} // namespace

QuintelFramelessWindow::QuintelFramelessWindow(QWindow* parent)
    : QuintelWindow(parent)
    , _lastScreen(QWindow::screen())
{
    setFlags(Qt::Window | Qt::FramelessWindowHint);
    connect(this, &QWindow::visibilityChanged, this, &QuintelFramelessWindow::onVisibilityChanged);
    // An inactive window may never see the button release, so losing activation ends the drag.
    connect(this, &QWindow::activeChanged, this, [this] {
        if (!isActive()) {
            stopMoveOrResize();
        }
    });
    connect(this, &QWindow::screenChanged, this, &QuintelFramelessWindow::onScreenChanged);
    updateScreenIndex();
}

QuintelFramelessWindow::~QuintelFramelessWindow()
{
    // Base class destructors run after this one and may still emit signals; the handlers of this
    // class must not run on a partly destroyed object.
    disconnect(this, nullptr, this, nullptr);
}

void QuintelFramelessWindow::setResizable(bool value)
{
    if (value != _resizable) {
        _resizable = value;
        emit resizableChanged(value);
    }
}

void QuintelFramelessWindow::setResizeBorderSize(int value)
{
    if (value != _resizeBorderSize) {
        _resizeBorderSize = value;
        emit resizeBorderSizeChanged(value);
        // The pointer may now lie inside or outside the border without having moved, so the cursor
        // is worked out again.
        updateSuggestedCursor(QCursor::pos());
    }
}

void QuintelFramelessWindow::setResizeTopBorderSize(int value)
{
    if (value != _resizeTopBorderSize) {
        _resizeTopBorderSize = value;
        emit resizeTopBorderSizeChanged(value);
        updateSuggestedCursor(QCursor::pos());
    }
}

// Takes a global point and combines the edges it lies on, so a corner yields two flags. For a
// window at x = 100 with width 200 and border 5, x below 105 is left and x from 294 on is right,
// as QRect::right() is 299. The top edge has its own border size. With resizing off the answer is
// BorderOutside, which startMoveOrResize treats as a move.
QuintelFramelessWindow::Borders QuintelFramelessWindow::hitTest(const QPoint& p) const
{
    if (_resizeBorderSize <= 0 && _resizeTopBorderSize <= 0) {
        return BorderOutside;
    }
    const QRect g = geometry();
    if (!g.contains(p) || !_resizable) {
        return BorderOutside;
    }
    Borders result;
    if (p.y() < g.top() + _resizeTopBorderSize) {
        result |= BorderTop;
    }
    if (p.y() >= g.bottom() - _resizeBorderSize) {
        result |= BorderBottom;
    }
    if (p.x() < g.left() + _resizeBorderSize) {
        result |= BorderLeft;
    }
    if (p.x() >= g.right() - _resizeBorderSize) {
        result |= BorderRight;
    }
    return result;
}

void QuintelFramelessWindow::updateSuggestedCursor(const QPoint& p)
{
    Qt::CursorShape cursor = Qt::OpenHandCursor;
    if (_moving) {
        cursor = Qt::ClosedHandCursor;
    } else {
        // During a resize the edges chosen at its start decide the shape, so the cursor doesn't
        // flicker when the pointer leaves the narrow border.
        switch (static_cast<int>(_resizing ? _resizeEdges : hitTest(p))) {
        case BorderTop:
        case BorderBottom:
            cursor = Qt::SizeVerCursor;
            break;
        case BorderLeft:
        case BorderRight:
            cursor = Qt::SizeHorCursor;
            break;
        case BorderTopLeft:
        case BorderBottomRight:
            cursor = Qt::SizeFDiagCursor;
            break;
        case BorderBottomLeft:
        case BorderTopRight:
            cursor = Qt::SizeBDiagCursor;
            break;
        default:
            break;
        }
    }
    if (cursor != _suggestedCursor) {
        _suggestedCursor = cursor;
        emit suggestedCursorChanged();
    }
}

// Needs a recorded mouse position, which the press handler supplies. A call during a running drag
// is ignored, so the press point and start geometry stay those of the first call.
void QuintelFramelessWindow::startMoveOrResize()
{
    if (_moving || _resizing) {
        return;
    }
    const QPoint p = _lastMousePosition;
    const Borders edges = hitTest(p);
    if (edges == BorderOutside) {
        // For a move this is the offset inside the window; for a resize the same field holds the
        // global press position. A window at (100, 100) pressed at (130, 110) stores (30, 10), and
        // a pointer at (150, 115) later puts the window at (120, 105).
        _pressPoint = p - geometry().topLeft();
        _moving = true;
        _systemMoveRequested = false;
        _movesItself = false;
        emit movingChanged(true);
    } else if (_resizable) {
        if (_resizeBorderSize < 1) {
            return;
        }
        _resizeEdges = edges;
        _pressPoint = p;
        _resizing = true;
        _startGeometry = geometry();
        emit resizingChanged(true);
    }
    updateSuggestedCursor(p);
}

void QuintelFramelessWindow::stopMoveOrResize()
{
    if (_moving) {
        _moving = false;
        emit movingChanged(false);
    } else if (!_resizing) {
        return;
    }
    if (_resizing) {
        _resizing = false;
        emit resizingChanged(false);
    }
    // Runs after both flags are cleared, so the shape comes from a new hit test and not from the
    // finished drag.
    updateSuggestedCursor(QCursor::pos());
}

void QuintelFramelessWindow::endLostDrag(const QMouseEvent* event)
{
    // Tests the buttons still held, not the one that changed: releasing the right button while the
    // left is down keeps the drag going. On a mouse move it catches a release that never reached
    // this window.
    if ((_moving || _resizing) && !event->buttons().testFlag(Qt::LeftButton)) {
        stopMoveOrResize();
    }
}

void QuintelFramelessWindow::mousePressEvent(QMouseEvent* event)
{
    // The press itself is where a drag starts: a window shown under a resting pointer, or a
    // touch, has no earlier move to read it from.
    _lastMousePosition = roundedGlobal(event);
    QuintelWindow::mousePressEvent(event);
}

void QuintelFramelessWindow::mouseReleaseEvent(QMouseEvent* event)
{
    QuintelWindow::mouseReleaseEvent(event);
    endLostDrag(event);
}

void QuintelFramelessWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = roundedGlobal(event);
    // Saved before it is overwritten, because moveWith needs both positions to tell real motion
    // from a repeated event.
    const QPoint previous = _lastMousePosition;
    _lastMousePosition = p;
    // Comes before the move and resize branches, so a pointer moving with no button held can't
    // drag the window any further.
    endLostDrag(event);
    updateSuggestedCursor(p);
    if (_moving) {
        moveWith(p, previous);
        return;
    }
    if (_resizing) {
        resizeWith(p);
        return;
    }
    QuintelWindow::mouseMoveEvent(event);
}

void QuintelFramelessWindow::moveWith(const QPoint& p, const QPoint& previous)
{
    if (_movesItself) {
        setPosition(p - _pressPoint);
        return;
    }
    // The system move is requested once per drag, and only after the pointer has really moved, so
    // a plain click doesn't start one.
    if (_systemMoveRequested || p == previous) {
        return;
    }
    _systemMoveRequested = true;
    // The window manager runs the move (_NET_WM_MOVERESIZE); without one the window follows the
    // pointer itself from here on.
    if (!startSystemMove()) {
        _movesItself = true;
        setPosition(p - _pressPoint);
    }
}

void QuintelFramelessWindow::resizeWith(const QPoint& p)
{
    // The distance is taken from the press point and applied to the start geometry, not to the
    // current one. Clamping and rounding therefore don't add up over many events.
    const QPoint d = p - _pressPoint;
    QRect r = _startGeometry;
    const int minWidth = minimumSize().width();
    const int maxWidth = maximumSize().width();
    const int minHeight = minimumSize().height();
    const int maxHeight = maximumSize().height();
    if (_resizeEdges.testFlag(BorderRight)) {
        r.setRight(r.right() + d.x());
        if (r.width() < minWidth) {
            // QRect edges are inclusive, hence the - 1: left 100 with minimum width 200 gives
            // right 299.
            r.setRight(r.left() + minWidth - 1);
        } else if (r.width() > maxWidth) {
            r.setRight(r.left() + maxWidth - 1);
        }
    } else if (_resizeEdges.testFlag(BorderLeft)) {
        r.setLeft(r.left() + d.x());
        if (r.width() < minWidth) {
            // The right edge stays fixed here: with right 299 and minimum width 200 the left edge
            // stops at 100. Clamping the width alone would push the window sideways.
            r.setLeft(r.right() - minWidth + 1);
        } else if (r.width() > maxWidth) {
            r.setLeft(r.right() - maxWidth + 1);
        }
    }
    if (_resizeEdges.testFlag(BorderTop)) {
        r.setTop(r.top() + d.y());
        if (r.height() < minHeight) {
            r.setTop(r.bottom() - minHeight + 1);
        } else if (r.height() > maxHeight) {
            r.setTop(r.bottom() - maxHeight + 1);
        }
    } else if (_resizeEdges.testFlag(BorderBottom)) {
        r.setBottom(r.bottom() + d.y());
        if (r.height() < minHeight) {
            r.setBottom(r.top() + minHeight - 1);
        } else if (r.height() > maxHeight) {
            r.setBottom(r.top() + maxHeight - 1);
        }
    }
    // Dragging the top or left edge also moves the window's origin, so position and size are set
    // together. For the other edges the position is left alone.
    if (_resizeEdges.testFlag(BorderTop) || _resizeEdges.testFlag(BorderLeft)) {
        setGeometry(r);
    } else {
        resize(r.size());
    }
}

void QuintelFramelessWindow::onScreenChanged(QScreen* newScreen)
{
    updateScreenIndex();
    if (newScreen == _lastScreen) {
        return;
    }
    // _startGeometry and the press point were taken at the old screen's scale. A top or left
    // resize also sets the position, so it is stopped when the pixel ratio changes.
    if (_resizing && (_resizeEdges.testFlag(BorderTop) || _resizeEdges.testFlag(BorderLeft))
        && _lastScreen != nullptr && newScreen != nullptr
        && !qFuzzyCompare(_lastScreen->devicePixelRatio(), newScreen->devicePixelRatio())) {
        stopMoveOrResize();
    }
    _lastScreen = newScreen;
}

void QuintelFramelessWindow::onVisibilityChanged()
{
    updateSuggestedCursor(QCursor::pos());
}

void QuintelFramelessWindow::updateScreenIndex()
{
    const int index = static_cast<int>(QGuiApplication::screens().indexOf(QWindow::screen()));
    // indexOf returns -1 for a screen that is not in the list; the previous index is kept then.
    if (index >= 0 && index != _screenIndex) {
        _screenIndex = index;
        emit screenIndexChanged(index);
    }
}
