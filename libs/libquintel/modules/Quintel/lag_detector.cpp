/*
 * Measures how late a repeating timer fires and turns the lateness into a score. Each tick
 * compares the clock with the expected time, stores the difference in a short history and passes
 * slow ticks to updateSeverity. On-time ticks reach it only while a score remains, so that the
 * score can decay. Timer, handler and blocked event loop share one thread, so a block is reported
 * after it ends, not during it.
 */
#include "lag_detector.h"

#include <QDebug>

#include <algorithm>

namespace {

constexpr int historyLength = 30;

} // namespace

LagDetector::LagDetector(QObject* parent)
    : QObject(parent)
    , _checkTimer(new QTimer(this))
{
    _clock.start();
    _history.reserve(historyLength);
    connect(_checkTimer, &QTimer::timeout, this, &LagDetector::checkMainThreadResponsiveness);
}

void LagDetector::setClockForTesting(Clock clock)
{
    _testClock = std::move(clock);
}

qint64 LagDetector::now() const
{
    return _testClock ? _testClock() : _clock.elapsed();
}

void LagDetector::setBlockThresholdMs(int value)
{
    if (value != _blockThresholdMs) {
        _blockThresholdMs = value;
        emit blockThresholdMsChanged();
    }
}

void LagDetector::setDebug(bool value)
{
    if (value != _debug) {
        _debug = value;
        emit debugChanged(value);
    }
}

void LagDetector::setEnabled(bool value)
{
    if (value == _enabled) {
        return;
    }
    _enabled = value;
    if (value && !_checkTimer->isActive()) {
        // The deadline is set before the timer starts, so the first tick is already measured.
        _nextExpectedTick = now() + _checkIntervalMs;
        _checkTimer->start(_checkIntervalMs);
    } else if (!value && _checkTimer->isActive()) {
        _checkTimer->stop();
        // Zero means that no tick is expected; checkMainThreadResponsiveness then skips the
        // measurement.
        _nextExpectedTick = 0;
    }
    emit enabledChanged();
}

void LagDetector::setCheckIntervalMs(int value)
{
    if (value == _checkIntervalMs) {
        return;
    }
    _checkIntervalMs = value;
    if (_checkTimer->isActive()) {
        _checkTimer->setInterval(value);
    }
    emit checkIntervalMsChanged();
}

void LagDetector::checkMainThreadResponsiveness()
{
    const qint64 current = now();
    if (_nextExpectedTick > 0) {
        const qint64 late = current - _nextExpectedTick;
        _history.append(late);
        if (_history.size() > historyLength) {
            _history.removeFirst();
        }
        // Half the threshold already counts as slow. With the default of 16, a tick 10 ms late
        // emits mainThreadBlocked but can't raise a score that is still 0.
        if (static_cast<double>(late) > _blockThresholdMs * 0.5) {
            updateSeverity(late);
            emit mainThreadBlocked(late);
            if (_debug && late > 2 * _blockThresholdMs) {
                qDebug() << "main thread blocked for" << late << "ms (threshold:" << _blockThresholdMs
                         << "ms)";
            }
        } else if (_blockSeverity > 0) {
            updateSeverity(0);
        }
    }
    // Counting from the actual time rather than the old deadline makes one long block count once,
    // instead of making the following ticks late as well.
    _nextExpectedTick = current + _checkIntervalMs;
}

void LagDetector::updateSeverity(qint64 late)
{
    const double threshold = _blockThresholdMs;
    int contribution = 0;
    if (static_cast<double>(late) > threshold) {
        // With a threshold of 16, a tick 30 ms late gives 14 / 16 * 100 = 87. Starting from 0 the
        // score becomes 43, which is above 8 and reports a block.
        contribution = static_cast<int>((late - threshold) / threshold * 100.0);
    } else {
        if (_blockSeverity == 0) {
            return;
        }
        const auto slow = std::count_if(_history.cbegin(), _history.cend(),
            [threshold](qint64 v) { return static_cast<double>(v) > threshold * 0.5; });
        const auto n = _history.size();
        // Fewer than a fifth of the stored ticks were slow, at most 5 of 30, so the score is
        // halved. From 43 it goes to 21, 10 and 5, and the block clears on the third such tick.
        if (n > 0 && n * 0.2 > static_cast<double>(slow)) {
            const int halved = static_cast<int>(_blockSeverity * 0.5);
            _blockSeverity = halved > 0 ? halved : 0;
            emit blockSeverityChanged();
            if (_blockSeverity <= 8 && _isBlocked) {
                _isBlocked = false;
                emit isBlockedChanged();
                emit blockCleared();
            }
            return;
        }
        double sum = 0;
        for (qint64 v : _history) {
            sum += static_cast<double>(v);
        }
        const double average = _history.isEmpty() ? 0.0 : sum / static_cast<double>(n);
        // An average below 30 percent of the threshold makes this negative and pulls the score
        // down faster.
        contribution = static_cast<int>((average - threshold * 0.3) / threshold * 80.0);
    }
    // Old score and new contribution weigh half each, and the cap of 100 keeps one very long block
    // from pushing the score beyond 100.
    const int oldSeverity = _blockSeverity;
    // The score never goes below 0: a negative value would hide the next real block.
    _blockSeverity = std::max(0, static_cast<int>(oldSeverity * 0.5 + std::min(contribution, 100) * 0.5));
    const bool blocked = _blockSeverity > 8;
    if (blocked != _isBlocked) {
        _isBlocked = blocked;
        emit isBlockedChanged();
        if (blocked) {
            emit blockDetected(_blockSeverity);
        } else {
            emit blockCleared();
        }
    } else if (_isBlocked && _blockSeverity != oldSeverity) {
        emit blockSeverityChanged();
    }
}
