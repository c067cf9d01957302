#pragma once

// The one clock of the video code. Every interval and elapsed time is measured on the monotonic
// milliseconds given here, every time stamp that is shown or logged comes from the wall clock
// given here; tests replace either to drive pacing, key-frame policy and timers without waiting.

#include <cstdint>
#include <functional>

#include <QDateTime>

class QTimer;

namespace videoclock {

// Monotonic milliseconds (arbitrary origin).
std::int64_t monotonicMs();
// The current local wall-clock time.
QDateTime now();
// Milliseconds left until a running timer fires; -1 when it is not running.
int remainingTime(const QTimer& timer);

// Test seams: an empty function restores the system clock.
void setMonotonicForTesting(std::function<std::int64_t()> clock);
void setWallClockForTesting(std::function<QDateTime()> clock);
void setRemainingTimeForTesting(std::function<int(const QTimer&)> remaining);

} // namespace videoclock

// A QElapsedTimer on the video clock.
class VideoElapsedTimer {
public:
    void start() { _start = videoclock::monotonicMs(); }
    // Milliseconds since the previous start, then starts again; 0 when never started.
    std::int64_t restart()
    {
        const std::int64_t now = videoclock::monotonicMs();
        const std::int64_t elapsed = isValid() ? now - _start : 0;
        _start = now;
        return elapsed;
    }
    void invalidate() { _start = invalid; }
    bool isValid() const { return _start != invalid; }
    // Milliseconds since the start; a timer never started reports a very large value, as
    // QElapsedTimer does, so that "at least N ms passed" holds for it.
    std::int64_t elapsed() const { return isValid() ? videoclock::monotonicMs() - _start : INT64_MAX / 2; }
    bool hasExpired(std::int64_t ms) const { return elapsed() > ms; }

private:
    static constexpr std::int64_t invalid = INT64_MIN;
    std::int64_t _start = invalid;
};
