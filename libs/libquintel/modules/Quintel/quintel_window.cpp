/*
 * Extends a Qt Quick window with window flags as separate properties, a window type, screen and
 * pixel-ratio tracking, a list of dialog counters and placement on the available screens. The flag
 * getters read the live window flags, and the setters write and signal only on a real change.
 * Screen changes pass through updateScreen(), which moves its signal connections to the new screen
 * and then refreshes the pixel ratio. Dialog counters register in order, and the newest one that
 * has an item supplies the topmost popup item. setGeometryAndScreen() gathers the work areas and
 * leaves the choice of position to placeGeometry().
 */
#include "quintel_window.h"

#include <QGuiApplication>

#include "base/utils_base.h"
#include "dialog_ref_counter.h"

namespace {

constexpr Qt::WindowFlags minMaxButtons = Qt::WindowMinMaxButtonsHint;
constexpr int recentActivationMs = 10;

} // namespace

QuintelWindow::QuintelWindow(QWindow* parent)
    : QQuickWindow(parent)
{
    // CustomizeWindowHint switches off the default title bar hints, so the title, system menu and
    // buttons must each be asked for explicitly below.
    setFlag(Qt::CustomizeWindowHint, true);
    if (!hasFlags(Qt::WindowTitleHint)) {
        setFlag(Qt::WindowTitleHint, true);
        emit windowFlagEnableTitleChanged(true);
    }
    if (!hasFlags(Qt::WindowSystemMenuHint)) {
        setFlag(Qt::WindowSystemMenuHint, true);
        emit windowFlagEnableSystemMenuChanged(true);
    }
    if (!hasFlags(Qt::WindowCloseButtonHint)) {
        setFlag(Qt::WindowCloseButtonHint, true);
        emit windowFlagEnableCloseButtonChanged(true);
    }
    if (!hasFlags(minMaxButtons)) {
        setFlags(flags() | minMaxButtons);
        emit windowFlagEnableMinMaxButtonsChanged(true);
    }
    if (!hasFlags(Qt::WindowFullscreenButtonHint)) {
        setFlag(Qt::WindowFullscreenButtonHint, true);
        emit windowFlagEnableFullscreenButtonChanged(true);
    }
    connect(this, &QWindow::screenChanged, this, &QuintelWindow::updateScreen);
    // Queued, so the repaint is requested from the event loop once the resize has been handled,
    // not in the middle of it.
    connect(this, &QWindow::widthChanged, this, &QQuickWindow::update, Qt::QueuedConnection);
    connect(this, &QQuickWindow::activeFocusItemChanged, this, &QuintelWindow::trackActivation);
    updateScreen();
}

QuintelWindow::~QuintelWindow()
{
    // Emitted first, while the dialog list and the connections are still intact for the listeners.
    emit quintelWindowClosing();
    _dialogCounters.clear();
    // The window base still signals while it is destroyed; this part must not hear it.
    disconnect(this, nullptr, this, nullptr);
}

bool QuintelWindow::windowFlagEnableTitle() const
{
    return hasFlags(Qt::WindowTitleHint);
}

bool QuintelWindow::windowFlagEnableFullscreenButton() const
{
    return hasFlags(Qt::WindowFullscreenButtonHint);
}

bool QuintelWindow::windowFlagEnableSystemMenu() const
{
    return hasFlags(Qt::WindowSystemMenuHint);
}

bool QuintelWindow::windowFlagEnableMinMaxButtons() const
{
    return hasFlags(minMaxButtons);
}

bool QuintelWindow::windowFlagEnableCloseButton() const
{
    return hasFlags(Qt::WindowCloseButtonHint);
}

bool QuintelWindow::windowFlagFramelessWindow() const
{
    return hasFlags(Qt::FramelessWindowHint);
}

bool QuintelWindow::windowFlagNoDropShadow() const
{
    return hasFlags(Qt::NoDropShadowWindowHint);
}

bool QuintelWindow::windowFlagStaysOnTop() const
{
    return hasFlags(Qt::WindowStaysOnTopHint);
}

bool QuintelWindow::windowFlagAcceptsFocus() const
{
    return !hasFlags(Qt::WindowDoesNotAcceptFocus);
}

// Sets or clears all the given bits at once and then emits the signal passed as a member pointer,
// so a listener already reads the new flags. It does not test for a change itself: the callers do
// that, and a call without the test would signal for nothing.
void QuintelWindow::setFlagProperty(Qt::WindowFlags flagBits, bool on, void (QuintelWindow::*changed)(bool))
{
    setFlags(on ? (flags() | flagBits) : (flags() & ~flagBits));
    emit(this->*changed)(on);
}

void QuintelWindow::setWindowFlagEnableTitle(bool value)
{
    if (windowFlagEnableTitle() != value) {
        setFlagProperty(Qt::WindowTitleHint, value, &QuintelWindow::windowFlagEnableTitleChanged);
    }
}

