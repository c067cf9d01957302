/*
 * Keeps a flat list of user-and-room pairs in step with the user model, and filters and sorts that
 * list for views. Signals from the user model and from each user lead to followUserRooms or
 * removeUsers, which compare the user's present rooms with the room ids remembered per user and
 * add or take rows. The resulting row signals drive the per-room counts, so no code that changes
 * rows updates a count itself. The proxy reads items straight from the flat model, turns every
 * change of a criterion into a new filter pass, and caches each user's search text between passes.
 */
#include "directory/flat_platform_user_model.h"

#include "base/utils_base.h"
#include "core/flog.h"
#include "directory/platform_user_model.h"
#include "roomstate/room.h"

namespace {

// The row's key is the user id followed directly by the room id, so user "u1" in room "a" has the
// key "u1a". Without a room it is the user id alone. pruneUserRooms and removeUsers build the same
// key by hand, so a change of format has to be made there too.
QString itemIdOf(const PlatformUser* user, const PlatformUserRoom* room)
{
    return user->id() + (room ? room->roomId() : QString());
}

QString itemIdOf(PlatformUserWithRoom* item)
{
    return itemIdOf(item->user(), item->userRoom());
}

} // namespace

FlatPlatformUserModel::FlatPlatformUserModel(PlatformUserModel* userModel, QObject* parent)
    : ItemModelBase(QStringLiteral("userWithRoom"), parent)
    , _items(this)
{
    connect(userModel, &PlatformUserModel::usersAdded, this, &FlatPlatformUserModel::addUsers);
    connect(userModel, &PlatformUserModel::usersRemoved, this, &FlatPlatformUserModel::removeUsers);
    // The rooms' counts follow the rows: counted in as they arrive, out before they go.
    connect(this, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex&, int first, int last) { countRows(first, last, 1); });
    // The count has to go down while the rows are still in the list, because countRows reads each
    // row's room from there.
    connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex&, int first, int last) { countRows(first, last, -1); });
    connect(this, &QAbstractItemModel::modelReset, this, &FlatPlatformUserModel::recountRooms);
}

FlatPlatformUserModel::~FlatPlatformUserModel() = default;

int FlatPlatformUserModel::rowCount(const QModelIndex& parent) const
{
    return _items.rowCount(parent);
}

// The role is ignored: every role yields the item pointer, and a row past the end yields a null
// one.
QVariant FlatPlatformUserModel::data(const QModelIndex& index, int /*role*/) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model()) {
        return {};
    }
    return QVariant::fromValue(_items.items().value(index.row(), nullptr));
}

void FlatPlatformUserModel::addUsers(QList<PlatformUser*> users)
{
    for (PlatformUser* user : users) {
        // One connection per user, not per row, so a user who has no room yet gets rows as soon as
        // roomsChanged fires. The lambda finds the user through sender(), so it works only when
        // run by that signal.
        connect(user, &PlatformUser::roomsChanged, this, [this] {
            if (auto* sender = qobject_cast<PlatformUser*>(this->sender())) {
                followUserRooms(sender);
            }
        });
        followUserRooms(user);
    }
}

// Brings the user's rows in line with user->rooms(). sizeChanged reports the net result only: a
// user who moves from room "a" to room "b" gains one row and loses one, the size stays the same
// and nothing is emitted.
void FlatPlatformUserModel::followUserRooms(PlatformUser* user)
{
    const int before = _items.size();
    addUserRooms(user);
    pruneUserRooms(user);
    if (_items.size() != before) {
        emit sizeChanged();
    }
}

bool FlatPlatformUserModel::addUserRooms(PlatformUser* user)
{
    QList<PlatformUserWithRoom*> created;
    const QMap<QString, PlatformUserRoom*>& rooms = user->rooms();
    for (PlatformUserRoom* room : rooms) {
        // Rooms already listed are skipped, which makes repeated calls harmless: with "a" listed
        // and rooms "a" and "b" present, only the item for "b" is created.
        if (_items.contains(itemIdOf(user, room))) {
            continue;
        }
        auto* item = new PlatformUserWithRoom(user, room, this);
        connect(
            item, &PlatformUserWithRoom::subroomIdChanged, this, &FlatPlatformUserModel::onItemDataChanged);
        created.append(item);
        // Remembered by id so that pruneUserRooms and removeUsers can rebuild the row keys after
        // the user's own room map has changed.
        _userRoomIds[user->id()].append(room ? room->roomId() : QString());
    }
    if (created.isEmpty()) {
        return false;
    }
    const int added = _items.addItems(created, [](PlatformUserWithRoom* item) { return itemIdOf(item); });
    if (added != created.size()) {
        FLOG_ERROR << "addItems failed" << flog::objField(this) << flog::field("users", created.size())
                   << flog::field("added", added);
    }
    return true;
}

