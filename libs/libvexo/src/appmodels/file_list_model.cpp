/*
 * Keeps a flat list of the files in one folder that match a set of patterns, and a proxy that
 * searches and sorts it by file name. A change of path, filter or create flag, or a change in the
 * watched folder, runs updateWatcher, which drops the old watch, relists through updateFileList
 * and watches the folder again. Both work on safePath, which yields a resource folder, a folder
 * within the data folder, or an empty text. Relisting applies the differences as removals and
 * insertions. Copying runs on a pool thread and does not touch the list; deleting relists at once.
 */
#include "appmodels/file_list_model.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include "appservices/file_network_operations.h"
#include "base/utils_base.h"
#include "core/flog.h"
#include "core/utils.h"

namespace {

// Both spellings of a resource path count: the URL form "qrc:/" and the form ":/" that QFile and
// QDir take.
bool isResourcePath(const QString& path)
{
    return path.startsWith(QStringLiteral("qrc:/")) || path.startsWith(QStringLiteral(":/"));
}

// Empty parts are dropped, so "*.png;;*.jpg;" gives two patterns and an empty filter gives none,
// which callers take as "list nothing".
QStringList splitFilter(const QString& nameFilter)
{
    return nameFilter.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// Inside `folder`: the folder itself or below it (a sibling named "<folder>-other" is outside).
bool isInside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

FileListModel::FileListModel(QObject* parent)
    : ItemModelBase(QStringLiteral("filepath"), parent)
    , _items(this)
{
    // The setters only store and signal; these connections do the work. Each property set
    // therefore causes its own relisting, in whatever order the properties are assigned.
    connect(this, &FileListModel::pathChanged, this, &FileListModel::updateWatcher);
    connect(this, &FileListModel::createPathChanged, this, &FileListModel::updateWatcher);
    connect(this, &FileListModel::nameFilterChanged, this, &FileListModel::updateWatcher);
    connect(&_watcher, &QFileSystemWatcher::directoryChanged, this, &FileListModel::updateWatcher);
}

FileListModel::~FileListModel() = default;

void FileListModel::setNameFilter(const QString& filter)
{
    if (filter == _nameFilter) {
        return;
    }
    _nameFilter = filter;
    emit nameFilterChanged();
}

void FileListModel::setPath(const QString& path)
{
    if (path == _path) {
        return;
    }
    _path = path;
    emit pathChanged();
}

void FileListModel::setCreatePath(bool create)
{
    if (create == _createPath) {
        return;
    }
    _createPath = create;
    emit createPathChanged();
}

// Resolves the path before comparing it with the data folder, so that ".." steps cannot hide where
// it ends. With the data folder "/data", "logos" gives "/data/logos", an empty path gives "/data"
// itself, and "../x" becomes "/x" and yields an empty text. An absolute path is kept if it lies
// inside. Resource paths skip this test.
QString FileListModel::safePath() const
{
    if (isResourcePath(_path)) {
        return utils::qrcUrlToResourcePath(_path);
    }
    const QString dataFolder = QDir::cleanPath(utils::dataPath(QString()));
    const QString joined = QDir::isAbsolutePath(_path)
        ? QDir::cleanPath(_path)
        : QDir::cleanPath(dataFolder + QLatin1Char('/') + _path);
    return isInside(joined, dataFolder) ? joined : QString();
}

// Also runs on every directoryChanged, so the watch is renewed each time. If the folder has
// vanished and createPath is off, no watch is set and only a property change starts it again.
void FileListModel::updateWatcher()
{
    const QStringList watched = _watcher.files() + _watcher.directories();
    // QFileSystemWatcher prints a warning when it is asked to remove an empty list.
    if (!watched.isEmpty()) {
        _watcher.removePaths(watched);
    }
    const QString safe = safePath();
    if (safe.isEmpty()) {
        FLOG_DEBUG << "safePath is empty" << flog::field("obj", this);
        return;
    }
    // Relisting comes before the directory test below because it may create the folder; the other
    // way round, a folder just made would not be watched.
    updateFileList();
    // Resources are compiled in and cannot change at run time, so one listing is enough.
    if (isResourcePath(safe)) {
        FLOG_DEBUG << "path is pointing to resource" << flog::field("obj", this)
                   << flog::field("safePath", safe);
        return;
    }
    if (QFileInfo(safe).isDir()) {
        _watcher.addPath(safe);
    }
}

// Brings the list in line with the folder by difference instead of rebuilding it, so rows of files
// that stay are left alone. A folder that is missing or unreadable ends the method early with the
// list as it was.
void FileListModel::updateFileList()
{
    const QString safe = safePath();
    if (safe.isEmpty()) {
        FLOG_DEBUG << "safePath is empty" << flog::field("obj", this);
        return;
    }
    QDir dir(safe);
    if (_createPath && !isResourcePath(safe)) {
        QDir().mkpath(safe);
    }
    if (!dir.exists()) {
        FLOG_DEBUG << "dir does not exist" << flog::field("obj", this)
                   << flog::field("dir", dir.absolutePath());
        return;
    }
    if (!dir.isReadable()) {
        FLOG_DEBUG << "dir is not readable" << flog::field("obj", this)
                   << flog::field("dir", dir.absolutePath());
        return;
    }
    QStringList found;
    const QStringList patterns = splitFilter(_nameFilter);
    // Without patterns nothing is looked up, so found stays empty and the rows already listed are
    // removed below.
    if (!patterns.isEmpty()) {
        dir.setNameFilters(patterns);
        dir.setFilter(QDir::Files | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : dir.entryInfoList()) {
            found << dir.absoluteFilePath(entry.fileName());
        }
    }
    const QSet<QString> fresh(found.cbegin(), found.cend());
    const QList<QString>& current = _items.items();
    const QSet<QString> existing(current.cbegin(), current.cend());
    // Sets ignore order, so a listing that differs only in sequence changes nothing.
    if (fresh == existing) {
        return;
    }
    // Rows change with their own signals (no reset around them): proxies follow each step.
    const int before = _items.size();
    // The paths to remove are collected first, since current refers to the live list and must not
    // be iterated while rows are taken out. The set existing is a copy and stays valid for the
    // second loop.
    QStringList gone;
    for (const QString& item : current) {
        if (!fresh.contains(item)) {
            gone << item;
        }
    }
    _items.takeItems(gone);
    QList<QString> added;
    for (const QString& path : std::as_const(found)) {
        if (!existing.contains(path)) {
            added << path;
        }
    }
    // Each path is its own key, and deleteFile looks files up by that same full path.
    _items.addItems(added, [](QString path) { return path; });
    // Only a different count is signalled: one file gone and one new leaves the size as it was,
    // and just the row signals tell of it.
    if (_items.size() != before) {
        emit sizeChanged();
    }
}

// Copies on a pool thread. With async the result is true as soon as the job is queued and says
// nothing about its outcome; otherwise the caller blocks until the copy ends and gets its result.
// The new file is not added to the list here; it shows up when the watcher reports the folder.
bool FileListModel::copyFileToPath(
    const QString& sourcePath, bool hashName, bool overwriteExisting, bool addTimestamp, bool async)
{
    const QString safe = safePath();
    if (isResourcePath(safe)) {
        FLOG_ERROR << "cannot copy to resource paths" << flog::field("obj", this)
                   << flog::field("sourcePath", sourcePath) << flog::field("path", safe);
        return false;
    }
    fileNetworkOperations::copyFileOptions options;
    options.hashName = hashName;
    options.overwriteExisting = overwriteExisting;
    if (addTimestamp) {
        // The time goes in front of the name, so a copy made at 14:05:09 has "140509_" right
        // before the rest.
        options.prefix = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss_"));
    }
    // The filter that selects what is listed also limits what may be copied in, one entry per
    // pattern.
    for (const QString& pattern : splitFilter(_nameFilter)) {
        options.allowedMimeTypes << fileNetworkOperations::mimeTypeFromExtension(pattern);
    }
    // The job captures values, not this, so it can outlive the model.
    QFuture<bool> copied = QtConcurrent::run([safe, sourcePath, options] {
        return fileNetworkOperations::copyFileToPath(safe, sourcePath, options);
    });
    return async ? true : copied.result();
}

// Removes a file only if it lies below the folder and is listed in the model, then relists so that
// the row is gone when the method returns.
bool FileListModel::deleteFile(const QString& fileName)
{
    const QString safe = safePath();
    if (safe.isEmpty()) {
        FLOG_WARNING << "cannot delete file: invalid path" << flog::field("obj", this)
                     << flog::field("safePath", safe) << flog::field("fileName", fileName);
        return false;
    }
    if (isResourcePath(safe)) {
        FLOG_WARNING << "cannot delete file from resource paths" << flog::field("obj", this)
                     << flog::field("path", _path);
        return false;
    }
    // absoluteFilePath returns an absolute name unchanged and cleanPath resolves "..", so the
    // prefix test sees the final location. In "/data/logos", "../a.png" becomes "/data/a.png" and
    // is refused. The added slash also excludes the folder itself and siblings such as
    // "/data/logos2".
    const QString fullPath = QDir::cleanPath(QDir(safe).absoluteFilePath(fileName));
    if (!fullPath.startsWith(safe + QLatin1Char('/'))) {
        FLOG_WARNING << "cannot delete file outside of managed directory" << flog::field("obj", this)
                     << flog::field("fullPath", fullPath);
        return false;
    }
    if (!_items.contains(fullPath)) {
        FLOG_WARNING << "file not found in model" << flog::field("obj", this)
                     << flog::field("fileName", fileName) << flog::field("fullPath", fullPath);
        return false;
    }
    QFile file(fullPath);
    if (!file.remove()) {
        FLOG_WARNING << "failed to delete file" << flog::field("obj", this)
                     << flog::field("fileName", fileName) << flog::field("fullPath", fullPath)
                     << flog::field("errorString", file.errorString());
        return false;
    }
    updateFileList();
    return true;
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    return _items.rowCount(parent);
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || index.row() >= _items.size()) {
        return {};
    }
    const QString& path = _items.items().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // The stored ":/img/a.png" loses two characters and becomes "qrc:/img/a.png", the form QML
        // loads.
        return path.startsWith(QStringLiteral(":/")) ? QStringLiteral("qrc:/") + path.mid(2) : path;
    case FileNameRole:
        // Relative to the current folder, worked out anew on each call; the proxy searches and
        // sorts by this text.
        return QDir(safePath()).relativeFilePath(path);
    case PrefixedFullPathRole:
        if (path.startsWith(QStringLiteral("qrc:/")) || path.startsWith(QStringLiteral("file:/"))) {
            return path;
        }
        if (path.startsWith(QStringLiteral(":/"))) {
            return QStringLiteral("qrc") + path;
        }
        // "file:///home/...": a plain "file:/" in front would make the first folder the host.
        return QUrl::fromLocalFile(path).toString();
    default:
        return {};
    }
}

