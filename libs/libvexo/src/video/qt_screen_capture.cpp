/*
 * Grabs a screen or a desktop region on each tick and hands the picture to the converter.
 * captureFrame gets its rectangle from the virtual captureRect, trims the grabbed image to even
 * sizes, paints the pointer if asked and converts. The region device replaces captureRect with one
 * based on _appliedRegion, which applyCaptureRegion derives from the last request, with resizes
 * held to a minimum interval. Screen rectangles and pointer positions start in desktop coordinates
 * and are moved to the screen's own before use.
 */
#include "video/qt_screen_capture.h"

#include <cmath>

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

#include "base/flog_network.h"
#include "core/flog.h"
#include "video/mouse_cursor_manager.h"
#include "video/screen_grabber.h"

namespace {

constexpr int regionApplyIntervalMs = 10;

int roundHalfAway(double v)
{
    return static_cast<int>(std::lround(v));
}

// Rounds down and keeps the top left corner: 1367x768 becomes 1366x768, and a width of 1 becomes
// 0.
QRect evenSized(const QRect& r)
{
    return QRect(r.x(), r.y(), r.width() - r.width() % 2, r.height() - r.height() % 2);
}

// One coordinate of a point on screen `from` moved into the range of `to` (edges `fromLow`,
// `fromHigh`, `toLow`, `toHigh`), scaled by the ratio of the screens' pixel ratios.
int moveAcross(int p, int fromLow, int fromHigh, int toLow, int toHigh, double k)
{
    // The result keeps the distance from the edge facing the captured screen. From 0..1919 to
    // 1920..3839 with k 1, 1900 gives (1900 - 1919) + 1920 = 1901, still 19 short of the captured
    // screen.
    if (fromLow < toLow) {
        return roundHalfAway((p - fromHigh) * k + toLow);
    }
    if (fromLow == toLow) {
        return roundHalfAway((p - fromLow) * k + fromLow);
    }
    return roundHalfAway((p - fromLow) * k + toHigh);
}

} // namespace

QScreen* screenAtPoint(MouseCursorManager* /*manager*/, QPoint point, QScreen* fallback)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().contains(point)) {
            return screen;
        }
    }
    return fallback;
}

QScreen* QtScreenCapture::screenForIndex(int index)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return index >= 0 && index < screens.size() ? screens[index] : nullptr;
}

QtScreenCapture::QtScreenCapture(int screenIndex, bool drawCursor, int frameWidth)
    : _cursorManager(new MouseCursorManager(this))
    , _drawCursor(drawCursor)
    , _frameWidth(frameWidth)
    , _grabber(std::make_unique<ScreenGrabber>())
{
    _screen = screenForIndex(screenIndex);
    if (!_screen) {
        throw FLOG_EXCEPTION("invalid screen index") << flog::field("screenIndex", screenIndex);
    }
    connect(this, &CaptureDeviceBase::statusChanged, this, &QtScreenCapture::onStatusChanged);
    // Any screen's removal stops the capture. The announcing thread waits until the capture's
    // thread has stopped, so that no tick reads a screen that is about to go.
    connect(
        qGuiApp, &QGuiApplication::screenRemoved, this,
        [this] {
            // A blocking queued call into the current thread would wait for itself forever, so the
            // object's own thread stops the capture directly.
            if (thread() == QThread::currentThread()) {
                stopCapture();
            } else {
                QMetaObject::invokeMethod(
                    this, &CaptureDeviceBase::stopCapture, Qt::BlockingQueuedConnection);
            }
        },
        Qt::DirectConnection);
    startCapture();
}

QtScreenCapture::~QtScreenCapture() = default;

QRect QtScreenCapture::captureRect() const
{
    if (!_screen) {
        return {};
    }
    // The inset takes twice the frame width off each dimension, so the size stays even: 1367x768
    // with a frame of 2 gives 1362x764 at (2, 2).
    const QRect screenRect = evenSized(QRect(QPoint(0, 0), _screen->geometry().size()));
    return screenRect.adjusted(_frameWidth, _frameWidth, -_frameWidth, -_frameWidth);
}

