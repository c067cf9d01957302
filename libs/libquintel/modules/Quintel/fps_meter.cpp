#include "fps_meter.h"

#include <QDateTime>
#include <QQuickWindow>

namespace {

constexpr qint64 windowMs = 500;

} // namespace

FPSMeter::FPSMeter(QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , _clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    _frameTimes.reserve(60);
    setFlag(QQuickItem::ItemHasContents);
    setWidth(1);
    setHeight(1);
}

FPSMeter::~FPSMeter()
{
    if (_window != nullptr) {
        disconnect(_window, &QQuickWindow::frameSwapped, this, &FPSMeter::recalculateFPS);
    }
}

void FPSMeter::setClockForTesting(Clock clock)
{
    _clock = std::move(clock);
}

void FPSMeter::setForceRedraw(bool value)
{
    if (value == _forceRedraw) {
        return;
    }
    _forceRedraw = value;
    emit forceRedrawChanged();
}

void FPSMeter::itemChange(ItemChange change, const ItemChangeData& value)
{
    if (change == QQuickItem::ItemSceneChange) {
        // Qt has already cleared window() when the item leaves its window: the tracked one is
        // the one to disconnect.
        if (_window != nullptr) {
            disconnect(_window, &QQuickWindow::frameSwapped, this, &FPSMeter::recalculateFPS);
        }
        _window = value.window;
        if (value.window != nullptr) {
            connect(value.window, &QQuickWindow::frameSwapped, this, &FPSMeter::recalculateFPS);
        }
    }
    QQuickPaintedItem::itemChange(change, value);
}

void FPSMeter::paint(QPainter* /*painter*/)
{
    if (_forceRedraw) {
        // paint may run on the render thread, where update() must not be called: ask for the
        // next paint on the item's own thread instead.
        QMetaObject::invokeMethod(
            this, [this] { update(); }, Qt::QueuedConnection);
    }
}

void FPSMeter::recalculateFPS()
{
    const qint64 now = _clock();
    _frameTimes.append(now);
    while (!_frameTimes.isEmpty() && _frameTimes.first() < now - windowMs) {
        _frameTimes.removeFirst();
    }
    const float raw = static_cast<float>(_frameTimes.size() * 2);
    if (_firstSample) {
        _fps = static_cast<int>(raw);
        _firstSample = false;
    } else {
        _smoothedFps = _smoothedFps * 0.9f + raw * 0.1f;
        _fps = static_cast<int>(_smoothedFps + 0.5f);
    }
    emit fpsChanged();
}
