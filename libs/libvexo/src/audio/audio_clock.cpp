/*
 * Supplies elapsed milliseconds and timer lengths, each through an atomic hook for tests; while a
 * hook is null, the real clock or the unchanged length is used.
 */
#include "audio/audio_clock.h"

#include <atomic>

#include <QElapsedTimer>

namespace audioclock {
namespace {

std::atomic<Clock> g_clock { nullptr };
std::atomic<Interval> g_interval { nullptr };

} // namespace

std::int64_t monotonicMs()
{
    if (const Clock clock = g_clock.load()) {
        return clock();
    }
    // Started by the first call without a hook, so time counts from about 0 there.
    static const QElapsedTimer origin = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return origin.elapsed();
}

int interval(int milliseconds)
{
    const Interval seam = g_interval.load();
    return seam ? seam(milliseconds) : milliseconds;
}

void setMonotonicForTesting(Clock clock)
{
    g_clock = clock;
}

void setIntervalForTesting(Interval interval)
{
    g_interval = interval;
}

} // namespace audioclock