bool QtScreenCapture::captureFrame(VideoDataConverter& converter)
{
    const QRect rect = captureRect();
    QImage image = _screen ? _grabber->grab(_screen, rect) : QImage();
    if (image.isNull()) {
        FLOG_ERROR << "captured image is null" << flog::objField(this) << flog::field("geometry", rect);
        return true;
    }
    // Measures the pixels the grab delivered, not the rectangle asked for: 1281x721 is cut to
    // 1280x720.
    const QSize even(image.width() - image.width() % 2, image.height() - image.height() % 2);
    if (even != image.size()) {
        image = image.copy(QRect(QPoint(0, 0), even));
    }
    // A 1x1 grab trims to a 0x0 rectangle, which QImage::copy takes as a request for the whole
    // image, so it comes back as 1x1 and needs its own test. A grab with one odd side of 1 ends up
    // null.
    if (image.size() == QSize(1, 1) || image.isNull()) {
        return true;
    }
    if (_drawCursor) {
        QPoint p = QCursor::pos();
        QScreen* pointerScreen = screenAtPoint(_cursorManager, p, _screen);
        const QRect captured = _screen->geometry();
        if (pointerScreen != _screen) {
            const QRect from = pointerScreen->geometry();
            const double k = pointerScreen->devicePixelRatio() / _screen->devicePixelRatio();
            p = QPoint(moveAcross(p.x(), from.left(), from.right(), captured.left(), captured.right(), k),
                moveAcross(p.y(), from.top(), from.bottom(), captured.top(), captured.bottom(), k));
        }
        // From here p is relative to the captured screen, as rect is. With the screen at (1920,
        // 0), the pointer at (2000, 50) and rect starting at (2, 2), p is (80, 50) and the hot
        // spot is painted at (78, 48).
        p -= captured.topLeft();
        if (rect.contains(p)) {
            _cursorManager->applyCursorToImage(image, p - rect.topLeft(), pointerScreen, 1.0);
        }
    }
    try {
        converter.convert(image);
    } catch (flog::exception& e) {
        FLOG_ERROR << std::move(e) << flog::objField(this);
        return false;
    }
    return true;
}

void QtScreenCapture::onStatusChanged(CaptureDeviceBase::Status status)
{
    if (status == Status::Capturing) {
        if (!_drawCursor) {
            emit enableUserInputCapture(true);
        }
    } else if (status == Status::Stopped) {
        emit enableUserInputCapture(false);
    }
}

void QtScreenCapture::setDrawCursor(bool draw)
{
    if (draw == _drawCursor) {
        return;
    }
    _drawCursor = draw;
    // The pointer is sampled apart only while a capture runs without painting it in.
    emit enableUserInputCapture(!draw && status() == Status::Capturing);
}

QtRegionCapture::QtRegionCapture(int screenIndex, bool drawCursor, QRect region)
    : QtScreenCapture(screenIndex, drawCursor, 0)
    , _applyTimer(this)
{
    setCaptureRegion(region);
    connect(&_applyTimer, &QTimer::timeout, this, &QtRegionCapture::applyCaptureRegion);
    _applyTimer.setSingleShot(true);
}

QtRegionCapture::~QtRegionCapture() = default;

QRect QtRegionCapture::captureRect() const
{
    if (!_screen) {
        return {};
    }
    // The applied region is in desktop coordinates: one at (2000, 100) on a screen at (1920, 0) is
    // grabbed at (80, 100).
    return _appliedRegion.translated(-_screen->geometry().topLeft());
}

void QtRegionCapture::setCaptureRegion(QRect region)
{
    if (region == _requestedRegion || region.isNull()) {
        return;
    }
    // Recorded before the interval checks, so a pending timer applies the newest request and not
    // the one that started it.
    _requestedRegion = region;
    // A pure move is applied at once; a resize has to respect the interval. The comparison is with
    // the evened size, so a request with an odd side counts as a resize even if only its position
    // changed.
    if (region.size() == _appliedRegion.size()) {
        applyCaptureRegion();
        return;
    }
    if (_applyTimer.isActive()) {
        return;
    }
    const std::int64_t since = _lastApply.elapsed();
    if (since > regionApplyIntervalMs) {
        applyCaptureRegion();
    } else {
        // Waits out the rest of the interval: 4 ms after the last application the timer runs for 6
        // ms.
        _applyTimer.start(static_cast<int>(regionApplyIntervalMs - since));
    }
}

void QtRegionCapture::applyCaptureRegion()
{
    // Whatever applies now also serves a pending delayed application.
    _applyTimer.stop();
    _appliedRegion = _requestedRegion;
    if (!_screen) {
        return;
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (!screens.isEmpty()) {
        _appliedRegion = _appliedRegion.intersected(screens.first()->virtualGeometry());
    }
    // Evened after the clipping, because cutting at the desktop's edge can leave an odd size.
    _appliedRegion = evenSized(_appliedRegion);
    _lastApply.start();
    emit captureRegionChanged(_appliedRegion);
}

void QtRegionCapture::setScreen(int index)
{
    // The region itself stays as it is; captureRect subtracts the new screen's origin from its
    // next call on.
    _screen = screenForIndex(index);
    if (!_screen) {
        FLOG_ERROR << "invalid screen index" << flog::objField(this) << flog::field("screenIndex", index)
                   << flog::field("func", "setScreen");
        stopCapture();
    }
}