void QuintelWindow::setWindowFlagEnableFullscreenButton(bool value)
{
    if (windowFlagEnableFullscreenButton() != value) {
        setFlagProperty(
            Qt::WindowFullscreenButtonHint, value, &QuintelWindow::windowFlagEnableFullscreenButtonChanged);
    }
}

void QuintelWindow::setWindowFlagEnableSystemMenu(bool value)
{
    if (windowFlagEnableSystemMenu() != value) {
        setFlagProperty(Qt::WindowSystemMenuHint, value, &QuintelWindow::windowFlagEnableSystemMenuChanged);
    }
}

void QuintelWindow::setWindowFlagEnableMinMaxButtons(bool value)
{
    if (windowFlagEnableMinMaxButtons() != value) {
        setFlagProperty(minMaxButtons, value, &QuintelWindow::windowFlagEnableMinMaxButtonsChanged);
    }
}

void QuintelWindow::setWindowFlagEnableCloseButton(bool value)
{
    if (windowFlagEnableCloseButton() != value) {
        setFlagProperty(Qt::WindowCloseButtonHint, value, &QuintelWindow::windowFlagEnableCloseButtonChanged);
    }
}

void QuintelWindow::setWindowFlagFramelessWindow(bool value)
{
    if (windowFlagFramelessWindow() != value) {
        setFlagProperty(Qt::FramelessWindowHint, value, &QuintelWindow::windowFlagFramelessWindowChanged);
    }
}

void QuintelWindow::setWindowFlagNoDropShadow(bool value)
{
    if (windowFlagNoDropShadow() != value) {
        setFlagProperty(Qt::NoDropShadowWindowHint, value, &QuintelWindow::windowFlagNoDropShadowChanged);
    }
}

void QuintelWindow::setWindowFlagStaysOnTop(bool value)
{
    if (windowFlagStaysOnTop() != value) {
        setFlagProperty(Qt::WindowStaysOnTopHint, value, &QuintelWindow::windowFlagStaysOnTopChanged);
    }
}

void QuintelWindow::setWindowFlagAcceptsFocus(bool value)
{
    if (windowFlagAcceptsFocus() != value) {
        // The property is the negation of its flag. setFlagProperty() hands the same bool to the
        // flag and to the signal, so it cannot serve here.
        setFlags(
            value ? (flags() & ~Qt::WindowDoesNotAcceptFocus) : (flags() | Qt::WindowDoesNotAcceptFocus));
        emit windowFlagAcceptsFocusChanged(value);
    }
}

QuintelWindow::QuintelWindowType QuintelWindow::windowType() const
{
    // A popout has the same Qt type as a plain window, so only _popout tells them apart and it is
    // asked first.
    if (_popout) {
        return QuintelWindowType::Popout;
    }
    // The whole masked value is compared because Qt's window types share bits: SplashScreen, for
    // one, contains all the bits of ToolTip. Types other than ToolTip, such as Dialog, are
    // reported as Window.
    if ((flags() & Qt::WindowType_Mask) == Qt::ToolTip) {
        return QuintelWindowType::ToolTip;
    }
    return QuintelWindowType::Window;
}

void QuintelWindow::setWindowType(QuintelWindowType type)
{
    if (type == windowType()) {
        return;
    }
    // Only the type bits are cleared; the hints for title, buttons and the rest survive the
    // change. _popout is settled before setFlags() and the signal, so whoever reacts to them reads
    // the new type.
    Qt::WindowFlags newFlags = flags() & ~Qt::WindowType_Mask;
    _popout = false;
    if (type == QuintelWindowType::ToolTip) {
        newFlags |= Qt::ToolTip;
    } else {
        newFlags |= Qt::Window;
        _popout = type == QuintelWindowType::Popout;
    }
    setFlags(newFlags);
    emit windowTypeChanged();
}

void QuintelWindow::updateScreen()
{
    QScreen* current = QWindow::screen();
    if (current == _trackedScreen) {
        return;
    }
    if (_trackedScreen != nullptr) {
        disconnect(_trackedScreen, nullptr, this, nullptr);
    }
    _trackedScreen = current;
    if (_trackedScreen != nullptr) {
        // QScreen has no separate signal for its device pixel ratio; this one is the notifier of
        // that property.
        connect(_trackedScreen, &QScreen::physicalDotsPerInchChanged, this,
            &QuintelWindow::updateDevicePixelRatio);
        // A screen that goes away must not stay tracked (its signal connections die with it).
        connect(_trackedScreen, &QObject::destroyed, this, [this] { _trackedScreen = nullptr; });
    }
    emit screenChanged(_trackedScreen);
    updateDevicePixelRatio();
}

void QuintelWindow::updateDevicePixelRatio()
{
    // Without a screen the ratio falls back to 1.0. qFuzzyCompare() is relative and unfit for
    // zero, which a pixel ratio does not reach.
    const double ratio = _trackedScreen != nullptr ? _trackedScreen->devicePixelRatio() : 1.0;
    if (!qFuzzyCompare(ratio, _devicePixelRatio)) {
        _devicePixelRatio = ratio;
        emit devicePixelRatioChanged(ratio);
    }
}

