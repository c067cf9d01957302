#pragma once

#include <functional>

#include <QList>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// Counts the frames its window presents and publishes a smoothed frames-per-second value; it can
// keep the window rendering continuously.
class FPSMeter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int fps READ fps NOTIFY fpsChanged)
    Q_PROPERTY(bool forceRedraw READ forceRedraw WRITE setForceRedraw NOTIFY forceRedrawChanged)

public:
    // Milliseconds since the epoch; the wall clock unless a test replaces it.
    using Clock = std::function<qint64()>;

    explicit FPSMeter(QQuickItem* parent = nullptr);
    ~FPSMeter() override;

    int fps() const { return _fps; }
    bool forceRedraw() const { return _forceRedraw; }
    void setForceRedraw(bool value);

    void paint(QPainter* painter) override;

    void setClockForTesting(Clock clock);

signals:
    void fpsChanged();
    void forceRedrawChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private slots:
    void recalculateFPS();

private:
    QList<qint64> _frameTimes;
    int _fps = 0;
    float _smoothedFps = 0.0f;
    bool _firstSample = true;
    bool _forceRedraw = false;
    QPointer<QQuickWindow> _window;
    Clock _clock;
};