QHash<int, QByteArray> FileListModel::roleNames() const
{
    QHash<int, QByteArray> names = ItemModelBase::roleNames();
    names.insert(FileNameRole, "filename");
    names.insert(PrefixedFullPathRole, "prefixedFullPath");
    return names;
}

FileListProxyModel::FileListProxyModel(QObject* parent)
    : SortFilterProxyModelWithSize(parent)
{
    setDynamicSortFilter(true);
}

FileListProxyModel::~FileListProxyModel() = default;

void FileListProxyModel::setFilterString(const QString& filter)
{
    if (filter == _filterString) {
        return;
    }
    _filterString = filter;
    emit filterStringChanged();
    // The base class cannot know that the text changed, so the rows must be tested again
    // explicitly.
    invalidateFilter();
}

bool FileListProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (_filterString.isEmpty()) {
        return true;
    }
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    return sourceModel()
        ->data(index, FileListModel::FileNameRole)
        .toString()
        .contains(_filterString, Qt::CaseInsensitive);
}

bool FileListProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QVariant leftName = sourceModel()->data(left, FileListModel::FileNameRole);
    const QVariant rightName = sourceModel()->data(right, FileListModel::FileNameRole);
    // Answering false for both orders makes such rows count as equal, which keeps the comparison
    // consistent for sorting.
    if (!leftName.isValid() || !rightName.isValid()) {
        return false;
    }
    return QString::localeAwareCompare(leftName.toString(), rightName.toString()) < 0;
}