void QuintelWindow::trackActivation()
{
    // Runs on each change of the focus item, but the timer restarts only on the step from inactive
    // to active. Moving the focus inside an active window therefore does not count as a new
    // activation.
    const bool active = isActive();
    if (active != _wasActive) {
        if (active) {
            _activationTimer.restart();
        }
        _wasActive = active;
    }
}

bool QuintelWindow::wasRecentlyActivated() const
{
    // Never activated: the timer is still invalid, and the answer is no.
    return _activationTimer.isValid() && _activationTimer.elapsed() < recentActivationMs;
}

void QuintelWindow::registerDialogRefCounter(DialogRefCounter* counter)
{
    // The order of registration is the stacking order: the last one added is looked at first. A
    // counter must be unregistered before it is destroyed, since updateTopmostItem() dereferences
    // every entry it visits.
    _dialogCounters.append(counter);
    connect(counter, &DialogRefCounter::itemChanged, this, &QuintelWindow::updateTopmostItem);
    updateTopmostItem();
    emit dialogCountChanged();
}

void QuintelWindow::unregisterDialogRefCounter(DialogRefCounter* counter)
{
    _dialogCounters.removeOne(counter);
    disconnect(counter, nullptr, this, nullptr);
    updateTopmostItem();
    emit dialogCountChanged();
}

void QuintelWindow::updateTopmostItem()
{
    QQuickItem* topmost = nullptr;
    // Counters without an item are passed over. With A holding an item and the later B and C
    // holding none, the result is A's item; with none at all it is null.
    for (auto it = _dialogCounters.crbegin(); it != _dialogCounters.crend(); ++it) {
        if ((*it)->item() != nullptr) {
            topmost = (*it)->item();
            break;
        }
    }
    // A stored item that was destroyed reads null here, so a new null topmost is no change.
    if (topmost != _topmostPopupContentItem.data()) {
        _topmostPopupContentItem = topmost;
        emit topmostPopupContentItemChanged();
    }
}

void QuintelWindow::raiseAndActivateWindow()
{
    // A full-screen or always-on-top window skips the restacking and is only raised and activated.
    if (visibility() != QWindow::FullScreen && !flags().testFlag(Qt::WindowStaysOnTopHint)) {
        restackAboveOthers();
    }
    raise();
    requestActivate();
}

QRect QuintelWindow::placeGeometry(const QRect& geometry, const QList<QRect>& availableGeometries,
    const QMargins& frameMargins, int* screenIndex)
{
    const int target = utils::bestScreenIndex(geometry, availableGeometries);
    if (screenIndex != nullptr) {
        *screenIndex = target;
    }
    // No suitable screen, for instance an empty list: the geometry goes back unchanged, and the
    // caller sees the negative index.
    if (target < 0) {
        return geometry;
    }
    // A strip 10 pixels high just above the client area, where a title bar would be. For a top of
    // 50 it covers y = 34 to 43. If it touches any work area, the window can still be grabbed
    // there and the geometry is kept.
    const QRect probe(
        QPoint(geometry.left(), geometry.top() - 16), QPoint(geometry.right(), geometry.top() - 7));
    for (const QRect& area : availableGeometries) {
        if (area.intersects(probe)) {
            return geometry;
        }
    }
    QRect area = availableGeometries[target];
    // setLeft() and setTop() move only those edges, so the area shrinks to the corners at which
    // the left and top frame still fit on the screen.
    area.setLeft(area.left() + frameMargins.left());
    area.setTop(area.top() + frameMargins.top());
    // Tried in order of least change: keep the corner, move only x, move only y; if none fits, the
    // area's corner is used. With an area from (0, 0), a top margin of 30 and a wanted corner of
    // (100, 0), the first two fail and (100, 30) is taken. The size is never changed, so the right
    // and bottom may still hang over.
    const QPoint candidates[]
        = { geometry.topLeft(), QPoint(area.left(), geometry.y()), QPoint(geometry.x(), area.top()) };
    QPoint corner = area.topLeft();
    for (const QPoint& candidate : candidates) {
        if (area.contains(candidate)) {
            corner = candidate;
            break;
        }
    }
    QRect placed = geometry;
    placed.moveTopLeft(corner);
    return placed;
}

QRect QuintelWindow::setGeometryAndScreen(QRect geometry)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<QRect> areas;
    areas.reserve(screens.size());
    for (QScreen* screen : screens) {
        // Appended in the order of screens, so the index that placeGeometry() reports is valid for
        // both lists.
        areas.append(screen->availableGeometry());
    }
    int target = -1;
    const QRect placed = placeGeometry(geometry, areas, frameMargins(), &target);
    setGeometry(placed);
    // A target of -1 leaves the window on its present screen.
    if (target >= 0) {
        setScreen(screens[target]);
    }
    return placed;
}
