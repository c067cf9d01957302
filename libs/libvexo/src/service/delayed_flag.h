#pragma once

// A flag that follows its target after a delay that depends on the direction of the change:
// `delayOn` ms for a change to true, `delayOff` ms for a change to false. A change back before
// the delay passed cancels the pending one.

#include <QObject>
#include <QTimer>

class DelayedFlag : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool value READ value NOTIFY valueChanged)
    Q_PROPERTY(bool targetValue READ targetValue WRITE setTargetValue NOTIFY targetValueChanged)
    Q_PROPERTY(int delayOn READ delayOn WRITE setDelayOn NOTIFY delayOnChanged)
    Q_PROPERTY(int delayOff READ delayOff WRITE setDelayOff NOTIFY delayOffChanged)
public:
    explicit DelayedFlag(QObject* parent = nullptr);

    bool value() const { return _value; }
    bool targetValue() const { return _targetValue; }
    int delayOn() const { return _delayOn; }
    int delayOff() const { return _delayOff; }
    void setTargetValue(bool target);
    void setDelayOn(int delay);
    void setDelayOff(int delay);

    // Test access: the delay of the pending change in ms, or -1 when settled.
    int pendingDelay() const { return _timer.isActive() ? _timer.interval() : -1; }

signals:
    void valueChanged();
    void targetValueChanged();
    void delayOnChanged();
    void delayOffChanged();

private slots:
    void applyTarget();

private:
    bool _value = false;
    bool _targetValue = false;
    int _delayOn = 0;
    int _delayOff = 0;
    QTimer _timer;
};
