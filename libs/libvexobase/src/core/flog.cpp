// Records, fields, the logging exception, the logger with its hooks and the line layout.

#include "core/flog.h"

#include "core/errno_text.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <locale>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace flog {

namespace {

// Booleans written with std::boolalpha print as "yes" and "no" in every narrow stream.
class flog_tf : public std::numpunct<char> {
protected:
    string_type do_truename() const override { return "yes"; }
    string_type do_falsename() const override { return "no"; }
};

void installStreamLocale()
{
    static std::once_flag once;
    std::call_once(once, [] { std::locale::global(std::locale(std::locale::classic(), new flog_tf)); });
}

std::int64_t systemClock()
{
    using ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    return std::chrono::duration_cast<ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::atomic<clock_function> currentClock { &systemClock };

const char* orUnknown(const char* text)
{
    return text ? text : "unknown";
}

const char* keyOrNull(const char* key)
{
    return key ? key : "nullptr";
}

struct LevelEntry {
    const char* tag;
    const char* name;
    const char* color;
};

constexpr std::array<LevelEntry, 5> levelTable { {
    { "DEBU", "debug", "\x1b[38;5;73m" },
    { "INFO", "info", "\x1b[m" },
    { "WARN", "warning", "\x1b[38;5;214m" },
    { "ERRO", "error", "\x1b[38;5;160m" },
    { "CRIT", "critical", "\x1b[38;5;165m" },
} };

bool knownLevel(level lvl)
{
    return lvl >= debug_level && lvl <= critical_level;
}

const char* tagOf(level lvl)
{
    return knownLevel(lvl) ? levelTable[static_cast<std::size_t>(lvl)].tag : "UNKO";
}

void appendNumber(std::string& out, long long value, int width = 0)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value);
    const auto length = static_cast<int>(result.ptr - digits);
    if (length < width) {
        out.append(static_cast<std::size_t>(width - length), '0');
    }
    out.append(digits, result.ptr);
}

// Calendar date from days since 1970-01-01 (proleptic Gregorian calendar).
void civilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

std::int64_t floorDiv(std::int64_t value, std::int64_t divisor)
{
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

void appendTimestamp(std::string& out, std::int64_t ticks)
{
    // Floor division keeps times before 1970 well-formed; for later times it equals truncation.
    const std::int64_t millisTotal = floorDiv(ticks, 10'000);
    const std::int64_t seconds = floorDiv(millisTotal, 1000);
    const auto millis = static_cast<int>(millisTotal - seconds * 1000);
    const std::int64_t days = floorDiv(seconds, 86'400);
    const auto secondOfDay = static_cast<int>(seconds - days * 86'400);
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    civilFromDays(days, year, month, day);

    out += '[';
    appendNumber(out, year, 4);
    out += '-';
    appendNumber(out, month, 2);
    out += '-';
    appendNumber(out, day, 2);
    out += ' ';
    appendNumber(out, secondOfDay / 3600, 2);
    out += ':';
    appendNumber(out, secondOfDay / 60 % 60, 2);
    out += ':';
    appendNumber(out, secondOfDay % 60, 2);
    out += '.';
    appendNumber(out, millis, 3);
    out += ']';
}

constexpr int messageColumnWidth = 54;

// Pause instructions a lock waiter spends before it starts yielding its core.
constexpr int maxSpinsBeforeYield = 256;

bool isControl(unsigned char c)
{
    return c < 0x20 || c == 0x7f;
}

// Appends `text` with its control characters escaped ("\n", "\r", "\xNN"), so that a message or
// value from a peer can never start a line of its own (or colour the console); the line's own end
// stays the only line break. Returns how many characters were appended.
std::size_t appendEscaped(std::string& out, const std::string& text)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    const std::size_t before = out.size();
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!isControl(c)) {
            continue;
        }
        out.append(text, plainFrom, i - plainFrom);
        plainFrom = i + 1;
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += "\\x";
            out += hexDigits[c >> 4];
            out += hexDigits[c & 0xf];
        }
    }
    out.append(text, plainFrom, std::string::npos);
    return out.size() - before;
}

