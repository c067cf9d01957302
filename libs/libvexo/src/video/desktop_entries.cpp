/*
 * Finds the display name for a program file by searching the desktop entries of the application
 * folders. descriptionFor resolves the file's path, takes the mutex and walks applicationFolders
 * with findIn, which asks folder for each directory's entries and compares their resolved
 * programs. folder fills the shared _folders cache by running parse on the *.desktop files and
 * canonical on the programs found. Both sides must be resolved the same way, as the comparison is
 * plain string equality. The matching entry goes through localizedName.
 */
#include "video/desktop_entries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStandardPaths>

namespace desktopentries {

namespace {

// The top folder has depth 0, so five levels are read: applications/a/b/c/d is, a folder e inside
// it is not. The limit also ends walks through links that lead back to a parent folder.
constexpr int maxFolderDepth = 4;
constexpr qint64 maxFileBytes = 1 << 20;
// A folder changed 1500 ms before its scan is not settled and is scanned again at the next lookup;
// at 2001 ms the cached result holds.
constexpr qint64 settleMs = 2000;

// The string escapes of the format: \s \n \t \r \\ (others stay as written).
QString unescape(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has no partner and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        default:
            // Unknown pairs keep their backslash, because programOfExec undoes the quoting escapes
            // later: \" must reach it unchanged.
            out += c;
            out += next;
        }
    }
    return out;
}

bool isTrue(const QString& value)
{
    return value.trimmed() == QLatin1String("true");
}

QString canonical(const QString& program)
{
    if (program.isEmpty()) {
        return {};
    }
    QString path = program;
    if (!program.contains(QLatin1Char('/'))) {
        path = QStandardPaths::findExecutable(program);
        if (path.isEmpty()) {
            return {};
        }
    } else if (QDir::isRelativePath(program)) {
        // A relative path with a slash has no known base folder, so it matches nothing.
        return {};
    }
    const QString resolved = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist; the cleaned path stands in, as in
    // descriptionFor.
    return resolved.isEmpty() ? QDir::cleanPath(path) : resolved;
}

} // namespace

QString programOfExec(const QString& value)
{
    const QString text = value.trimmed();
    if (text.isEmpty()) {
        return {};
    }
    QString program;
    // For example, "/opt/My App/run" %U gives /opt/My App/run, and whatever follows the closing
    // quote is ignored.
    if (text.startsWith(QLatin1Char('"'))) {
        bool closed = false;
        for (int i = 1; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('\\') && i + 1 < text.size()) {
                program += text.at(++i);
            } else if (c == QLatin1Char('"')) {
                closed = true;
                break;
            } else {
                program += c;
            }
        }
        if (!closed) {
            return {};
        }
    } else {
        const int blank = text.indexOf(QRegularExpression(QStringLiteral("[ \\t]")));
        program = blank < 0 ? text : text.left(blank);
    }
    program.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return program;
}

std::optional<Entry> parse(const QByteArray& text)
{
    Entry entry;
    bool inGroup = false;
    bool seenGroup = false;
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray& rawLine : lines) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        // Groups before [Desktop Entry] are skipped and the next header after it ends the reading,
        // so the Name of a later group cannot replace the main one.
        if (line.startsWith(QLatin1Char('['))) {
            if (seenGroup && inGroup) {
                break; // only the first group counts
            }
            inGroup = line == QLatin1String("[Desktop Entry]");
            seenGroup = seenGroup || inGroup;
            continue;
        }
        if (!inGroup) {
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        // -1 means no equals sign, 0 an empty key; both kinds of line are ignored.
        if (equals <= 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        const QString value = unescape(line.mid(equals + 1).trimmed());
        if (key == QLatin1String("Exec")) {
            entry.exec = programOfExec(value);
        } else if (key == QLatin1String("TryExec")) {
            entry.tryExec = value;
        } else if (key == QLatin1String("Hidden")) {
            entry.hidden = isTrue(value);
        } else if (key == QLatin1String("Name")) {
            entry.names.insert(QString(), value);
        } else if (key.startsWith(QLatin1String("Name[")) && key.endsWith(QLatin1Char(']'))) {
            // Name[de] has 8 characters: 2 from position 5 give the key de.
            entry.names.insert(key.mid(5, key.size() - 6), value);
        }
    }
    // The plain Name is required since localizedName falls back to it last.
    if (!seenGroup || !entry.names.contains(QString())) {
        return std::nullopt;
    }
    return entry;
}

