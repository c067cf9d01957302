#pragma once

// The files of one folder that match a set of name patterns: a folder of the client's data area
// (kept current through a file-system watcher) or a folder of the application's resources. QML
// copies files in (local path, file, data or web URL) and deletes listed ones.

#include <QFileSystemWatcher>
#include <QString>

#include "roomstate/item_model_base.h"
#include "roomstate/model_item_list.h"
#include "roomstate/sort_filter_proxy_model_with_size.h"

class FileListModel : public ItemModelBase {
    Q_OBJECT
    Q_PROPERTY(QString nameFilter READ nameFilter WRITE setNameFilter NOTIFY nameFilterChanged)
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(bool createPath READ createPath WRITE setCreatePath NOTIFY createPathChanged)
public:
    enum Role { FileNameRole = Qt::UserRole + 1, PrefixedFullPathRole };

    explicit FileListModel(QObject* parent = nullptr);
    ~FileListModel() override;

    QString nameFilter() const { return _nameFilter; }
    void setNameFilter(const QString& filter);
    QString path() const { return _path; }
    void setPath(const QString& path);
    bool createPath() const { return _createPath; }
    void setCreatePath(bool create);

    // The folder the model works on: ":/..." for resources, an absolute folder inside the data
    // folder, or empty for anything else.
    QString safePath() const;

    Q_INVOKABLE bool copyFileToPath(
        const QString& sourcePath, bool hashName, bool overwriteExisting, bool addTimestamp, bool async);
    Q_INVOKABLE bool deleteFile(const QString& fileName);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void nameFilterChanged();
    void pathChanged();
    void createPathChanged();

private:
    void updateWatcher();
    void updateFileList();

    bool _createPath = false;
    QString _nameFilter;
    QString _path;
    QFileSystemWatcher _watcher;
    ModelItemList<QString> _items;
};

// A file list filtered by a search text in the file names and sorted by file name.
class FileListProxyModel : public SortFilterProxyModelWithSize {
    Q_OBJECT
    Q_PROPERTY(QString filterString READ filterString WRITE setFilterString NOTIFY filterStringChanged)
public:
    explicit FileListProxyModel(QObject* parent = nullptr);
    ~FileListProxyModel() override;

    QString filterString() const { return _filterString; }
    void setFilterString(const QString& filter);

signals:
    void filterStringChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QString _filterString;
};
