/*
 * Maintains the list of PlatformUser objects from batches of changed records and removed ids, and
 * filters and sorts it for display. updateUsers hands known people their new record and creates
 * objects for the rest; their change signals return through itemDataChanged as row changes, which
 * lets the proxy look at the row again. The self user is found by id among the same objects, so it
 * is looked up again after people are added and when the id changes.
 */
#include "directory/platform_user_model.h"

#include "base/utils_base.h"
#include "core/flog.h"

PlatformUserModel::PlatformUserModel(RoomModel* roomModel, QObject* parent)
    : ItemModelBase(QStringLiteral("user"), parent)
    , _users(this)
    , _roomModel(roomModel)
{
    // This is the first receiver of the signal, so selfUser() has already been looked up again
    // when outside receivers learn of the new id.
    connect(this, &PlatformUserModel::selfUserIdChanged, this, &PlatformUserModel::updateSelfUser);
}

PlatformUserModel::~PlatformUserModel() = default;

int PlatformUserModel::rowCount(const QModelIndex& parent) const
{
    return _users.rowCount(parent);
}

QVariant PlatformUserModel::data(const QModelIndex& index, int /*role*/) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model()) {
        return {};
    }
    // A row past the end gives a null PlatformUser* instead of reading outside the list.
    return QVariant::fromValue(_users.items().value(index.row(), nullptr));
}

void PlatformUserModel::updateUsers(QList<PlatformUserInfo> userInfo)
{
    QList<PlatformUser*> created;
    for (const PlatformUserInfo& info : userInfo) {
        // The PlatformUser constructor throws on an empty id, so skipping such a record here lets
        // the rest of the batch through.
        if (info.id.isEmpty()) {
            FLOG_ERROR << "PlatformUserInfo id is empty" << flog::objField(this) << flog::field("info", info);
            continue;
        }
        if (PlatformUser* known = _users.getItemById(info.id)) {
            known->setUserInfo(info);
            continue;
        }
        auto* user = new PlatformUser(_roomModel, info, this);
        for (auto signal :
            { &PlatformUser::nameChanged, &PlatformUser::roomsChanged, &PlatformUser::initialsChanged,
                &PlatformUser::cityChanged, &PlatformUser::emailChanged, &PlatformUser::isGuestChanged }) {
            connect(user, signal, this, &PlatformUserModel::itemDataChanged);
        }
        created.append(user);
    }
    // A batch of known people ends here: the number of rows is unchanged, and their changes have
    // already gone out through itemDataChanged.
    if (created.isEmpty()) {
        return;
    }
    const int added = _users.addItems(created, [](PlatformUser* user) { return user->id(); });
    if (added != created.size()) {
        FLOG_ERROR << "addItems failed" << flog::objField(this) << flog::field("users", created.size())
                   << flog::field("added", added);
    }
    emit sizeChanged();
    emit usersAdded(created);
    // The self user's id may be set before that person is known. With id u7 set early the lookup
    // finds nothing; once a batch adds u7, this call finds the object.
    updateSelfUser();
}

void PlatformUserModel::removeUsers(QStringList userIds)
{
    const QList<PlatformUser*> taken = _users.takeItems(userIds);
    if (taken.isEmpty()) {
        return;
    }
    for (PlatformUser* user : taken) {
        // Deletion is deferred, so the objects are still valid while receivers handle the two
        // signals below. The latter carries the ids as requested, not those of the objects taken.
        user->deleteLater();
    }
    emit sizeChanged();
    emit usersRemoved(userIds);
}

void PlatformUserModel::clear()
{
    // keys() returns a copy, so the index can shrink while the ids are being removed.
    removeUsers(_users.index().keys());
}

void PlatformUserModel::setSelfUserId(QString id)
{
    if (id == _selfUserId) {
        return;
    }
    _selfUserId = id;
    emit selfUserIdChanged(id);
}

void PlatformUserModel::updateSelfUser()
{
    // No self user counts as an empty id, so clearing the id when there is none ends here without
    // a signal.
    const QString current = _selfUser ? _selfUser->id() : QString();
    if (current == _selfUserId) {
        return;
    }
    if (_selfUser) {
        disconnect(_selfUser, &QObject::destroyed, this, &PlatformUserModel::selfUserDestroyed);
    }
    _selfUser = _users.getItemById(_selfUserId);
    if (_selfUser) {
        connect(_selfUser, &QObject::destroyed, this, &PlatformUserModel::selfUserDestroyed);
    }
    emit selfUserChanged();
}