QString localizedName(const Entry& entry, const QLocale& locale)
{
    const QString name = locale.name(); // lang_COUNTRY
    const QString language = name.section(QLatin1Char('_'), 0, 0);
    // For de_AT the keys are de_AT and de; a name without an underscore gives the same key twice,
    // which does no harm.
    for (const QString& key : { name, language }) {
        const auto found = entry.names.constFind(key);
        if (!key.isEmpty() && found != entry.names.constEnd()) {
            return *found;
        }
    }
    return entry.names.value(QString());
}

QStringList applicationFolders()
{
    QStringList bases;
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty()) {
        home = QDir::homePath() + QStringLiteral("/.local/share");
    }
    bases << home;
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty()) {
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    }
    // An empty part, as in /a::/b, would otherwise become /applications at the root.
    bases << dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QStringList folders;
    for (const QString& base : bases) {
        const QString folder = QDir::cleanPath(base + QStringLiteral("/applications"));
        // cleanPath makes the folders of /usr/share and /usr/share/ equal, so a base listed twice
        // is searched once, at its first place.
        if (!folders.contains(folder)) {
            folders << folder;
        }
    }
    return folders;
}

Index& Index::instance()
{
    static Index index;
    return index;
}

// The caller holds _mutex, and the returned reference lasts only until _folders changes.
const Index::Folder& Index::folder(const QString& path)
{
    // Taken before the listing, so that a change made during the scan is not hidden behind a newer
    // stored time.
    const QDateTime modified = QFileInfo(path).lastModified();
    auto found = _folders.find(path);
    if (found != _folders.end() && found->modified == modified && found->settled) {
        return *found;
    }
    Folder folder;
    folder.modified = modified;
    // File times move in coarse steps: a folder changed just before the scan may change again
    // without a new time, so it is read again until its time lies well in the past.
    folder.settled = !modified.isValid() || modified.msecsTo(QDateTime::currentDateTimeUtc()) > settleMs;
    const QDir dir(path);
    const QFileInfoList files
        = dir.entryInfoList({ QStringLiteral("*.desktop") }, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& info : files) {
        QFile file(info.filePath());
        if (info.size() > maxFileBytes || !file.open(QIODevice::ReadOnly)) {
            continue;
        }
        std::optional<Entry> entry = parse(file.readAll());
        if (!entry || entry->hidden) {
            continue;
        }
        Resolved resolved;
        for (const QString& program : { entry->exec, entry->tryExec }) {
            const QString path = canonical(program);
            if (!path.isEmpty()) {
                resolved.programs << path;
            }
        }
        // An entry without a resolvable program could never match, so it is not kept.
        if (!resolved.programs.isEmpty()) {
            resolved.entry = std::move(*entry);
            folder.entries.push_back(std::move(resolved));
        }
    }
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        folder.subfolders << sub.filePath();
    }
    return *_folders.insert(path, std::move(folder));
}

std::optional<QString> Index::findIn(
    const QString& path, const QString& file, const QLocale& locale, int depth)
{
    const Folder& current = folder(path);
    for (const Resolved& resolved : current.entries) {
        if (resolved.programs.contains(file)) {
            return localizedName(resolved.entry, locale);
        }
    }
    if (depth >= maxFolderDepth) {
        return std::nullopt;
    }
    // current refers into _folders, which the recursive calls fill; only the copy may be used from
    // here.
    const QStringList subfolders = current.subfolders; // the hash may rehash below
    for (const QString& sub : subfolders) {
        if (auto name = findIn(sub, file, locale, depth + 1)) {
            return name;
        }
    }
    return std::nullopt;
}

QString Index::descriptionFor(const QString& filePath, const QLocale& locale)
{
    if (filePath.isEmpty()) {
        return {};
    }
    QString file = QFileInfo(filePath).canonicalFilePath();
    if (file.isEmpty()) {
        file = QDir::cleanPath(filePath);
    }
    const QMutexLocker lock(&_mutex);
    for (const QString& folderPath : applicationFolders()) {
        if (auto name = findIn(folderPath, file, locale, 0)) {
            return *name;
        }
    }
    return {};
}

} // namespace desktopentries