bool FlatPlatformUserModel::pruneUserRooms(PlatformUser* user)
{
    QStringList& roomIds = _userRoomIds[user->id()];
    // Stale keys are gathered first, because the loop further down shortens roomIds, which must
    // not happen while it is being iterated.
    QStringList stale;
    for (const QString& roomId : roomIds) {
        if (!user->rooms().contains(roomId)) {
            stale.append(user->id() + roomId);
        }
    }
    const QList<PlatformUserWithRoom*> removed = _items.takeItems(stale);
    for (PlatformUserWithRoom* item : removed) {
        // Cut off first, since the item lives on until the event loop deletes it and could still
        // emit. The delayed deletion keeps the pointer valid for code still running with it.
        disconnect(item, nullptr, this, nullptr);
        roomIds.removeOne(item->userRoom() ? item->userRoom()->roomId() : QString());
        item->deleteLater();
    }
    return !stale.isEmpty();
}

void FlatPlatformUserModel::removeUsers(QStringList userIds)
{
    QStringList itemIds;
    for (const QString& userId : userIds) {
        // take() also forgets the user's room ids, so a user added again later starts with an
        // empty record. An unknown user id gives an empty list and adds no keys.
        for (const QString& roomId : _userRoomIds.take(userId)) {
            itemIds.append(userId + roomId);
        }
    }
    const QList<PlatformUserWithRoom*> removed = _items.takeItems(itemIds);
    for (PlatformUserWithRoom* item : removed) {
        disconnect(item, nullptr, this, nullptr);
        if (item->user()) {
            // Ends the roomsChanged connection made in addUsers; otherwise a later room change
            // would bring rows back for a removed user. For a user with several rows the repeats
            // find nothing left to disconnect.
            disconnect(item->user(), nullptr, this, nullptr);
        }
        item->deleteLater();
    }
    if (!itemIds.isEmpty()) {
        emit sizeChanged();
    }
}

void FlatPlatformUserModel::onItemDataChanged()
{
    auto* item = qobject_cast<PlatformUserWithRoom*>(sender());
    // Only the item now listed under its key may report a change; one that has been taken out or
    // replaced has no row to refresh.
    if (!item || _items.getItemById(itemIdOf(item)) != item) {
        return;
    }
    emitRowChanged(int(_items.items().indexOf(item)));
}

// Adds step to the room count of each row from first to last, both inclusive and clipped to the
// list. Rows lacking a user or a room are not counted. The revision goes up once per call, however
// many rows were counted.
void FlatPlatformUserModel::countRows(int first, int last, int step)
{
    const QList<PlatformUserWithRoom*>& rows = _items.items();
    bool changed = false;
    for (int row = qMax(0, first); row <= last && row < rows.size(); ++row) {
        const PlatformUserWithRoom* item = rows.at(row);
        if (!item || !item->user() || !item->userRoom()) {
            continue;
        }
        const QString roomId = item->userRoom()->roomId();
        const int count = _roomUserCounts.value(roomId) + step;
        // Rooms that reach zero leave the hash: a count of 1 with step -1 gives 0 and the entry
        // goes, after which a lookup yields the default 0.
        if (count > 0) {
            _roomUserCounts.insert(roomId, count);
        } else {
            _roomUserCounts.remove(roomId);
        }
        changed = true;
    }
    if (changed) {
        ++_roomUserCountsRevision;
        emit roomUserCountsChanged();
    }
}

void FlatPlatformUserModel::recountRooms()
{
    // A reset does not announce single rows, so the old counts cannot be adjusted and are built
    // again from nothing.
    _roomUserCounts.clear();
    countRows(0, int(_items.items().size()) - 1, 1);
}

