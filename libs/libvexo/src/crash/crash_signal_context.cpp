/*
 * Prepares the crash handler's data ahead of time and formats reports and log lines without
 * allocating. prepare() fills the paths, the build constants and the log descriptor in the shared
 * Context, and publishState() fills one of two state slots and then switches the published index
 * to it. Those two use Qt and may allocate, so they belong to normal running. The append functions
 * write through FixedText into a buffer of the caller and touch no Context. civilTime() serves
 * both the log stamps and the report's local time, which adds the UTC offset first.
 */
#include "crash/crash_signal_context.h"

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include "core/buildinfo.h"
#include "core/utils.h"

namespace crash::detail {

namespace {

// Constant-initialised: ready before any constructor or signal handler runs.
Context theContext;

// A level outside 0 to 4 never reaches the table, so any int may be passed.
const char* levelTag(int level)
{
    static const char* const tags[] = { "DEBU", "INFO", "WARN", "ERRO", "CRIT" };
    return level >= 0 && level <= 4 ? tags[level] : "UNKO";
}

// Message bytes that end at the field column; longer messages get one blank only.
constexpr long messageColumnWidth = 54;

// The capacity includes the terminating zero: with 1024 bytes, a text of 1023 is copied and one of
// 1024 leaves the target empty.
void copyText(char* target, std::size_t capacity, const QByteArray& text)
{
    // A text that does not fit is not cut (a cut path names another file): it is left empty.
    if (static_cast<std::size_t>(text.size()) >= capacity) {
        target[0] = '\0';
        return;
    }
    std::memcpy(target, text.constData(), static_cast<std::size_t>(text.size()));
    target[text.size()] = '\0';
}

QString limitedStateText(const QString& text)
{
    QString limited = text.left(stateTextLimit);
    // A cut between the two halves of a surrogate pair would leave a lone half, which has no valid
    // UTF-8 form. A pair at units 160 and 161 is therefore dropped whole, leaving 159 units.
    if (!limited.isEmpty() && limited.back().isHighSurrogate())
        limited.chop(1);
    return limited;
}

} // namespace

FixedText::FixedText(char* buffer, std::size_t capacity)
    : _buffer(buffer)
    , _capacity(capacity)
{
    if (_capacity > 0)
        _buffer[0] = '\0';
}

void FixedText::append(const char* text)
{
    append(text, std::strlen(text));
}

void FixedText::append(const char* text, std::size_t length)
{
    if (_capacity == 0)
        return;
    // One byte stays reserved for the terminator. _size never exceeds _capacity - 1, so this
    // unsigned subtraction cannot wrap once a capacity of zero is ruled out. With capacity 8 and
    // size 5, two more bytes fit.
    const std::size_t room = _capacity - 1 - _size;
    const std::size_t count = length < room ? length : room;
    std::memcpy(_buffer + _size, text, count);
    _size += count;
    _buffer[_size] = '\0';
}

void FixedText::appendChar(char c)
{
    append(&c, 1);
}

void FixedText::appendDecimal(std::uint64_t value, int minimumDigits)
{
    // Digits are collected from the lowest up and written out in reverse. The value 7 with three
    // minimum digits is stored as 7, 0, 0 and comes out as "007". A 64-bit value needs at most 20
    // digits; larger minimums stop at 24.
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && count < 24);
    while (count < minimumDigits && count < 24)
        digits[count++] = '0';
    while (count > 0)
        appendChar(digits[--count]);
}

void FixedText::appendHex(std::uint64_t value)
{
    // Sixteen digits hold any 64-bit value, so the loop needs no bound. The body runs once even
    // for zero, which gives "0".
    char digits[16];
    int count = 0;
    do {
        digits[count++] = "0123456789abcdef"[value & 0xf];
        value >>= 4;
    } while (value != 0);
    while (count > 0)
        appendChar(digits[--count]);
}

