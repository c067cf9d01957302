/*
 * Builds, stores and reads back a desktop entry whose Exec line names one program. On the way out
 * a path is quoted, its percent signs are doubled, and then the string escapes go on top;
 * programOf undoes these layers in reverse order, so a change to one side needs its mirror on the
 * other. Writing, removing and reading share the path from desktopFilePath and keep no state in
 * memory. Reading splits into opening the file and parsing its text, so the parser also works on
 * text alone.
 */
#include "appservices/system_autostart_linux.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "core/flog.h"
#include "core/utils.h"

namespace appservices::autostart {
namespace {

const QString groupHeader = QStringLiteral("[Desktop Entry]");
const QString execKey = QStringLiteral("Exec");

// Characters that need a backslash inside a double-quoted Exec argument.
bool needsQuoteEscape(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\');
}

// The string escapes of every Desktop Entry value, applied after the quoting.
QString escapeString(const QString& text)
{
    // One pass over the input, so a backslash added here is not escaped a second time.
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\')) {
            out += QStringLiteral("\\\\");
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\t')) {
            out += QStringLiteral("\\t");
        } else if (c == QLatin1Char('\r')) {
            out += QStringLiteral("\\r");
        } else {
            out += c;
        }
    }
    return out;
}

QString unescapeString(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        // Consuming the pair at once keeps an escaped backslash from starting another escape: two
        // backslashes and an n become one backslash and an n, not a line feed.
        const QChar next = text.at(++i);
        if (next == QLatin1Char('s')) {
            out += QLatin1Char(' ');
        } else if (next == QLatin1Char('n')) {
            out += QLatin1Char('\n');
        } else if (next == QLatin1Char('t')) {
            out += QLatin1Char('\t');
        } else if (next == QLatin1Char('r')) {
            out += QLatin1Char('\r');
        } else if (next == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
        } else {
            // An unknown escape keeps its backslash, and so does a lone one at the end of the
            // text.
            out += c;
            out += next;
        }
    }
    return out;
}

} // namespace

QString desktopFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) + QStringLiteral("/autostart/")
        + utils::applicationName() + QStringLiteral(".desktop");
}

// The path /a$b/5% is first quoted to "/a\$b/5%%"; the string escapes then double the backslash,
// giving "/a\\$b/5%%". A backslash in the path ends up as four.
QString execValue(const QString& program)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : program) {
        if (needsQuoteEscape(c)) {
            quoted += QLatin1Char('\\');
        }
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // A literal percent sign is "%%" (a single one starts a field code).
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return escapeString(quoted);
}

std::optional<QString> programOf(const QString& value)
{
    // The string escapes come off first, because they were put on last; only then do the remaining
    // backslashes belong to the quoting.
    const QString text = unescapeString(value).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    QString program;
    if (text.startsWith(QLatin1Char('"'))) {
        bool closed = false;
        for (int i = 1; i < text.size(); ++i) {
            const QChar c = text.at(i);
            // A backslash before any other character is no quote escape and stays in the path.
            if (c == QLatin1Char('\\') && i + 1 < text.size() && needsQuoteEscape(text.at(i + 1))) {
                program += text.at(++i);
            } else if (c == QLatin1Char('"')) {
                closed = true;
                break;
            } else {
                program += c;
            }
        }
        // Without a closing quote the end of the argument is unknown, so the value counts as
        // broken. Text after a closing quote is further arguments and is ignored.
        if (!closed) {
            return std::nullopt;
        }
    } else {
        program = text.section(QLatin1Char(' '), 0, 0);
    }
    program.replace(QStringLiteral("%%"), QStringLiteral("%"));
    if (program.isEmpty()) {
        return std::nullopt;
    }
    return program;
}

bool write(const QString& applicationName, const QString& program)
{
    const QString path = desktopFilePath();
    // The result is not needed: without the folder, the open below fails and reports it.
    QDir().mkpath(QFileInfo(path).path());
    // QSaveFile collects the text in a temporary file and replaces the entry only in commit, so a
    // failure leaves the old entry as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        FLOG_WARNING << "cannot write the autostart entry" << flog::field("path", utils::anonymizePath(path))
                     << flog::field("error", file.errorString());
        return false;
    }
    const QString text = groupHeader + QStringLiteral("\nType=Application\nName=")
        + escapeString(applicationName) + QStringLiteral("\nExec=") + execValue(program) + QLatin1Char('\n');
    file.write(text.toUtf8());
    // A failed write above also surfaces here, since commit then refuses to replace the file.
    if (!file.commit()) {
        FLOG_WARNING << "cannot write the autostart entry" << flog::field("path", utils::anonymizePath(path))
                     << flog::field("error", file.errorString());
        return false;
    }
    return true;
}

bool remove()
{
    QFile file(desktopFilePath());
    if (!file.exists()) {
        return true;
    }
    if (!file.remove()) {
        FLOG_WARNING << "cannot remove the autostart entry"
                     << flog::field("path", utils::anonymizePath(file.fileName()))
                     << flog::field("error", file.errorString());
        return false;
    }
    return true;
}

std::optional<QString> readExecValue()
{
    QFile file(desktopFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return execValueOfEntry(file.readAll());
}

std::optional<QString> execValueOfEntry(const QByteArray& fileText)
{
    bool inGroup = false;
    const QStringList lines = QString::fromUtf8(fileText).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Each group header decides anew, so an Exec key of another group, such as a desktop
            // action, is not taken.
            inGroup = line == groupHeader;
            continue;
        }
        if (!inGroup) {
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        // The whole key must match: TryExec and a commented #Exec do not. The first equals sign
        // splits the line, so later ones stay in the value.
        if (equals > 0 && line.left(equals).trimmed() == execKey) {
            return line.mid(equals + 1).trimmed();
        }
    }
    return std::nullopt;
}

} // namespace appservices::autostart