// One complete line of a record, appended to `out`.
void appendLine(std::string& out, const record& rec, bool color)
{
    const char* levelCode = color ? level_color(rec.lvl) : "";
    const char* keyCode = color ? key_color() : "";
    const char* resetCode = color ? color_reset() : "";

    out += levelCode;
    out += tagOf(rec.lvl);
    out += keyCode;
    appendTimestamp(out, rec.timestamp);

    const std::string message = rec.message.str();
    long padding = messageColumnWidth + 1;
    if (!message.empty()) {
        out += ' ';
        out += levelCode;
        const std::size_t written = appendEscaped(out, message);
        out += resetCode;
        padding = messageColumnWidth - static_cast<long>(written);
    }
    if (!rec.fields.empty()) {
        out += ' ';
        if (padding > 0) {
            out.append(static_cast<std::size_t>(padding), ' ');
        }
        bool first = true;
        for (const field& f : rec.fields) {
            if (!first) {
                out += ' ';
            }
            first = false;
            out += keyCode;
            out += f.key;
            out += '=';
            out += levelCode;
            appendEscaped(out, f.value);
            out += resetCode;
        }
    }
    if (rec.lvl == critical_level) {
        out += keyCode;
        out += " location=";
        out += levelCode;
        out += rec.file;
        out += ':';
        appendNumber(out, rec.line);
        out += resetCode;
    }
    out += '\n';
}

// Set when the calling thread's line buffer has been destroyed. Trivially destructible, so it can
// be read at any time, also from static destructors after the thread's own objects are gone.
thread_local bool lineBufferGone = false;

struct LineBuffer {
    std::string text;
    ~LineBuffer() { lineBufferGone = true; }
};

// Formats the line of `rec` and hands it to `write`. Each thread formats into its own buffer, so
// the hooks hold their locks only for the write. Static destructors (and Qt's warnings from them)
// run after the main thread's buffer is destroyed: they format into a buffer of their own.
template <typename Write> void withLine(const record& rec, bool color, Write write)
{
    if (lineBufferGone) {
        std::string line;
        appendLine(line, rec, color);
        write(line);
        return;
    }
    thread_local LineBuffer buffer;
    buffer.text.clear();
    appendLine(buffer.text, rec, color);
    write(buffer.text);
}

void writeAll(int fd, const std::string& text)
{
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return; // full disk or closed stream: logging never fails the caller
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

} // namespace

// ---- fields ---------------------------------------------------------------------------------

field::field(const char* k, const int& v)
    : key(keyOrNull(k))
    , value(std::to_string(v))
{
}

field::field(const char* k, bool v)
    : key(keyOrNull(k))
    , value(v ? "yes" : "no")
{
}

field::field(const char* k, const char* v)
    : key(keyOrNull(k))
    , value(v ? v : "nullptr")
{
}

field::field(const char* k, std::nullptr_t)
    : key(keyOrNull(k))
    , value("nullptr")
{
}

field::field(const char* k, const std::string& v)
    : key(keyOrNull(k))
    , value(v)
{
}

field::field(const char* k, const QString& v)
    : key(keyOrNull(k))
    , value(v.toStdString())
{
}

field::field(const char* k, const QStringList& v)
    : key(keyOrNull(k))
    , value(detail::formatValue(v))
{
}

field::field(const char* k, const QUrl& v)
    : key(keyOrNull(k))
    , value(detail::formatValue(v))
{
}

field::field(const char* k, const QObject* v)
    : key(keyOrNull(k))
    , value(detail::qobjectDebugForm(v))
{
}

field::field(const char* k, const void* v)
    : key(keyOrNull(k))
    , value(detail::rawPointer(v))
{
}

field::field(const char* k, const std::exception& v)
    : key(keyOrNull(k))
    , value(v.what())
{
}

field objField(const QObject* object)
{
    return field("obj", object);
}

field objField(const void* object)
{
    return field("obj", object);
}

const char* fieldKey(const char* name)
{
    if (name && name[0] == '_' && name[1] != '\0') {
        return name + 1;
    }
    return name;
}

namespace detail {

std::string rawPointer(const void* pointer)
{
    char text[20];
    std::snprintf(text, sizeof(text), "%016" PRIXPTR, reinterpret_cast<std::uintptr_t>(pointer));
    return text;
}

} // namespace detail

// ---- records --------------------------------------------------------------------------------

