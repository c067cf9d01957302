#pragma once

// The application names of XDG desktop entries: which entry starts a given program file, and its
// Name in the user's language. The folders are $XDG_DATA_HOME/applications and
// $XDG_DATA_DIRS/applications (with their subfolders), earlier folders first; each folder's
// entries are read again only when the folder's modification time changes.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace desktopentries {

// One entry's [Desktop Entry] group as far as the description needs it.
struct Entry {
    QHash<QString, QString> names; // locale suffix ("" for the plain Name) to value
    QString exec; // the program of Exec=, unquoted; empty when missing or broken
    QString tryExec;
    bool hidden = false; // Hidden=true: the entry is deleted
};

// Reads the text of a desktop file; nothing when it has no [Desktop Entry] group or no Name.
std::optional<Entry> parse(const QByteArray& text);

// The first argument of an Exec= value (after the string escapes of the format): a quoted
// argument with its backslash escapes, or the text up to the first blank; "%%" is one "%".
// Empty for an empty or broken value.
QString programOfExec(const QString& value);

// Name[lang_COUNTRY@MODIFIER] rules for `locale`'s name: lang_COUNTRY, then lang, then Name.
QString localizedName(const Entry& entry, const QLocale& locale);

// The folders searched, in their order.
QStringList applicationFolders();

// The process-wide index; safe from any thread.
class Index {
public:
    static Index& instance();

    // The localised Name of the first entry (folders in order, files by name) whose Exec or TryExec
    // program is `filePath` (both compared after resolving links; a bare name is looked up in
    // PATH). Empty when none.
    QString descriptionFor(const QString& filePath, const QLocale& locale = QLocale());

private:
    struct Resolved {
        QStringList programs; // canonical paths
        Entry entry;
    };
    struct Folder {
        QDateTime modified;
        bool settled = false;
        std::vector<Resolved> entries;
        QStringList subfolders;
    };
    const Folder& folder(const QString& path);
    std::optional<QString> findIn(const QString& path, const QString& file, const QLocale& locale, int depth);

    QMutex _mutex;
    QHash<QString, Folder> _folders;
};

} // namespace desktopentries
