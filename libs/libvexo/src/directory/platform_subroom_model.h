#pragma once

#include <QMap>
#include <QString>

#include "roomstate/item_model_base.h"
#include "roomstate/model_item_list.h"
#include "roomstate/sort_filter_proxy_model_with_size.h"
#include "roomstate/subroom.h"
#include "roomstate/subroom_info.h"

// The subrooms of one directory room, one Subroom per id; each update makes the rows equal to
// the given set (existing subrooms keep their objects and rows).
class PlatformSubroomModel : public ItemModelBase {
    Q_OBJECT

public:
    explicit PlatformSubroomModel(QObject* parent = nullptr);
    ~PlatformSubroomModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

public slots:
    void updateSubrooms(QMap<QString, SubroomInfo> subroomInfos);
    Subroom* getSubroom(QString subroomId);

private slots:
    void itemDataChanged();

private:
    ModelItemList<Subroom*> _subrooms;
};

// A directory room's subrooms, the lobby first, filtered by a search text.
class PlatformSubroomProxyModel : public SortFilterProxyModelWithSize {
    Q_OBJECT
    Q_PROPERTY(QString filterName READ filterName WRITE setFilterName NOTIFY filterNameChanged)
    Q_PROPERTY(bool showResultsOnEmptyFilterName READ showResultsOnEmptyFilterName WRITE
            setShowResultsOnEmptyFilterName NOTIFY showResultsOnEmptyFilterNameChanged)

public:
    explicit PlatformSubroomProxyModel(QObject* parent = nullptr);

    QString filterName() const { return _filterName; }
    bool showResultsOnEmptyFilterName() const { return _showResultsOnEmptyFilterName; }
    void setFilterName(const QString& name);
    void setShowResultsOnEmptyFilterName(bool value);

    void setSourceModel(QAbstractItemModel* model) override;

signals:
    void filterNameChanged();
    void showResultsOnEmptyFilterNameChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QString _filterName;
    bool _showResultsOnEmptyFilterName = true;
};