// --- FlatPlatformUserProxyModel ---

FlatPlatformUserProxyModel::FlatPlatformUserProxyModel(QObject* parent)
    : SortFilterProxyModelWithSize(parent)
{
    // Each criterion refilters through its own change signal, and the setters emit only for a
    // value that differs, so setting the same value again costs no filter pass.
    connect(this, &FlatPlatformUserProxyModel::filterRoomIdChanged, this,
        &FlatPlatformUserProxyModel::invalidateFilter);
    connect(this, &FlatPlatformUserProxyModel::filterSubroomIdChanged, this,
        &FlatPlatformUserProxyModel::invalidateFilter);
    connect(this, &FlatPlatformUserProxyModel::filterStringChanged, this,
        &FlatPlatformUserProxyModel::invalidateFilter);
    connect(this, &FlatPlatformUserProxyModel::excludedUserIdsChanged, this,
        &FlatPlatformUserProxyModel::invalidateFilter);
    connect(this, &FlatPlatformUserProxyModel::showResultsOnEmptyFilterStringChanged, this,
        &FlatPlatformUserProxyModel::invalidateFilter);
}

void FlatPlatformUserProxyModel::setFilterRoomId(const QString& value)
{
    if (value != _filterRoomId) {
        _filterRoomId = value;
        emit filterRoomIdChanged(value);
    }
}

void FlatPlatformUserProxyModel::setFilterSubroomId(const QString& value)
{
    if (value != _filterSubroomId) {
        _filterSubroomId = value;
        emit filterSubroomIdChanged(value);
    }
}

void FlatPlatformUserProxyModel::setFilterString(const QString& value)
{
    if (value != _filterString) {
        _filterString = value;
        // Both word lists must be ready before filterStringChanged is emitted, because that signal
        // starts the filter pass that reads them.
        _filterWords = utils::searchWords(value);
        _foldedFilterWords.clear();
        for (const QString& word : std::as_const(_filterWords)) {
            const QString folded = utils::searchFolded(word);
            if (folded.isNull()) {
                // All words are folded or none: if the second of three fails, the first is dropped
                // too. matchesFilterWords takes an empty folded list beside a filled word list as
                // the sign to compare unfolded.
                _foldedFilterWords.clear();
                break;
            }
            _foldedFilterWords.append(folded);
        }
        emit filterStringChanged(value);
    }
}

void FlatPlatformUserProxyModel::setExcludedUserIds(const QStringList& value)
{
    if (value != _excludedUserIds) {
        _excludedUserIds = value;
        emit excludedUserIdsChanged(value);
    }
}

void FlatPlatformUserProxyModel::setShowResultsOnEmptyFilterString(bool value)
{
    if (value != _showResultsOnEmptyFilterString) {
        _showResultsOnEmptyFilterString = value;
        emit showResultsOnEmptyFilterStringChanged();
    }
}

void FlatPlatformUserProxyModel::setSourceModel(QAbstractItemModel* model)
{
    // A refused model leaves the current source, its connections and the cache as they were. Null
    // passes and detaches the proxy.
    if (model && !qobject_cast<FlatPlatformUserModel*>(model)) {
        FLOG_ERROR << "FlatPlatformUserProxyModel only accepts FlatPlatformUserModel as source"
                   << flog::objField(this);
        return;
    }
    for (const QMetaObject::Connection& connection : std::as_const(_sourceConnections)) {
        disconnect(connection);
    }
    _sourceConnections.clear();
    _searchTexts.clear();
    QSortFilterProxyModel::setSourceModel(model);
    if (model) {
        // Removed rows may take their users along; forget them rather than grow without bound.
        const auto forget = [this] { _searchTexts.clear(); };
        _sourceConnections.append(connect(model, &QAbstractItemModel::rowsRemoved, this, forget));
        _sourceConnections.append(connect(model, &QAbstractItemModel::modelReset, this, forget));
    }
}

namespace {

// The same characters for as long as `held` lives: an allocated string cannot change while it is
// shared, and literal data never does.
bool sameData(const QString& held, const QString& current)
{
    return held.constData() == current.constData() && held.size() == current.size();
}

} // namespace

