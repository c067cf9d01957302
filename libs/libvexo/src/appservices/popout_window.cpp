/*
 * Runs a frameless, translucent window that does its own moving, resizing and input masking. Mouse
 * moves either update the border under the cursor or, after startDrag() or startResize(), change
 * the geometry until stopDrag(). Sizes pass through restrictedGeometry(), and the size signals
 * feed back into the same check, so changes from outside are corrected too. The cutout mask is
 * rebuilt from the window size whenever that or the cutout changes.
 */
#include "popout_window.h"

#include <QCursor>
#include <QMouseEvent>

#include <cmath>

PopoutWindow::PopoutWindow()
    : QQuickWindow()
{
    // The transparent parts need an alpha channel in the window's surface.
    QSurfaceFormat surfaceFormat = requestedFormat();
    surfaceFormat.setAlphaBufferSize(8);
    setFormat(surfaceFormat);

    // Connected before the first geometry is applied below, so that change already runs through
    // the handlers.
    connect(this, &PopoutWindow::inputCutoutChanged, this, &PopoutWindow::updateCutoutMask);
    connect(this, &QWindow::widthChanged, this, &PopoutWindow::updateCutoutMask);
    connect(this, &QWindow::heightChanged, this, &PopoutWindow::updateCutoutMask);
    connect(this, &PopoutWindow::inputCutoutEnabledChanged, this, &PopoutWindow::updateCutoutMask);
    connect(this, &PopoutWindow::forceAspectRatioChanged, this, &PopoutWindow::reapplyWindowSizeRestrictions);
    connect(this, &QWindow::widthChanged, this, &PopoutWindow::reapplyWindowSizeRestrictions);
    connect(this, &QWindow::heightChanged, this, &PopoutWindow::reapplyWindowSizeRestrictions);
    setFlags(Qt::FramelessWindowHint);
    setColor(Qt::transparent);
    applySizeRestrictions(QRect(100, 100, 640, 480));
}

void PopoutWindow::setResizeBorderSize(int value)
{
    if (value == _resizeBorderSize) {
        return;
    }
    _resizeBorderSize = value;
    emit resizeBorderSizeChanged();
    // The cursor may now lie in or out of the border without having moved, so no mouse event would
    // bring this up to date.
    updateMouseBorder(QCursor::pos());
}

void PopoutWindow::setForceAspectRatio(float value)
{
    // Exact comparison; a NaN never equals anything and so always counts as a change.
    if (value == _forceAspectRatio) {
        return;
    }
    _forceAspectRatio = value;
    emit forceAspectRatioChanged();
}

void PopoutWindow::setSizeMask(const QSize& value)
{
    if (value != _sizeMask) {
        _sizeMask = value;
        emit sizeMaskChanged();
    }
}

void PopoutWindow::setInputCutout(const QRect& value)
{
    if (value != _inputCutout) {
        _inputCutout = value;
        emit inputCutoutChanged();
    }
}

void PopoutWindow::setInputCutoutEnabled(bool value)
{
    if (value != _inputCutoutEnabled) {
        _inputCutoutEnabled = value;
        emit inputCutoutEnabledChanged();
    }
}

QRect PopoutWindow::restrictedGeometry(QRect requested) const
{
    // An empty or inverted rectangle is replaced by the current geometry.
    if (requested.right() < requested.left() || requested.bottom() < requested.top()) {
        requested = geometry();
    }
    int w = std::max(requested.width(), minimumWidth());
    int h = std::max(requested.height(), minimumHeight());
    // A ratio up to 0.01, or NaN, leaves both sides free.
    if (_forceAspectRatio > 0.01f) {
        // Dragging just the left or right edge lets the width lead; in other cases, corners
        // included, the height leads. A request of 640x480 at ratio 1.5 thus becomes 720x480.
        const bool horizontalEdge = _resizing && (_mouseBorder == BorderLeft || _mouseBorder == BorderRight);
        if (horizontalEdge) {
            h = static_cast<int>(static_cast<float>(w) / _forceAspectRatio);
        } else {
            w = static_cast<int>(static_cast<float>(h) * _forceAspectRatio);
        }
    }
    // Clears the bits set in the mask; a mask of 1 turns 853 into 852. Done last so that it also
    // covers the side derived from the ratio.
    w &= ~_sizeMask.width();
    h &= ~_sizeMask.height();
    return QRect(requested.topLeft(), QSize(w, h));
}

void PopoutWindow::applySizeRestrictions(const QRect& requested)
{
    const QRect restricted = restrictedGeometry(requested);
    // Stops the feedback from the size signals: once the geometry meets the rules, nothing is set
    // again.
    if (restricted != geometry()) {
        setGeometry(restricted);
    }
}

void PopoutWindow::reapplyWindowSizeRestrictions()
{
    applySizeRestrictions(geometry());
}

