/*
 * Receives libprotobuf's log messages through a plain function, limits their rate and passes them
 * on to the global logger. The limit's state is one process-wide object behind a mutex, shared by
 * the handler and the test clock setter. Fatal messages bypass both the limit and the mutex.
 */
#include "protolog/flog_protobuf.h"

#include <cstdint>
#include <mutex>
#include <string>

#include <google/protobuf/stubs/logging.h>

#include "core/flog.h"

namespace flog {

namespace {

using Clock = std::chrono::steady_clock;

struct RateLimit {
    std::mutex mutex;
    std::function<Clock::time_point()> clock;
    bool started = false;
    Clock::time_point windowStart;
    int written = 0;
    std::int64_t suppressed = 0;
};

// Never destroyed: libprotobuf may still log while static objects go away at exit.
RateLimit& rateLimit()
{
    static RateLimit* limit = new RateLimit;
    return *limit;
}

level levelOf(google::protobuf::LogLevel level)
{
    switch (level) {
    case google::protobuf::LOGLEVEL_INFO:
        return info_level;
    case google::protobuf::LOGLEVEL_WARNING:
    case google::protobuf::LOGLEVEL_ERROR:
        // Its errors are about the bytes it was given, which come from peers and files.
        return warning_level;
    case google::protobuf::LOGLEVEL_FATAL:
        return critical_level;
    }
    return warning_level;
}

void protobufLogHandler(
    google::protobuf::LogLevel level, const char* filename, int line, const std::string& message)
{
    std::int64_t suppressed = 0;
    if (level != google::protobuf::LOGLEVEL_FATAL) {
        RateLimit& limit = rateLimit();
        const std::lock_guard<std::mutex> lock(limit.mutex);
        const Clock::time_point now = limit.clock ? limit.clock() : Clock::now();
        // A window starts with the first message after the old one ran out. `suppressed` is kept
        // across the change: of 15 messages in one window 10 are written and 5 counted, and the
        // next window's first record carries suppressed=5.
        if (!limit.started || now - limit.windowStart >= protobufLogWindow) {
            limit.started = true;
            limit.windowStart = now;
            limit.written = 0;
        }
        if (limit.written >= protobufLogBurst) {
            ++limit.suppressed;
            return;
        }
        ++limit.written;
        // Taken and cleared under the lock, so a count is reported by one record. The record
        // itself is written after the lock is released.
        suppressed = limit.suppressed;
        limit.suppressed = 0;
    }
    record r = global_logger.log(levelOf(level), filename ? filename : "unknown", line, "google::protobuf");
    r << message << field("category", "protobuf");
    if (suppressed > 0) {
        r << field("suppressed", suppressed);
    }
}

} // namespace

void installProtobufLogHandler()
{
    // call_once also covers two threads installing at the same time.
    static std::once_flag once;
    std::call_once(once, [] { google::protobuf::SetLogHandler(&protobufLogHandler); });
}

void setProtobufLogClock(std::function<Clock::time_point()> clock)
{
    RateLimit& limit = rateLimit();
    const std::lock_guard<std::mutex> lock(limit.mutex);
    limit.clock = std::move(clock);
    // Times of the old and new clock cannot be compared, so the next message must open a new
    // window.
    limit.started = false;
    limit.written = 0;
    limit.suppressed = 0;
}

} // namespace flog