CivilTime civilTime(std::int64_t secondsSinceEpoch)
{
    std::int64_t days = secondsSinceEpoch / 86400;
    std::int64_t rest = secondsSinceEpoch % 86400;
    // Division truncates towards zero, so times before 1970 are moved to the day before. For -1
    // the rest becomes 86399 and the day -1, which is 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Days since 1970-01-01 to the proleptic Gregorian calendar, in 400-year eras from 0000-03-01.
    const std::int64_t z = days + 719468;
    // Subtracting 146096 first makes the division round down for negative days, so dayOfEra stays
    // within 0 to 146096.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March, which puts the leap day at the end of the year; January and
    // February then belong to the next calendar year. For second 0, z is 719468, era 4, dayOfEra
    // 135080, yearOfEra 369, dayOfYear 306 and monthIndex 10, giving 1970-01-01.
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const auto day = static_cast<unsigned>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const auto month = static_cast<unsigned>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const auto year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return { year, month, day, static_cast<unsigned>(rest / 3600), static_cast<unsigned>(rest % 3600 / 60),
        static_cast<unsigned>(rest % 60) };
}

namespace {

void appendDate(FixedText& out, const CivilTime& time, char separator)
{
    out.appendDecimal(static_cast<std::uint64_t>(time.year), 4);
    out.appendChar('-');
    out.appendDecimal(time.month, 2);
    out.appendChar('-');
    out.appendDecimal(time.day, 2);
    out.appendChar(separator);
    out.appendDecimal(time.hour, 2);
    out.appendChar(':');
    out.appendDecimal(time.minute, 2);
    out.appendChar(':');
    out.appendDecimal(time.second, 2);
}

} // namespace

void appendLogLine(FixedText& out, std::int64_t ticks, int level, const char* message, const char* function,
    const LogField* fields, std::size_t fieldCount, const char* file, int line)
{
    out.append(levelTag(level));
    out.appendChar('[');
    // Ticks are 100-nanosecond units since the epoch. 12345678 ticks give second 1 here and the
    // fraction 234 below.
    appendDate(out, civilTime(ticks / 10000000), ' ');
    out.appendChar('.');
    out.appendDecimal(static_cast<std::uint64_t>(ticks / 10000 % 1000), 3);
    out.appendChar(']');

    const std::size_t messageLength = std::strlen(message);
    // With an empty message the one fixed blank and 55 more make 56 characters before "func=". A
    // message of 10 gives the same column: a blank, 10 bytes, a blank and 44 of padding. Past 54
    // bytes the padding is negative and the loop does not run.
    long padding = messageColumnWidth + 1;
    if (messageLength > 0) {
        out.appendChar(' ');
        out.append(message, messageLength);
        padding = messageColumnWidth - static_cast<long>(messageLength);
    }
    out.appendChar(' ');
    for (long i = 0; i < padding; ++i)
        out.appendChar(' ');
    out.append("func=");
    out.append(function);
    for (std::size_t i = 0; i < fieldCount; ++i) {
        out.appendChar(' ');
        out.append(fields[i].key);
        out.appendChar('=');
        out.append(fields[i].value);
    }
    // file and line are read at this level only.
    if (level == 4) {
        out.append(" location=");
        out.append(file);
        out.appendChar(':');
        out.appendDecimal(static_cast<std::uint64_t>(line));
    }
    out.appendChar('\n');
}

void appendReport(FixedText& out, const ReportValues& values)
{
    // The array order is the output order, so a new entry has to go in at its alphabetical place
    // to keep the keys sorted.
    const LogField entries[] = {
        { "CrashReport.AccessAddress", values.accessAddress },
        { "CrashReport.AccessType", values.accessType },
        { "CrashReport.AppState", values.appState },
        { "CrashReport.AppStateView", values.appStateView },
        { "CrashReport.Build", values.build },
        { "CrashReport.ExceptionInfo", values.exceptionInfo },
        { "CrashReport.SkipCrashReportView", values.skipCrashReportView },
        { "CrashReport.Timestamp", values.timestamp },
        { "CrashReport.Version", values.version },
    };
    const std::size_t count = sizeof(entries) / sizeof(entries[0]);
    out.append("{\n");
    for (std::size_t i = 0; i < count; ++i) {
        out.append("    \"");
        out.append(entries[i].key);
        out.append("\": \"");
        out.append(entries[i].value);
        out.append(i + 1 < count ? "\",\n" : "\"\n");
    }
    out.append("}\n");
}