record::record(const char* f, int l, const char* function, level lv, output_hook* target)
    : file(orUnknown(f))
    , line(l)
    , lvl(lv)
    , logger(target)
    , timestamp(currentClock.load(std::memory_order_relaxed)())
{
    fields.reserve(6); // one allocation for a typical statement
    fields.emplace_back(std::string("func"), std::string(orUnknown(function)));
    message << std::boolalpha;
}

record::record(record&& other) noexcept
    : file(other.file)
    , line(other.line)
    , lvl(other.lvl)
    , logger(other.logger)
    , message(std::move(other.message))
    , fields(std::move(other.fields))
    , timestamp(other.timestamp)
{
    other.logger = nullptr;
}

record::~record()
{
    if (!logger) {
        return;
    }
    try {
        logger->write(*this);
    } catch (...) {
        // A log statement never throws.
    }
}

record& record::operator<<(field&& f)
{
    fields.push_back(std::move(f));
    return *this;
}

record& record::operator<<(const field& f)
{
    fields.push_back(f);
    return *this;
}

record& record::operator<<(exception&& e)
{
    file = e.file;
    line = e.line;
    message << e.what();
    fields.reserve(fields.size() + e.fields.size());
    for (field& f : e.fields) {
        fields.push_back(std::move(f));
    }
    e.fields.clear();
    return *this;
}

record& record::operator<<(const exception& e)
{
    file = e.file;
    line = e.line;
    message << e.what();
    fields.insert(fields.end(), e.fields.begin(), e.fields.end());
    return *this;
}

record& record::operator<<(const char* text)
{
    message << (text ? text : "nullptr");
    return *this;
}

// ---- exception ------------------------------------------------------------------------------

exception::exception(const char* f, int l, const char* function, const std::string& message)
    : std::runtime_error(message)
    , file(orUnknown(f))
    , line(l)
{
    fields.emplace_back(std::string("func"), std::string(orUnknown(function)));
}

exception::exception(
    const char* f, int l, const char* function, const QObject* object, const std::string& message)
    : exception(f, l, function, message)
{
    fields.push_back(objField(object));
}

exception::exception(
    const char* f, int l, const char* function, const void* object, const std::string& message)
    : exception(f, l, function, message)
{
    fields.push_back(objField(object));
}

exception& exception::operator<<(field&& f) &
{
    fields.push_back(std::move(f));
    return *this;
}

exception&& exception::operator<<(field&& f) &&
{
    fields.push_back(std::move(f));
    return std::move(*this);
}

// ---- hooks ----------------------------------------------------------------------------------

output_hook::output_hook()
{
    installStreamLocale();
}

output_hook::~output_hook() = default;

level output_hook::set_level(level lvl)
{
    return _level.exchange(lvl, std::memory_order_relaxed);
}

void output_hook::set_color(bool on)
{
    _color.store(on, std::memory_order_relaxed);
}