// Removing the self user ends up here: removeUsers only schedules the deletion, and the destroyed
// signal then clears the pointer. Only addresses are compared, as the PlatformUser part is already
// gone.
void PlatformUserModel::selfUserDestroyed()
{
    if (_selfUser && sender() == _selfUser) {
        _selfUser = nullptr;
        emit selfUserChanged();
    }
}

void PlatformUserModel::itemDataChanged()
{
    auto* user = qobject_cast<PlatformUser*>(sender());
    // A removed person can still emit until deleted; the check drops such a signal and ensures
    // that indexOf below finds a row.
    if (!user || _users.getItemById(user->id()) != user) {
        return;
    }
    emitRowChanged(int(_users.items().indexOf(user)));
}

// --- PlatformUserProxyModel ---

namespace platformUserOrder {
bool lessThan(const PlatformUser* left, const PlatformUser* right)
{
    // A missing person sorts before a present one, and two missing ones are equal, which keeps the
    // order consistent for sorting.
    if (!left || !right) {
        return left == nullptr && right != nullptr;
    }
    if (const int byName = QString::localeAwareCompare(left->name(), right->name())) {
        return byName < 0;
    }
    if (const int byCity = QString::localeAwareCompare(left->city(), right->city())) {
        return byCity < 0;
    }
    // Ids are unique per row, so two people with the same name and city still get a fixed order.
    return QString::compare(left->id(), right->id(), Qt::CaseSensitive) < 0;
}
} // namespace platformUserOrder

namespace {
PlatformUser* userAt(const QModelIndex& index)
{
    return index.data(Qt::DisplayRole).value<PlatformUser*>();
}
} // namespace

PlatformUserProxyModel::PlatformUserProxyModel(QObject* parent)
    : SortFilterProxyModelWithSize(parent)
{
    connect(
        this, &PlatformUserProxyModel::filterStringChanged, this, &PlatformUserProxyModel::invalidateFilter);
    connect(
        this, &PlatformUserProxyModel::filterRoomIdChanged, this, &PlatformUserProxyModel::invalidateFilter);
    connect(this, &PlatformUserProxyModel::filterSubroomIdChanged, this,
        &PlatformUserProxyModel::invalidateFilter);
}

void PlatformUserProxyModel::setFilterString(const QString& value)
{
    if (value != _filterString) {
        _filterString = value;
        emit filterStringChanged(value);
    }
}

void PlatformUserProxyModel::setFilterRoomId(const QString& value)
{
    if (value != _filterRoomId) {
        _filterRoomId = value;
        emit filterRoomIdChanged(value);
    }
}

void PlatformUserProxyModel::setFilterSubroomId(const QString& value)
{
    if (value != _filterSubroomId) {
        _filterSubroomId = value;
        emit filterSubroomIdChanged(value);
    }
}

void PlatformUserProxyModel::setSourceModel(QAbstractItemModel* model)
{
    if (model && !qobject_cast<PlatformUserModel*>(model)) {
        FLOG_ERROR << "PlatformUserProxyModel only accepts PlatformUserModel as source"
                   << flog::objField(this);
        return;
    }
    QSortFilterProxyModel::setSourceModel(model);
}

bool PlatformUserProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (!sourceModel()) {
        return false;
    }
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    if (index.row() < 0 || index.column() < 0 || !index.model()) {
        return false;
    }
    const PlatformUser* user = userAt(index);
    if (!user) {
        return false;
    }
    // Both filters must match the same presence. Someone in room A, subroom 1 and room B, subroom
    // 2 is not found with room A and subroom 2.
    if (!_filterRoomId.isEmpty() || !_filterSubroomId.isEmpty()) {
        bool inRoom = false;
        for (const PlatformUserRoom* room : user->rooms()) {
            if (room && (_filterRoomId.isEmpty() || _filterRoomId == room->roomId())
                && (_filterSubroomId.isEmpty() || _filterSubroomId == room->subroomId())) {
                inRoom = true;
                break;
            }
        }
        if (!inRoom) {
            return false;
        }
    }
    if (_filterString.isEmpty()) {
        return true;
    }
    // Name and city form one text, such as "Ann Lee Bonn", so the search covers both.
    return utils::matchesSearchString(user->name() + QLatin1Char(' ') + user->city(), _filterString);
}

bool PlatformUserProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    return platformUserOrder::lessThan(userAt(left), userAt(right));
}