void appendLocalIsoTime(FixedText& out, std::int64_t secondsSinceEpoch, int utcOffsetSeconds)
{
    // The offset is added before the split into date and time, so the date rolls over too: 23:30
    // UTC with 3600 becomes 00:30 of the next day. The text itself carries no offset.
    appendDate(out, civilTime(secondsSinceEpoch + utcOffsetSeconds), 'T');
}

QByteArray jsonEscaped(const QString& text)
{
    // Qt's own writer, so the crash-time report escapes exactly as a report written by Qt would.
    const QByteArray document = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    // The compact document is the text wrapped in [" and "], two bytes on each side. For ["a"],
    // five bytes long, mid(2, 1) leaves a.
    return document.mid(2, document.size() - 4);
}

Context& context()
{
    return theContext;
}

UtcOffset localUtcOffset(std::int64_t secondsSinceEpoch)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime now = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::UTC);
    UtcOffset offset;
    offset.seconds = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::LocalTime).offsetFromUtc();
    offset.secondsAfterTransition = offset.seconds;
    // Without a coming transition nextTransition keeps INT64_MAX, and at() goes on returning the
    // present offset.
    if (zone.isValid() && zone.hasTransitions()) {
        const QTimeZone::OffsetData transition = zone.nextTransition(now);
        if (transition.atUtc.isValid()) {
            offset.nextTransition = transition.atUtc.toSecsSinceEpoch();
            offset.secondsAfterTransition = transition.offsetFromUtc;
        }
    }
    return offset;
}

void publishState(const QString& appState, const QString& appStateView, bool skipCrashReportView)
{
    Context& c = context();
    // The relaxed load is enough because the index is written on this same thread. The result
    // alternates between 0 and 1.
    const int next = 1 - c.publishedSlot.load(std::memory_order_relaxed);
    StateSlot& slot = c.stateSlots[next];
    copyText(slot.appState, stateCapacity, jsonEscaped(limitedStateText(appState)));
    copyText(slot.appStateView, stateCapacity, jsonEscaped(limitedStateText(appStateView)));
    slot.skipCrashReportView = skipCrashReportView;
    // The state may not change for months: the next daylight-saving switch is prepared as well.
    slot.utcOffset = localUtcOffset(QDateTime::currentSecsSinceEpoch());
    // The release order makes the finished slot visible to a thread that reads the new index with
    // acquire. Storing the index earlier would expose a half-written slot.
    c.publishedSlot.store(next, std::memory_order_release);
}

void prepare(const QString& logFilePath)
{
    Context& c = context();
    const QString folder = QDir(utils::dataPath(QStringLiteral("crashes"))).absolutePath();
    copyText(c.crashFolder, pathCapacity, QFile::encodeName(folder));
    copyText(c.maskedCrashFolder, pathCapacity, utils::anonymizePath(folder).toUtf8());
    copyText(c.reportPath, pathCapacity,
        QFile::encodeName(utils::filePath(folder, QStringLiteral("latest_crash.json"))));
    copyText(c.version, stateCapacity, jsonEscaped(buildinfo::version()));
    copyText(c.build, sizeof(c.build), QByteArray::number(buildinfo::buildNumber()));

    const int fd = logFilePath.isEmpty()
        ? -1
        : ::open(QFile::encodeName(logFilePath).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // The new descriptor, or -1 when there is no path or the open failed, goes in before the old
    // one is closed, so logFd does not keep a closed number that the system may hand out again.
    const int previous = c.logFd.exchange(fd);
    if (previous >= 0)
        ::close(previous);
}

} // namespace crash::detail