void output_hook::lock()
{
    // Busy wait: a hook holds its lock only for the write of one formatted line. Waiters read
    // the word until it looks free, so they do not bounce its cache line while spinning. With
    // more writers than free cores the holder may be descheduled mid-write: after a bounded spin
    // a waiter yields its core instead of burning it (8 threads spent several times the CPU per
    // record of a mutex without this).
    int spins = 0;
    while (_spin.exchange(1, std::memory_order_acquire) != 0) {
        while (_spin.load(std::memory_order_relaxed) != 0) {
            if (++spins > maxSpinsBeforeYield) {
                std::this_thread::yield();
                continue;
            }
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
    }
}

void output_hook::unlock()
{
    _spin.store(0, std::memory_order_release);
}

logger::logger() = default;

logger::~logger()
{
    // Hooks go in the order they were added (the file is flushed and closed with its hook).
    for (auto& hook : _hooks) {
        hook.reset();
    }
}

void logger::add_hook(std::unique_ptr<output_hook> hook)
{
    if (!hook) {
        return;
    }
    hook->set_color(get_color());
    hook->set_level(get_level());
    _hooks.push_back(std::move(hook));
}

void logger::add_stdout_hook()
{
    add_hook(std::make_unique<stdout_hook>());
}

level logger::set_level(level lvl)
{
    const level previous = output_hook::set_level(lvl);
    for (auto& hook : _hooks) {
        hook->set_level(lvl);
    }
    return previous;
}

void logger::set_color(bool on)
{
    output_hook::set_color(on);
    for (auto& hook : _hooks) {
        hook->set_color(on);
    }
}

void logger::write(const record& rec)
{
    if (rec.lvl < get_level()) {
        return;
    }
    for (auto& hook : _hooks) {
        hook->write(rec);
    }
}

record logger::debug(const char* file, int line, const char* function)
{
    return record(file, line, function, debug_level, this);
}

record logger::info(const char* file, int line, const char* function)
{
    return record(file, line, function, info_level, this);
}

record logger::warning(const char* file, int line, const char* function)
{
    return record(file, line, function, warning_level, this);
}

record logger::error(const char* file, int line, const char* function)
{
    return record(file, line, function, error_level, this);
}

record logger::critical(const char* file, int line, const char* function)
{
    return record(file, line, function, critical_level, this);
}

record logger::log(level lvl, const char* file, int line, const char* function)
{
    return record(file, line, function, lvl, this);
}

struct file_hook::impl {
    int fd = -1;
};

file_hook::file_hook(const std::string& path)
    : _impl(std::make_unique<impl>())
{
    // Appending writes of whole lines: other processes may read (or append to) the file
    // meanwhile, and every line is on disk as soon as write() returns.
    _impl->fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (_impl->fd < 0) {
        const int error = errno;
        throw FLOG_OBJ_EXCEPTION(this, "failed to open log file")
            << field("filename", path) << field("error", utils::errnoText(error));
    }
}

file_hook::~file_hook()
{
    if (_impl->fd >= 0) {
        ::close(_impl->fd);
    }
}

void file_hook::write(const record& rec)
{
    if (rec.lvl < get_level()) {
        return;
    }
    withLine(rec, false, [this](const std::string& line) {
        lock();
        writeAll(_impl->fd, line);
        unlock();
    });
}

void stdout_hook::write(const record& rec)
{
    if (rec.lvl < get_level()) {
        return;
    }
    std::FILE* stream = rec.lvl >= error_level ? stderr : stdout;
    withLine(rec, get_color(), [this, stream](const std::string& line) {
        lock();
        std::fwrite(line.data(), 1, line.size(), stream);
        std::fflush(stream);
        unlock();
    });
}

void windebug_outputhook::write(const record& rec)
{
    if (rec.lvl < get_level()) {
        return;
    }
    // No debugger output channel on this platform.
}

// Constructed before any other static object of the program, so that their constructors may log.
logger global_logger __attribute__((init_priority(101)));

// ---- line layout ----------------------------------------------------------------------------

void format_line(std::ostream& out, const record& rec, bool color)
{
    withLine(rec, color, [&out](const std::string& line) {
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        out.flush();
    });
}

void format_line(std::string& out, const record& rec, bool color)
{
    appendLine(out, rec, color);
}

std::string format_timestamp(std::int64_t ticks)
{
    std::string text;
    text.reserve(25);
    appendTimestamp(text, ticks);
    return text;
}

void level_tag(std::ostream& out, level lvl)
{
    out << tagOf(lvl);
}

const char* level_to_string(level lvl)
{
    return knownLevel(lvl) ? levelTable[static_cast<std::size_t>(lvl)].name : "unknown";
}

level level_from_string(std::string text, level fallback)
{
    struct Key {
        const char* text;
        level lvl;
    };
    static constexpr std::array<Key, 6> keys { {
        { "debug", debug_level },
        { "info", info_level },
        { "warn", warning_level },
        { "warning", warning_level },
        { "error", error_level },
        { "critical", critical_level },
    } };
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    for (const Key& key : keys) {
        if (text == key.text) {
            return key.lvl;
        }
    }
    return fallback;
}

const char* level_color(level lvl)
{
    return knownLevel(lvl) ? levelTable[static_cast<std::size_t>(lvl)].color : "";
}

const char* key_color()
{
    return "\x1b[38;5;244m";
}

const char* color_reset()
{
    return "\x1b[m";
}

void set_clock_for_testing(clock_function clock)
{
    currentClock.store(clock ? clock : &systemClock, std::memory_order_relaxed);
}

} // namespace flog
