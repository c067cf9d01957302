#pragma once

// What the crash handler needs at crash time, prepared in advance so that the handler itself runs
// only async-signal-safe code: the paths, the build constants, the local UTC offset and the
// client's state texts (already JSON-escaped), plus allocation-free formatting of the report and
// of log lines. Nothing here locks or allocates on the crash path.

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>

#include <QString>

namespace crash::detail {

// A text built in a fixed buffer; what does not fit is dropped.
class FixedText {
public:
    FixedText(char* buffer, std::size_t capacity);

    void append(const char* text);
    void append(const char* text, std::size_t length);
    void appendChar(char c);
    void appendDecimal(std::uint64_t value, int minimumDigits = 1);
    // Lower-case hexadecimal without prefix or leading zeros ("0" for zero).
    void appendHex(std::uint64_t value);

    const char* data() const { return _buffer; }
    std::size_t size() const { return _size; }

private:
    char* _buffer;
    std::size_t _capacity;
    std::size_t _size = 0;
};

struct CivilTime {
    int year;
    unsigned month;
    unsigned day;
    unsigned hour;
    unsigned minute;
    unsigned second;
};
CivilTime civilTime(std::int64_t secondsSinceEpoch);

// One field of a log line.
struct LogField {
    const char* key;
    const char* value;
};

// One log line in the layout of the log files: tag, UTC time stamp, message padded to the field
// column, "func" and the fields, the source position for critical lines, "\n".
void appendLogLine(FixedText& out, std::int64_t ticks, int level, const char* message, const char* function,
    const LogField* fields, std::size_t fieldCount, const char* file, int line);

// The nine values of a crash report; each is inserted into the JSON text as it is, so callers
// pass JSON-escaped texts.
struct ReportValues {
    const char* accessAddress;
    const char* accessType;
    const char* appState;
    const char* appStateView;
    const char* build;
    const char* exceptionInfo;
    const char* skipCrashReportView;
    const char* timestamp;
    const char* version;
};
// The report in the indented layout of Qt's JSON writer, keys sorted.
void appendReport(FixedText& out, const ReportValues& values);

// "yyyy-MM-ddTHH:mm:ss" of the local time at `secondsSinceEpoch`, shifted by `utcOffsetSeconds`.
void appendLocalIsoTime(FixedText& out, std::int64_t secondsSinceEpoch, int utcOffsetSeconds);

// The texts of a string inside JSON quotes, as Qt's JSON writer escapes it.
QByteArray jsonEscaped(const QString& text);

constexpr std::size_t pathCapacity = 4096;
constexpr std::size_t stateCapacity = 1024;
// State texts longer than this (in UTF-16 units) are cut before escaping, so they always fit.
constexpr int stateTextLimit = 160;

// The local time's offset from UTC, prepared for a crash long after it was read: the offset now,
// and the offset after the time zone's next transition (daylight saving), from that moment on.
struct UtcOffset {
    int seconds = 0;
    std::int64_t nextTransition = INT64_MAX; // seconds since the epoch; none: INT64_MAX
    int secondsAfterTransition = 0;

    int at(std::int64_t secondsSinceEpoch) const
    {
        return secondsSinceEpoch >= nextTransition ? secondsAfterTransition : seconds;
    }
};
// The offset of the system's time zone at `secondsSinceEpoch` and after its next transition.
UtcOffset localUtcOffset(std::int64_t secondsSinceEpoch);

struct StateSlot {
    char appState[stateCapacity] {};
    char appStateView[stateCapacity] {};
    bool skipCrashReportView = false;
    UtcOffset utcOffset {};
};

struct Context {
    // The state is written into the slot not published and then published with one store.
    StateSlot stateSlots[2] {};
    std::atomic<int> publishedSlot { 0 };
    std::atomic<int> logFd { -1 };
    char crashFolder[pathCapacity] {};
    char maskedCrashFolder[pathCapacity] {};
    char reportPath[pathCapacity] {};
    char version[stateCapacity] {};
    char build[32] {};
};

Context& context();

// Main thread: the client's state as it should appear in a crash-time report, with the local UTC
// offset of now. Call once per change: a crash on another thread reads the slot published before.
void publishState(const QString& appState, const QString& appStateView, bool skipCrashReportView);
// Main thread: the crash folder, build constants and the log file to append to (an empty path:
// none).
void prepare(const QString& logFilePath);

} // namespace crash::detail
