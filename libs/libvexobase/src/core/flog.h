#pragma once

// Structured logging: records with a level, a message and ordered key=value fields, written by
// the process-wide logger to its output hooks (log file, console, debugger) in one line layout.
//
// A log statement is one full expression:
//     FLOG_INFO << "room entered" << flog::field("roomId", id) << flog::objField(this);
// The record is written when it is destroyed at the end of the expression.
// Failures are thrown as flog::exception and can be logged whole by a catcher:
//     throw FLOG_EXCEPTION("failed to open file") << flog::field("filename", path);
//     ... catch (flog::exception& e) { FLOG_ERROR << std::move(e); }

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <QMetaEnum>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QByteArray;
class QUrl;
class QSize;
class QSizeF;
class QPoint;
class QPointF;
class QRect;
class QRectF;
class QLine;
class QLineF;
class QDate;
class QTime;
class QDateTime;
class QLocale;
class QVariant;
class QMessageLogContext;

namespace flog {
namespace detail {
std::string enumKey(const QMetaEnum& metaEnum, int value);
std::string rawPointer(const void* pointer);
} // namespace detail
} // namespace flog

// Value formatters: the printed forms of Qt and standard types in messages and fields. They are
// declared before the templates below so that those find them for values of any namespace.
std::ostream& operator<<(std::ostream& out, const QString& value);
std::ostream& operator<<(std::ostream& out, QLatin1String value);
std::ostream& operator<<(std::ostream& out, const QStringList& value);
std::ostream& operator<<(std::ostream& out, const QByteArray& value);
std::ostream& operator<<(std::ostream& out, const QUrl& value);
std::ostream& operator<<(std::ostream& out, const QObject* value);
std::ostream& operator<<(std::ostream& out, const QSize& value);
std::ostream& operator<<(std::ostream& out, const QSizeF& value);
std::ostream& operator<<(std::ostream& out, const QPoint& value);
std::ostream& operator<<(std::ostream& out, const QPointF& value);
std::ostream& operator<<(std::ostream& out, const QRect& value);
std::ostream& operator<<(std::ostream& out, const QRectF& value);
std::ostream& operator<<(std::ostream& out, const QLine& value);
std::ostream& operator<<(std::ostream& out, const QLineF& value);
std::ostream& operator<<(std::ostream& out, const QDate& value);
std::ostream& operator<<(std::ostream& out, const QTime& value);
std::ostream& operator<<(std::ostream& out, const QDateTime& value);
std::ostream& operator<<(std::ostream& out, const QLocale& value);
std::ostream& operator<<(std::ostream& out, const QVariant& value);
std::ostream& operator<<(std::ostream& out, const std::exception& value);
std::ostream& operator<<(std::ostream& out, std::chrono::milliseconds value);
std::ostream& operator<<(std::ostream& out, std::chrono::seconds value);

// Enumerations registered with Qt's meta-object system print their key ("invalid" without one);
// other scoped enumerations print their integer value like plain ones do.
template <typename E, std::enable_if_t<std::is_enum_v<E> && QtPrivate::IsQEnumHelper<E>::Value, int> = 0>
std::ostream& operator<<(std::ostream& out, E value)
{
    return out << flog::detail::enumKey(QMetaEnum::fromType<E>(), static_cast<int>(value));
}

template <typename E,
    std::enable_if_t<std::is_enum_v<E> && !QtPrivate::IsQEnumHelper<E>::Value
            && !std::is_convertible_v<E, std::underlying_type_t<E>>,
        int> = 0>
std::ostream& operator<<(std::ostream& out, E value)
{
    using underlying = std::underlying_type_t<E>;
    // Character-sized enumerations still print as numbers.
    return out << +static_cast<underlying>(value);
}

namespace flog {

using level = std::int32_t;

constexpr level debug_level = 0;
constexpr level info_level = 1;
constexpr level warning_level = 2;
constexpr level error_level = 3;
constexpr level critical_level = 4;

class output_hook;
class exception;

namespace detail {
// Writes one value in its printed form: raw pointers as 16 upper-case hex digits, byte-sized
// integers as numbers, everything else through its stream operator.
template <typename T> void writeValue(std::ostream& out, const T& value)
{
    using type = std::decay_t<T>;
    if constexpr (
        std::is_pointer_v<
            type> && !std::is_function_v<std::remove_pointer_t<type>> && !std::is_convertible_v<type, const char*> && !std::is_convertible_v<type, const QObject*>) {
        out << rawPointer(value);
    } else if constexpr (std::is_same_v<type, signed char> || std::is_same_v<type, unsigned char>) {
        out << static_cast<int>(value);
    } else {
        out << value;
    }
}
} // namespace detail

// One named value; key and value are UTF-8, neither quoted nor escaped.
class field {
public:
    field(const char* key, const int& value);
    field(const char* key, bool value);
    field(const char* key, const char* value);
    field(const char* key, std::nullptr_t);
    field(const char* key, const std::string& value);
    field(const char* key, const QString& value);
    field(const char* key, const QStringList& value);
    field(const char* key, const QUrl& value);
    field(const char* key, const QObject* value);
    field(const char* key, const void* value);
    field(const char* key, const std::exception& value);

