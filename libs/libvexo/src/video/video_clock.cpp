/*
 * Answers each time query from a test replacement when one is set, else from the system, with one
 * mutex around the replaceable functions so that tests can swap them while other threads ask.
 */
#include "video/video_clock.h"

#include <mutex>

#include <QElapsedTimer>
#include <QTimer>

namespace videoclock {
namespace {

struct Seams {
    std::mutex mutex;
    std::function<std::int64_t()> monotonic;
    std::function<QDateTime()> wall;
    std::function<int(const QTimer&)> remaining;
};

Seams& seams()
{
    static Seams instance;
    return instance;
}

} // namespace

std::int64_t monotonicMs()
{
    {
        std::lock_guard<std::mutex> lock(seams().mutex);
        // The replacement runs with the mutex held, and a std::mutex is not recursive, so it must
        // not call back into videoclock.
        if (seams().monotonic) {
            return seams().monotonic();
        }
    }
    // Started once, by the first call to get here, which thus reads about 0; C++ guards this
    // initialisation against concurrent calls.
    static const QElapsedTimer origin = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return origin.elapsed();
}

QDateTime now()
{
    std::lock_guard<std::mutex> lock(seams().mutex);
    return seams().wall ? seams().wall() : QDateTime::currentDateTime();
}

int remainingTime(const QTimer& timer)
{
    std::lock_guard<std::mutex> lock(seams().mutex);
    return seams().remaining ? seams().remaining(timer) : timer.remainingTime();
}

void setMonotonicForTesting(std::function<std::int64_t()> clock)
{
    std::lock_guard<std::mutex> lock(seams().mutex);
    seams().monotonic = std::move(clock);
}

void setWallClockForTesting(std::function<QDateTime()> clock)
{
    std::lock_guard<std::mutex> lock(seams().mutex);
    seams().wall = std::move(clock);
}

void setRemainingTimeForTesting(std::function<int(const QTimer&)> remaining)
{
    std::lock_guard<std::mutex> lock(seams().mutex);
    seams().remaining = std::move(remaining);
}

} // namespace videoclock