bool FlatPlatformUserProxyModel::matchesFilterWords(const PlatformUser* user) const
{
    // The user pointer serves as the cache key, and a first lookup creates an empty entry. Its
    // null text marks it as not yet built; once built, the text holds at least the separating
    // space and is no longer null.
    SearchText& entry = _searchTexts[user];
    const QString& name = user->name();
    const QString& city = user->city();
    if (entry.text.isNull() || !sameData(entry.name, name) || !sameData(entry.city, city)) {
        entry.name = name;
        entry.city = city;
        // Joined so that words may match across both fields: "Ann Lee" and "Oslo" become "Ann Lee
        // Oslo".
        entry.text = name + QLatin1Char(' ') + city;
        entry.folded = utils::searchFolded(entry.text);
    }
    // The folded comparison needs both sides folded. If either the user's text or the filter words
    // could not be, the plain text and words are used. A filter string that yields no words does
    // not count as a failed fold.
    if (entry.folded.isNull() || (_foldedFilterWords.isEmpty() && !_filterWords.isEmpty())) {
        return utils::matchesSearchWords(entry.text, _filterWords);
    }
    return utils::matchesFoldedSearchWords(entry.text, entry.folded, _foldedFilterWords);
}

const PlatformUserWithRoom* FlatPlatformUserProxyModel::itemAt(const QModelIndex& sourceIndex) const
{
    // setSourceModel admits no other source model.
    const auto* source = static_cast<const FlatPlatformUserModel*>(sourceModel());
    if (!source || sourceIndex.model() != source || sourceIndex.row() < 0 || sourceIndex.column() < 0) {
        return nullptr;
    }
    return source->items().value(sourceIndex.row(), nullptr);
}

// A row must pass every criterion that is set; an empty room, subroom or exclusion criterion lets
// all rows through. The text match comes last, so rows ruled out by the simpler checks never build
// a search text.
bool FlatPlatformUserProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (sourceRow < 0 || !sourceModel()) {
        return false;
    }
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    if (index.row() < 0 || index.column() < 0 || !index.model()) {
        return false;
    }
    // With this option off, an empty search shows nothing at all, even if a room filter is set.
    if (!_showResultsOnEmptyFilterString && _filterString.isEmpty()) {
        return false;
    }
    const PlatformUserWithRoom* item = itemAt(index);
    if (!item || !item->user() || !item->userRoom()) {
        return false;
    }
    const PlatformUser* user = item->user();
    const PlatformUserRoom* room = item->userRoom();
    if (!_filterRoomId.isEmpty() && _filterRoomId != room->roomId()) {
        return false;
    }
    if (!_filterSubroomId.isEmpty() && _filterSubroomId != room->subroomId()) {
        return false;
    }
    if (!_excludedUserIds.isEmpty() && _excludedUserIds.contains(user->id(), Qt::CaseSensitive)) {
        return false;
    }
    if (_filterString.isEmpty()) {
        return true;
    }
    return matchesFilterWords(user);
}

// Orders by name, then city, then user id, then room name. The id keeps namesakes apart: two
// people called "Ann Lee" in "Oslo" with ids "u1" and "u2" do not have their rows mixed. The room
// name decides only between rows whose ids compare equal, such as one user's several rooms.
bool FlatPlatformUserProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const PlatformUserWithRoom* a = itemAt(left);
    const PlatformUserWithRoom* b = itemAt(right);
    if (!a || !b || !a->user() || !b->user()) {
        // A null item sorts before a present one, and two null items count as equal.
        return a == nullptr && b != nullptr;
    }
    if (const int byName = QString::localeAwareCompare(a->user()->name(), b->user()->name())) {
        return byName < 0;
    }
    if (const int byCity = QString::localeAwareCompare(a->user()->city(), b->user()->city())) {
        return byCity < 0;
    }
    if (const int byId = QString::localeAwareCompare(a->user()->id(), b->user()->id())) {
        return byId < 0;
    }
    auto roomName = [](const PlatformUserWithRoom* item) {
        return item->userRoom() && item->userRoom()->room() ? item->userRoom()->room()->name() : QString();
    };
    return QString::compare(roomName(a), roomName(b), Qt::CaseSensitive) < 0;
}
