/*
 * Keeps the window mask equal to the window's area minus a rectangle. Changes of the rectangle,
 * the enabled flag, the size, the screen or the screen's pixel density all lead to
 * updateCutoutMask, which rebuilds the mask from scratch. The screen being listened to is
 * remembered so that its connections can be dropped.
 */
#include "quintel_cutout_window.h"

#include <QGuiApplication>
#include <QRegion>

QuintelCutoutWindow::QuintelCutoutWindow(QWindow* parent)
    : QuintelFramelessWindow(parent)
{
    connect(this, &QuintelCutoutWindow::inputCutoutChanged, this, &QuintelCutoutWindow::updateCutoutMask);
    connect(
        this, &QuintelCutoutWindow::inputCutoutEnabledChanged, this, &QuintelCutoutWindow::updateCutoutMask);
    // Queued, so the mask is rebuilt from the event loop, once the screen change has been handled.
    connect(
        this, &QWindow::screenChanged, this, &QuintelCutoutWindow::updateCutoutMask, Qt::QueuedConnection);
    // A size change renews the mask as well: a grown window would otherwise neither draw nor take
    // input in its new area.
    connect(this, &QWindow::widthChanged, this, &QuintelCutoutWindow::updateCutoutMask);
    connect(this, &QWindow::heightChanged, this, &QuintelCutoutWindow::updateCutoutMask);
    // Forgets a screen that goes away, as the next mask update would otherwise call disconnect on
    // a stale pointer.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this](QScreen* screen) {
        if (screen == _maskScreen) {
            _maskScreen = nullptr;
        }
    });
}

void QuintelCutoutWindow::setInputCutoutEnabled(bool value)
{
    if (value != _inputCutoutEnabled) {
        _inputCutoutEnabled = value;
        emit inputCutoutEnabledChanged();
    }
}

void QuintelCutoutWindow::setInputCutout(const QRect& value)
{
    if (value != _inputCutout) {
        _inputCutout = value;
        emit inputCutoutChanged();
    }
}

void QuintelCutoutWindow::updateCutoutMask()
{
    ++_maskUpdates;
    if (_maskScreen != nullptr) {
        // Without this, each update would add another pair of density connections, and one density
        // change would rebuild the mask several times.
        disconnect(_maskScreen, nullptr, this, nullptr);
        _maskScreen = nullptr;
    }
    const QRegion whole(QRect(QPoint(0, 0), size()));
    // A disabled or invalid cutout still sets a mask covering the full window, which replaces the
    // hole of an earlier one.
    if (!_inputCutout.isValid() || !_inputCutoutEnabled) {
        setMask(whole);
        return;
    }
    setMask(whole.subtracted(QRegion(_inputCutout)));
    _maskScreen = QWindow::screen();
    if (_maskScreen != nullptr) {
        connect(
            _maskScreen, &QScreen::physicalDotsPerInchChanged, this, &QuintelCutoutWindow::updateCutoutMask);
        connect(
            _maskScreen, &QScreen::logicalDotsPerInchChanged, this, &QuintelCutoutWindow::updateCutoutMask);
    }
}
