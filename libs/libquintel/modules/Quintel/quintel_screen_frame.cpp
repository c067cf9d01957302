/*
 * Lays a frameless, click-through frame widget over one screen, chosen by its index in the
 * application's screen list. A new index, an added or removed screen or a changed available area
 * leads to updateScreen(), which hides the frame, looks the screen up again and, if there is one,
 * shows the frame on it. On the way updateFramePosition() ties the native window to that screen,
 * with timed retries while the window does not exist yet. Border size, opacity, colour and title
 * live in the widget, and the getters read them back from there.
 */
#include "quintel_screen_frame.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include "base/utils_base.h"

namespace {

constexpr int retryDelayMs = 100;
constexpr int maxRetries = 10;

// A window keeps its opacity in 8 bits: the value, bounded to 0..1, times 255 and cut to an
// integer. Two opacities are the same when they are stored as the same step.
int storedOpacityStep(double value)
{
    // 0.5 gives 127.5, cut to 127, and the window then reports 127 / 255; 1.7 is bounded to 1.0
    // and gives 255.
    return static_cast<int>(qBound(0.0, value, 1.0) * 255);
}

} // namespace

QuintelScreenFrame::QuintelScreenFrame(QObject* parent)
    : QObject(parent)
    , _frame(new utils::BorderedFrame())
{
    _frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    _frame->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput
        | Qt::WindowDoesNotAcceptFocus);
    _frame->setWindowFlags(_frame->windowFlags() | Qt::Tool);
    _frame->setAttribute(Qt::WA_TranslucentBackground, true);
    _frame->updateBorderMask();
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &QuintelScreenFrame::updateScreen);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &QuintelScreenFrame::updateScreen);
    connect(this, &QuintelScreenFrame::screenIndexChanged, this, &QuintelScreenFrame::updateScreen);
}

QuintelScreenFrame::~QuintelScreenFrame()
{
    delete _frame;
}

int QuintelScreenFrame::borderSize() const
{
    return _frame->pen.width() / 2;
}

void QuintelScreenFrame::setBorderSize(int value)
{
    if (value == borderSize()) {
        return;
    }
    // The pen is kept at twice the border size: 4 is stored as 8, and borderSize() halves it back
    // to 4.
    _frame->pen.setWidth(2 * value);
    _frame->updateBorderMask();
    emit borderSizeChanged(value);
}

double QuintelScreenFrame::opacity() const
{
    return _frame->windowOpacity();
}

void QuintelScreenFrame::setOpacity(double value)
{
    // What the window reports is a stored step divided by 255, so rounding finds that step again.
    if (storedOpacityStep(value) == qRound(_frame->windowOpacity() * 255)) {
        return;
    }
    _frame->setWindowOpacity(value);
    emit opacityChanged(value);
}

QColor QuintelScreenFrame::color() const
{
    return _frame->pen.color();
}

void QuintelScreenFrame::setColor(const QColor& value)
{
    if (_frame->pen.color() == value) {
        return;
    }
    _frame->pen.setColor(value);
    emit colorChanged(_frame->pen.color());
}

QString QuintelScreenFrame::title() const
{
    return _frame->windowTitle();
}

void QuintelScreenFrame::setTitle(const QString& value)
{
    if (_frame->windowTitle() == value) {
        return;
    }
    _frame->setWindowTitle(value);
    emit titleChanged(value);
}

void QuintelScreenFrame::setScreenIndex(int value)
{
    if (value != _screenIndex) {
        _screenIndex = value;
        emit screenIndexChanged();
    }
}

void QuintelScreenFrame::updateScreen()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // An index outside the list, such as the initial -1, means no screen and leaves the frame
    // hidden.
    QScreen* screen = (_screenIndex >= 0 && _screenIndex < screens.size()) ? screens[_screenIndex] : nullptr;
    if (screen != _trackedScreen) {
        if (_trackedScreen != nullptr) {
            disconnect(_trackedScreen, nullptr, this, nullptr);
        }
        _trackedScreen = screen;
        if (screen != nullptr) {
            connect(screen, &QScreen::availableGeometryChanged, this, &QuintelScreenFrame::updateScreen);
        }
    }
    _frame->hide();
    if (_trackedScreen != nullptr && !utils::isCaptureModeOne()) {
        _frame->setGeometry(_trackedScreen->geometry());
        // Before the first show the widget may have no native window. This call then makes it
        // fully transparent and starts the retries; show() creates the window, and the retry 100
        // ms later places it.
        updateFramePosition(0);
        _frame->show();
    }
}

void QuintelScreenFrame::updateFramePosition(int retryCount)
{
    if (_trackedScreen == nullptr) {
        // The screen went away during the retries: nothing to place on, so the retries stop.
        return;
    }
    if (QWindow* window = _frame->windowHandle()) {
        window->setScreen(_trackedScreen);
        window->setFramePosition(_trackedScreen->geometry().topLeft());
        _frame->setWindowOpacity(1.0);
        return;
    }
    // The retries carry the counts 1 to 10, so after about one second without a native window the
    // frame becomes visible where setGeometry() put it.
    if (retryCount >= maxRetries) {
        _frame->setWindowOpacity(1.0);
        return;
    }
    _frame->setWindowOpacity(0.0);
    // With this object as the timer's context, a pending retry is dropped when the object is
    // destroyed.
    QTimer::singleShot(retryDelayMs, this, [this, retryCount] { updateFramePosition(retryCount + 1); });
}
