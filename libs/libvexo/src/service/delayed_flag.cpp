/*
 * Moves a flag to its target through one timer. setTargetValue starts, restarts or stops it, and
 * applyTarget copies the target on timeout or when a setter drops the relevant delay below 1.
 */
#include "service/delayed_flag.h"

DelayedFlag::DelayedFlag(QObject* parent)
    : QObject(parent)
    , _timer(this)
{
    // A coarse timer may fire up to 5 % early: the delays are promises (a camera stays open at
    // least this long), not estimates.
    _timer.setTimerType(Qt::PreciseTimer);
    connect(&_timer, &QTimer::timeout, this, &DelayedFlag::applyTarget);
}

void DelayedFlag::setTargetValue(bool target)
{
    if (target == _targetValue) {
        return;
    }
    _targetValue = target;
    emit targetValueChanged();
    if (_targetValue == _value) {
        _timer.stop();
        return;
    }
    const int delay = _targetValue ? _delayOn : _delayOff;
    if (delay > 0) {
        _timer.start(delay);
        return;
    }
    _timer.stop();
    _value = _targetValue;
    emit valueChanged();
}

void DelayedFlag::applyTarget()
{
    // The timer is not single-shot and would keep firing without this stop.
    _timer.stop();
    if (_targetValue != _value) {
        _value = _targetValue;
        emit valueChanged();
    }
}

void DelayedFlag::setDelayOn(int delay)
{
    if (delay == _delayOn) {
        return;
    }
    _delayOn = delay;
    emit delayOnChanged();
    // A positive new delay leaves a running timer alone and counts from the next change.
    if (_targetValue && _delayOn < 1) {
        applyTarget();
    }
}

void DelayedFlag::setDelayOff(int delay)
{
    if (delay == _delayOff) {
        return;
    }
    _delayOff = delay;
    emit delayOffChanged();
    if (!_targetValue && _delayOff < 1) {
        applyTarget();
    }
}