    // Generic maker: any other value through its stream operator (booleans as "yes"/"no").
    template <typename T,
        typename
        = std::enable_if_t<!std::
                               is_convertible_v<const T&, const QObject*> && !std::is_same_v<std::decay_t<T>, int> && !std::is_same_v<std::decay_t<T>, bool> && !std::is_convertible_v<const T&, const char*> && !std::is_same_v<std::decay_t<T>, std::string> && !std::is_same_v<std::decay_t<T>, QString> && !std::is_same_v<std::decay_t<T>, QStringList> && !std::is_same_v<std::decay_t<T>, QUrl> && !std::is_pointer_v<std::decay_t<T>> && !std::is_base_of_v<std::exception, std::decay_t<T>>>>
    field(const char* key, const T& value);

    field(std::string key, std::string value) noexcept
        : key(std::move(key))
        , value(std::move(value))
    {
    }

    field(field&&) noexcept = default;
    field& operator=(field&&) noexcept = default;
    field(const field&) = default;
    field& operator=(const field&) = default;

    std::string key;
    std::string value;
};

// The field "obj" describing the object that logs: a QObject in Qt's debug form, anything else
// as its address in the raw pointer form.
field objField(const QObject* object);
field objField(const void* object);

// "_state" -> "state"; "_" and "state" stay as they are.
const char* fieldKey(const char* name);

// One log statement; written to its logger when destroyed (only by its last owner).
class record {
public:
    record(const char* file, int line, const char* function, level lvl, output_hook* logger);
    record(record&& other) noexcept;
    record(const record&) = delete;
    record& operator=(const record&) = delete;
    record& operator=(record&&) = delete;
    ~record();

    record& operator<<(field&& f);
    record& operator<<(const field& f);
    record& operator<<(exception&& e);
    record& operator<<(exception& e) { return *this << std::move(e); }
    // A caught exception that cannot be emptied: its fields are copied.
    record& operator<<(const exception& e);
    record& operator<<(const char* text);

    template <typename T,
        typename = std::enable_if_t<
            !std::is_same_v<std::decay_t<T>, field> && !std::is_base_of_v<exception, std::decay_t<T>>>>
    record& operator<<(const T& value)
    {
        if constexpr (std::is_convertible_v<const T&, const char*>) {
            return *this << static_cast<const char*>(value);
        } else {
            detail::writeValue(message, value);
            return *this;
        }
    }

    std::string messageText() const { return message.str(); }

    const char* file;
    std::int32_t line;
    level lvl;
    output_hook* logger;
    std::ostringstream message;
    std::vector<field> fields;
    std::int64_t timestamp; // 100 ns ticks since 1970-01-01 UTC
};

class exception : public std::runtime_error {
public:
    exception(const char* file, int line, const char* function, const std::string& message);
    exception(
        const char* file, int line, const char* function, const QObject* object, const std::string& message);
    exception(
        const char* file, int line, const char* function, const void* object, const std::string& message);
    exception(const exception&) = default;
    exception(exception&&) noexcept = default;

    exception& operator<<(field&& f) &;
    exception&& operator<<(field&& f) &&;

    const char* file;
    std::int32_t line;
    std::vector<field> fields;
};

// Abstract base of every output hook and of the logger.
class output_hook {
public:
    output_hook();
    virtual ~output_hook();
    virtual level set_level(level lvl);
    virtual void set_color(bool on);
    virtual void write(const record& rec) = 0;

    level get_level() const { return _level.load(std::memory_order_relaxed); }
    bool get_color() const { return _color.load(std::memory_order_relaxed); }

protected:
    void lock();
    void unlock();

    std::atomic<std::int32_t> _spin { 0 };
    std::atomic<level> _level { info_level };
    std::atomic<bool> _color { false };
};

class logger : public output_hook {
public:
    logger();
    ~logger() override;

