#pragma once

// Helpers of the logging tests: a hook that keeps the lines it is given and a fixed clock.

#include "core/flog.h"

#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace flogtest {

// 2024-05-01 08:15:42.007 UTC in 100 ns ticks.
constexpr std::int64_t fixedTicks = 17145513420070000;
constexpr const char* fixedStamp = "[2024-05-01 08:15:42.007]";

inline std::int64_t fixedClock()
{
    return fixedTicks;
}

// Stamps every record made while it lives with the fixed time.
class FixedClock {
public:
    FixedClock() { flog::set_clock_for_testing(&fixedClock); }
    ~FixedClock() { flog::set_clock_for_testing(nullptr); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

// Formats each accepted record as the other hooks do and keeps the lines.
class CaptureHook : public flog::output_hook {
public:
    void write(const flog::record& rec) override
    {
        if (rec.lvl < get_level()) {
            return;
        }
        std::ostringstream line;
        flog::format_line(line, rec, get_color());
        std::lock_guard<std::mutex> guard(_mutex);
        _lines.push_back(line.str());
        _fields.push_back(rec.fields);
    }

    std::vector<std::string> lines() const
    {
        std::lock_guard<std::mutex> guard(_mutex);
        return _lines;
    }

    std::vector<std::vector<flog::field>> fields() const
    {
        std::lock_guard<std::mutex> guard(_mutex);
        return _fields;
    }

    void clear()
    {
        std::lock_guard<std::mutex> guard(_mutex);
        _lines.clear();
        _fields.clear();
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
    std::vector<std::vector<flog::field>> _fields;
};

// A private logger with one capture hook.
struct CaptureLogger {
    CaptureLogger()
    {
        auto owned = std::make_unique<CaptureHook>();
        hook = owned.get();
        logger.add_hook(std::move(owned));
    }

    flog::logger logger;
    CaptureHook* hook = nullptr;
};

// The one line written by a record made by `fill` on a fresh logger.
template <typename Fill> std::string lineOf(flog::level lvl, Fill&& fill, bool color = false)
{
    FixedClock clock;
    CaptureLogger capture;
    capture.logger.set_level(flog::debug_level);
    capture.logger.set_color(color);
    {
        flog::record rec = capture.logger.log(lvl, "src/app/main.cpp", 42, "main");
        fill(rec);
    }
    const auto lines = capture.hook->lines();
    return lines.size() == 1 ? lines.front() : std::string("<") + std::to_string(lines.size()) + " lines>";
}

} // namespace flogtest
