#pragma once

// Shared helpers of the video tests: solid pictures built byte by byte, and the BT.601
// limited-range values that libyuv should give for them.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <QDateTime>

#include <QColor>
#include <QVideoFrame>

#include "core/flog.h"
#include "video/video_clock.h"

struct Yuv {
    int y;
    int u;
    int v;
};

// BT.601 limited range, rounded.
inline Yuv expectedYuv(QColor c)
{
    const double r = c.redF();
    const double g = c.greenF();
    const double b = c.blueF();
    return { static_cast<int>(std::lround(16 + 65.481 * r + 128.553 * g + 24.966 * b)),
        static_cast<int>(std::lround(128 - 37.797 * r - 74.203 * g + 112.0 * b)),
        static_cast<int>(std::lround(128 + 112.0 * r - 93.786 * g - 18.214 * b)) };
}

// A frame of `format` whose every pixel has colour `top` in the upper half and `bottom` in the
// lower half, written byte by byte through the frame's own line strides.
QVideoFrame makeSolidFrame(QVideoFrameFormat::PixelFormat format, QSize size, QColor top, QColor bottom);
inline QVideoFrame makeSolidFrame(QVideoFrameFormat::PixelFormat format, QSize size, QColor colour)
{
    return makeSolidFrame(format, size, colour, colour);
}

// A manual monotonic and wall clock for the video code (read from the codec threads too); restores
// the system clocks when it goes.
class ManualVideoClock {
public:
    ManualVideoClock()
    {
        videoclock::setMonotonicForTesting([this] { return _ms.load(); });
        videoclock::setWallClockForTesting([this] { return _wallOrigin.addMSecs(_ms.load()); });
    }
    ~ManualVideoClock()
    {
        videoclock::setMonotonicForTesting({});
        videoclock::setWallClockForTesting({});
    }
    void advance(std::int64_t ms) { _ms += ms; }
    std::int64_t now() const { return _ms.load(); }

private:
    std::atomic<std::int64_t> _ms { 1000000 };
    QDateTime _wallOrigin = QDateTime(QDate(2026, 1, 1), QTime(10, 0));
};

// The value of an exception's field called `key`; "<missing>" when there is none.
inline std::string fieldOf(const flog::exception& e, const std::string& key)
{
    for (const flog::field& f : e.fields) {
        if (f.key == key) {
            return f.value;
        }
    }
    return "<missing>";
}
