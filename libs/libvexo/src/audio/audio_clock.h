#pragma once

// The one clock of the audio objects: elapsed times are measured on the monotonic milliseconds
// given here, and every QTimer interval goes through interval(). Tests replace either to run on a
// virtual clock.

#include <cstdint>

namespace audioclock {

// Monotonic milliseconds (arbitrary origin).
std::int64_t monotonicMs();
// The interval a timer of the audio code starts with for the wanted milliseconds.
int interval(int milliseconds);

// Test seams: null restores the system clock or the real interval. Plain functions, so that the
// audio threads read the clock without a lock.
using Clock = std::int64_t (*)();
using Interval = int (*)(int milliseconds);
void setMonotonicForTesting(Clock clock);
void setIntervalForTesting(Interval interval);

} // namespace audioclock

// A QElapsedTimer on the audio clock.
class AudioElapsedTimer {
public:
    void start() { _start = audioclock::monotonicMs(); }
    void invalidate() { _start = invalid; }
    bool isValid() const { return _start != invalid; }
    // Milliseconds since the start; a timer never started reports a very large value.
    std::int64_t elapsed() const { return isValid() ? audioclock::monotonicMs() - _start : INT64_MAX / 2; }

private:
    static constexpr std::int64_t invalid = INT64_MIN;
    std::int64_t _start = invalid;
};