    void add_hook(std::unique_ptr<output_hook> hook);
    void add_stdout_hook();

    level set_level(level lvl) override;
    void set_color(bool on) override;
    void write(const record& rec) override;

    record debug(const char* file, int line, const char* function);
    record info(const char* file, int line, const char* function);
    record warning(const char* file, int line, const char* function);
    record error(const char* file, int line, const char* function);
    record critical(const char* file, int line, const char* function);
    record log(level lvl, const char* file, int line, const char* function);

private:
    std::vector<std::unique_ptr<output_hook>> _hooks;
};

// Appends to a log file (UTF-8 path); never writes colour codes. Throws flog::exception
// "failed to open log file" with the field "filename" when the file cannot be opened.
class file_hook : public output_hook {
public:
    explicit file_hook(const std::string& path);
    ~file_hook() override;
    void write(const record& rec) override;

private:
    struct impl;
    std::unique_ptr<impl> _impl;
};

// Standard output for debug, info and warning; standard error for error and critical.
class stdout_hook : public output_hook {
public:
    void write(const record& rec) override;
};

// Debugger output. Linux has no debugger output channel, so it writes nothing; it exists so that
// the hook set is the same on every platform.
class windebug_outputhook : public output_hook {
public:
    void write(const record& rec) override;
};

// The process-wide logger: level info, colour off and no hooks until start-up adds them.
extern logger global_logger;

// Line layout.
void format_line(std::ostream& out, const record& rec, bool color);
// The same line appended to `out`, for hooks that write it themselves.
void format_line(std::string& out, const record& rec, bool color);
std::string format_timestamp(std::int64_t ticks);
void level_tag(std::ostream& out, level lvl);
const char* level_to_string(level lvl);
level level_from_string(std::string text, level fallback);
const char* level_color(level lvl);
const char* key_color();
const char* color_reset();

// Qt message bridge: installs qtMessageHandler and adds the debugger hook to the global logger.
void installQtMessageHandler();
void qtMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Test seam: replaces the clock that stamps new records (null restores the system clock).
using clock_function = std::int64_t (*)();
void set_clock_for_testing(clock_function clock);

namespace detail {
// The qualified function name from the compiler's pretty name: no return type, parameters,
// template arguments or lambda suffixes ("void App::run(int)" -> "App::run").
std::string functionName(const char* prettyFunction);
std::string qobjectDebugForm(const QObject* object);

template <typename T> std::string formatValue(const T& value)
{
    std::ostringstream stream;
    stream << std::boolalpha;
    writeValue(stream, value);
    return stream.str();
}
} // namespace detail

} // namespace flog

template <typename T, typename>
flog::field::field(const char* k, const T& v)
    : key(k ? k : "nullptr")
    , value(flog::detail::formatValue(v))
{
}

// The name is derived once per statement (and template instance) and kept for later records. It
// is never freed, so statements in destructors of static objects may still run at exit.
#define FLOG_FUNCTION                                                                                        \
    ([](const char* pretty) {                                                                                \
        static const std::string* const name = new std::string(::flog::detail::functionName(pretty));        \
        return name->c_str();                                                                                \
    }(__PRETTY_FUNCTION__))
#define FLOG_DEBUG ::flog::global_logger.debug(__FILE__, __LINE__, FLOG_FUNCTION)
#define FLOG_INFO ::flog::global_logger.info(__FILE__, __LINE__, FLOG_FUNCTION)
#define FLOG_WARNING ::flog::global_logger.warning(__FILE__, __LINE__, FLOG_FUNCTION)
#define FLOG_ERROR ::flog::global_logger.error(__FILE__, __LINE__, FLOG_FUNCTION)
#define FLOG_CRITICAL ::flog::global_logger.critical(__FILE__, __LINE__, FLOG_FUNCTION)
#define FLOG_LOG(lvl) ::flog::global_logger.log((lvl), __FILE__, __LINE__, FLOG_FUNCTION)
#define FLOG_EXCEPTION(message) ::flog::exception(__FILE__, __LINE__, FLOG_FUNCTION, (message))
#define FLOG_OBJ_EXCEPTION(object, message)                                                                  \
    ::flog::exception(__FILE__, __LINE__, FLOG_FUNCTION, (object), (message))
// A field named after a member variable: FLOG_FIELD(_state) gives the key "state".
#define FLOG_FIELD(member) ::flog::field(::flog::fieldKey(#member), (member))