// Bands along the edges, in global coordinates; a corner gets two flags. For a window at x = 100,
// 640 wide, and b = 8, x from 100 to 107 is left and from 731 to 739 is right, as QRect::right()
// is 739.
PopoutWindow::Borders PopoutWindow::borderAt(const QRect& g, int b, const QPoint& p)
{
    Borders border = BorderOutside;
    if (!g.contains(p)) {
        return border;
    }
    if (p.y() < g.top() + b) {
        border |= BorderTop;
    }
    if (p.y() >= g.bottom() - b) {
        border |= BorderBottom;
    }
    if (p.x() < g.left() + b) {
        border |= BorderLeft;
    }
    if (p.x() >= g.right() - b) {
        border |= BorderRight;
    }
    return border;
}

void PopoutWindow::updateMouseBorder(const QPoint& p)
{
    const Borders border = borderAt(geometry(), _resizeBorderSize, p);
    if (border != _mouseBorder) {
        _mouseBorder = border;
        emit mouseBorderChanged();
    }
}

void PopoutWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF global = event->globalPosition();
    const QPoint p(static_cast<int>(std::round(global.x())), static_cast<int>(std::round(global.y())));
    if (_resizing) {
        const QPoint d = p - _pressPoint;
        // Starts from the geometry at the press and adds the whole distance, so clipping and
        // rounding don't add up from move to move. Moving the right edge by 30 turns 640 into 670.
        QRect r = _startGeometry;
        if (_mouseBorder.testFlag(BorderRight)) {
            r.setRight(r.right() + d.x());
        } else if (_mouseBorder.testFlag(BorderLeft)) {
            r.setLeft(r.left() + d.x());
        }
        if (_mouseBorder.testFlag(BorderTop)) {
            r.setTop(r.top() + d.y());
        } else if (_mouseBorder.testFlag(BorderBottom)) {
            r.setBottom(r.bottom() + d.y());
        }
        applySizeRestrictions(r);
        // Returns before updateMouseBorder(), so the edges being moved stay the same until the
        // resize ends.
        return;
    }
    if (_dragging) {
        setPosition(p - _pressPoint);
        return;
    }
    updateMouseBorder(p);
    QQuickWindow::mouseMoveEvent(event);
}

void PopoutWindow::startDrag(QPoint localMousePos)
{
    if (_dragging) {
        return;
    }
    // Here the offset of the cursor from the window's corner; startResize() stores a global
    // position in the same field, so one action must end before the other starts.
    _pressPoint = mapToGlobal(localMousePos) - geometry().topLeft();
    _dragging = true;
    emit draggingChanged();
}

void PopoutWindow::startResize(QPoint localMousePos, PopoutWindow::Borders borderInfo)
{
    if (_resizing) {
        return;
    }
    _pressPoint = mapToGlobal(localMousePos);
    _resizing = true;
    // Kept but unused: the edges that move are those of mouseBorder.
    _resizeBorderInfo = borderInfo;
    _startGeometry = geometry();
    emit resizingChanged();
}

// Ends a drag as well as a resize, and emits nothing if neither is running.
void PopoutWindow::stopDrag()
{
    if (_dragging) {
        _dragging = false;
        emit draggingChanged();
    }
    if (_resizing) {
        _resizing = false;
        emit resizingChanged();
    }
}

QRegion PopoutWindow::cutoutRegion(const QSize& size, const QRect& cutout)
{
    const QPoint holeTopLeft(cutout.left(), cutout.top());
    // The cutout's width and height act as distances from the right and bottom. With a 640x480
    // window and a cutout at (10, 20) sized 30x40, the hole runs from (10, 20) to (610, 440), and
    // the frame around it is returned.
    const QPoint holeBottomRight(size.width() + cutout.left() - cutout.right() - 1,
        size.height() + cutout.top() - cutout.bottom() - 1);
    return QRegion(QRect(QPoint(0, 0), size)).subtracted(QRegion(QRect(holeTopLeft, holeBottomRight)));
}

void PopoutWindow::updateCutoutMask()
{
    if (_inputCutout.isValid() && _inputCutoutEnabled) {
        setMask(cutoutRegion(size(), _inputCutout));
    } else {
        // An empty region removes the mask, so the whole window takes input again.
        setMask(QRegion());
    }
}

void PopoutWindow::testMouseInCutoutMask()
{
    // Reads the cursor directly, since the masked-out hole delivers no mouse moves. True for the
    // hole and for anywhere outside the window.
    const QPoint cursor = QCursor::pos();
    const QRect g = geometry();
    const bool transparent
        = !g.contains(cursor) || !cutoutRegion(size(), _inputCutout).contains(cursor - g.topLeft());
    if (transparent == _transparentToInput) {
        return;
    }
    _transparentToInput = transparent;
    if (transparent) {
        // Otherwise a resize cursor set earlier could remain over the hole.
        setCursor(Qt::ArrowCursor);
    }
    updateMouseBorder(cursor);
    emit transparentToInputChanged();
}

void PopoutWindow::close()
{
    // Sent first, so directly connected receivers run before the window closes.
    emit closing();
    QQuickWindow::close();
}
