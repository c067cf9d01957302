/*
 * Offers QML the settings of a room list as properties, each with a getter, a setter and a change
 * signal. A changed setting makes the proxy run filterAcceptsRow or lessThan again, so views
 * follow without further calls. With the defaults the list holds static rooms under all parents in
 * alphabetical order, without departments.
 */
#pragma once

#include <QString>

#include "roomstate/sort_filter_proxy_model_with_size.h"

// The room lists of the interface over a RoomModel: static rooms (and departments holding static
// rooms) below one parent, filtered by name or favourite, sorted by name or sort index. Meetings
// are never shown.
class RoomProxyModel : public SortFilterProxyModelWithSize {
    Q_OBJECT
    Q_PROPERTY(
        QString filterRoomName READ filterRoomName WRITE setFilterRoomName NOTIFY filterRoomNameChanged)
    Q_PROPERTY(
        QString filterParentId READ filterParentId WRITE setFilterParentId NOTIFY filterParentIdChanged)
    Q_PROPERTY(SortType sortType READ sortType WRITE setSortType NOTIFY sortTypeChanged)
    Q_PROPERTY(DepartmentFilter departmentFilter READ departmentFilter WRITE setDepartmentFilter NOTIFY
            departmentFilterChanged)
    Q_PROPERTY(bool filterFavorite READ filterFavorite WRITE setFilterFavorite NOTIFY filterFavoriteChanged)
    Q_PROPERTY(bool showResultsOnEmptyFilterName READ showResultsOnEmptyFilterName WRITE
            setShowResultsOnEmptyFilterName NOTIFY showResultsOnEmptyFilterNameChanged)

public:
    // Alphabetically compares names, then ids; SortIndex compares the index first and uses the
    // same two steps for ties.
    enum SortType { Alphabetically = 0, SortIndex = 1 };
    Q_ENUM(SortType)
    enum DepartmentFilter { ShowOnlyStaticRooms = 0, ShowDepartmentsWithStaticRooms = 1 };
    Q_ENUM(DepartmentFilter)

    explicit RoomProxyModel(QObject* parent = nullptr);

    QString filterRoomName() const { return _filterRoomName; }
    QString filterParentId() const { return _filterParentId; }
    SortType sortType() const { return _sortType; }
    DepartmentFilter departmentFilter() const { return _departmentFilter; }
    bool filterFavorite() const { return _filterFavorite; }
    bool showResultsOnEmptyFilterName() const { return _showResultsOnEmptyFilterName; }
    void setFilterRoomName(const QString& value);
    void setFilterParentId(const QString& value);
    void setSortType(SortType value);
    void setDepartmentFilter(DepartmentFilter value);
    void setFilterFavorite(bool value);
    void setShowResultsOnEmptyFilterName(bool value);

    // Takes a RoomModel or null; other models are refused and the former source is kept.
    void setSourceModel(QAbstractItemModel* model) override;

signals:
    void filterRoomNameChanged();
    void filterParentIdChanged();
    void sortTypeChanged();
    void departmentFilterChanged();
    void filterFavoriteChanged();
    void showResultsOnEmptyFilterNameChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    // Describes ascending order; for descending order Qt swaps the two arguments.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    // Empty means no filtering by name, unless _showResultsOnEmptyFilterName is false, which then
    // hides all rows.
    QString _filterRoomName;
    // Empty accepts rooms under all parents; the nil id accepts those without a parent.
    QString _filterParentId;
    SortType _sortType = Alphabetically;
    DepartmentFilter _departmentFilter = ShowOnlyStaticRooms;
    bool _filterFavorite = false;
    bool _showResultsOnEmptyFilterName = true;
};
