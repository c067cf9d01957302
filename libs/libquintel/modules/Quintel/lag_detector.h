/*
 * Declares a detector for QML that stays idle until enabled is set. Once running, its timer slot
 * feeds the lateness of each tick into a severity score, from which the blocked state follows.
 * Everything runs on the thread that owns the object, and that is the thread being watched.
 */
#pragma once

#include <functional>

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// Notices when the event loop of its thread was blocked: a short timer whose lateness is
// measured, a severity score and a blocked/cleared state.
class LagDetector : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        int blockThresholdMs READ blockThresholdMs WRITE setBlockThresholdMs NOTIFY blockThresholdMsChanged)
    Q_PROPERTY(int blockSeverity READ blockSeverity NOTIFY blockSeverityChanged)
    Q_PROPERTY(bool isBlocked READ isBlocked NOTIFY isBlockedChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(
        int checkIntervalMs READ checkIntervalMs WRITE setCheckIntervalMs NOTIFY checkIntervalMsChanged)
    Q_PROPERTY(bool debug READ debug WRITE setDebug NOTIFY debugChanged)

public:
    // Monotonic milliseconds; the detector's own elapsed timer unless a test replaces it.
    using Clock = std::function<qint64()>;

    explicit LagDetector(QObject* parent = nullptr);

    int blockThresholdMs() const { return _blockThresholdMs; }
    void setBlockThresholdMs(int value);
    // Ranges from 0 to 100; the state counts as blocked above 8.
    int blockSeverity() const { return _blockSeverity; }
    bool isBlocked() const { return _isBlocked; }
    bool enabled() const { return _enabled; }
    void setEnabled(bool value);
    int checkIntervalMs() const { return _checkIntervalMs; }
    void setCheckIntervalMs(int value);
    bool debug() const { return _debug; }
    void setDebug(bool value);

    // Replace the clock before enabling: the expected tick is stored in the clock's own time, and
    // mixing two clocks would give a meaningless lateness.
    void setClockForTesting(Clock clock);
    bool isTimerRunningForTesting() const { return _checkTimer->isActive(); }
    // Runs one tick as the timer would.
    void tickForTesting() { checkMainThreadResponsiveness(); }

signals:
    void blockDetected(int severity);
    void blockCleared();
    void blockThresholdMsChanged();
    void blockSeverityChanged();
    void isBlockedChanged();
    void windowChanged();
    void enabledChanged();
    void checkIntervalMsChanged();
    // Carries the lateness in milliseconds beyond the expected tick, and is emitted for each slow
    // tick, even if isBlocked doesn't change.
    void mainThreadBlocked(qlonglong blockedTimeMs);
    void debugChanged(bool debug);

private slots:
    void checkMainThreadResponsiveness();

private:
    qint64 now() const;
    void updateSeverity(qint64 late);

    QElapsedTimer _clock;
    QTimer* _checkTimer;
    // Lateness of the latest ticks, oldest first; it decides whether the score decays or follows
    // the average.
    QList<qint64> _history;
    int _blockThresholdMs = 16;
    int _blockSeverity = 0;
    bool _isBlocked = false;
    bool _enabled = false;
    int _checkIntervalMs = 8;
    bool _debug = false;
    // Clock time at which the next tick is due, or 0 while none is expected.
    qint64 _nextExpectedTick = 0;
    Clock _testClock;
};
