/*
 * Decides which rooms of a RoomModel a list shows and in what order. A setter stores its value and
 * emits its change signal, and the constructor has tied that signal to a new filter or sort pass.
 * The pass calls filterAcceptsRow for the source rows and lessThan for pairs of accepted rows.
 * Both read the Room object through the display role of the source.
 */
#include "roomstate/room_proxy_model.h"

#include "base/utils_base.h"
#include "core/flog.h"
#include "roomstate/room.h"
#include "roomstate/room_model.h"

RoomProxyModel::RoomProxyModel(QObject* parent)
    : SortFilterProxyModelWithSize(parent)
{
    connect(this, &RoomProxyModel::filterRoomNameChanged, this, &RoomProxyModel::invalidateFilter);
    connect(this, &RoomProxyModel::filterParentIdChanged, this, &RoomProxyModel::invalidateFilter);
    // The sort type does not change which rows are accepted but how they compare, so this needs
    // invalidate, which sorts again, where the other properties need a new filter pass.
    connect(this, &RoomProxyModel::sortTypeChanged, this, &RoomProxyModel::invalidate);
    connect(this, &RoomProxyModel::departmentFilterChanged, this, &RoomProxyModel::invalidateFilter);
    connect(this, &RoomProxyModel::filterFavoriteChanged, this, &RoomProxyModel::invalidateFilter);
    connect(
        this, &RoomProxyModel::showResultsOnEmptyFilterNameChanged, this, &RoomProxyModel::invalidateFilter);
}

// Generates the setters. Equal values return early, so a binding that writes the same value again
// causes no new filter pass; the member is stored before the signal because the connected pass
// reads it.
#define ROOM_PROXY_SETTER(setter, type, member, signal)                                                      \
    void RoomProxyModel::setter(type value)                                                                  \
    {                                                                                                        \
        if (value == member) {                                                                               \
            return;                                                                                          \
        }                                                                                                    \
        member = value;                                                                                      \
        emit signal();                                                                                       \
    }

ROOM_PROXY_SETTER(setFilterRoomName, const QString&, _filterRoomName, filterRoomNameChanged)
ROOM_PROXY_SETTER(setFilterParentId, const QString&, _filterParentId, filterParentIdChanged)
ROOM_PROXY_SETTER(setSortType, SortType, _sortType, sortTypeChanged)
ROOM_PROXY_SETTER(setDepartmentFilter, DepartmentFilter, _departmentFilter, departmentFilterChanged)
ROOM_PROXY_SETTER(setFilterFavorite, bool, _filterFavorite, filterFavoriteChanged)
ROOM_PROXY_SETTER(
    setShowResultsOnEmptyFilterName, bool, _showResultsOnEmptyFilterName, showResultsOnEmptyFilterNameChanged)

#undef ROOM_PROXY_SETTER

void RoomProxyModel::setSourceModel(QAbstractItemModel* model)
{
    // Null passes, which lets a caller detach the source; another kind of model is logged and the
    // present source stays.
    if (model && !qobject_cast<RoomModel*>(model)) {
        FLOG_ERROR << "RoomProxyModel only accepts RoomModel as source" << flog::objField(this);
        return;
    }
    SortFilterProxyModelWithSize::setSourceModel(model);
}

bool RoomProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex index
        = sourceModel() ? sourceModel()->index(sourceRow, 0, sourceParent) : QModelIndex();
    if (!index.isValid() || !index.model()) {
        return false;
    }
    // With this option off, an empty search text gives an empty list instead of all rooms.
    if (_filterRoomName.isEmpty() && !_showResultsOnEmptyFilterName) {
        return false;
    }
    const auto* room = qobject_cast<const Room*>(index.data(Qt::DisplayRole).value<QObject*>());
    if (!room || room->isMeeting() || room->type() == RoomType::Unknown) {
        return false;
    }
    if (_filterFavorite && !room->favorite()) {
        return false;
    }
    // Departments need both the department option and at least one static room: with
    // ShowDepartmentsWithStaticRooms, a count of 0 hides the department and 1 shows it.
    if (room->isDepartment() && (_departmentFilter == ShowOnlyStaticRooms || room->staticRoomCount() <= 0)) {
        return false;
    }
    if (!_filterParentId.isEmpty()) {
        // A room without a linked parent counts as a child of the nil id, so that id as filter
        // selects the top level, while an empty filter skips this check.
        const QString parent = room->parentRoom() ? room->parentRoom()->id() : nilId();
        if (parent != _filterParentId) {
            return false;
        }
    }
    return _filterRoomName.isEmpty() || utils::matchesSearchString(room->name(), _filterRoomName);
}

bool RoomProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const auto* l = qobject_cast<const Room*>(left.data(Qt::DisplayRole).value<QObject*>());
    const auto* r = qobject_cast<const Room*>(right.data(Qt::DisplayRole).value<QObject*>());
    if (!l || !r) {
        return false;
    }
    // Equal sort indexes fall through to the name, and equal names to the id. Rooms with indexes 2
    // and 5 are ordered by index; two rooms with index 2 are ordered by name. The id keeps rooms
    // of the same name in a fixed order.
    if (_sortType == SortIndex && l->sortIndex() != r->sortIndex()) {
        return l->sortIndex() < r->sortIndex();
    }
    const int byName = QString::localeAwareCompare(l->name(), r->name());
    if (byName != 0) {
        return byName < 0;
    }
    return l->id().compare(r->id(), Qt::CaseSensitive) < 0;
}
