/*
 * Keeps the list of Room objects behind an item model and feeds it from RoomInfo records.
 * updateRooms() refreshes known rooms, creates new ones, links children to parents and then
 * inserts the new rows in one go; removeRooms() undoes this. Rooms whose parent is not known yet
 * wait in _unresolvedRooms and are tried again on every updateRooms(). Signals of the rooms keep
 * the rows, the number of child rooms and the waiting set up to date, and the current room is
 * looked up again whenever its id or the list changes.
 */
#include "roomstate/room_model.h"

#include "core/flog.h"
#include "directory/favorite_room_manager.h"
#include "roomstate/log_fields.h"

RoomModel::RoomModel(QObject* parent)
    : ItemModelBase(QStringLiteral("room"), parent)
    , _rooms(this)
{
    connect(this, &RoomModel::currentRoomIdChanged, this, &RoomModel::updateCurrentRoom);
}

RoomModel::~RoomModel()
{
    // Rooms are children; unlink them first so that none reaches back into a half-destroyed model.
    for (Room* room : _rooms.items()) {
        disconnect(room, nullptr, this, nullptr);
    }
}

int RoomModel::rowCount(const QModelIndex& parent) const
{
    return _rooms.rowCount(parent);
}

QVariant RoomModel::data(const QModelIndex& index, int) const
{
    return _rooms.itemData(index);
}

// To be set before the first updateRooms(): a room gets its favorite state and the connection that
// writes it back when it is created.
void RoomModel::setFavoriteRoomManager(FavoriteRoomManager* manager)
{
    if (manager != _favoriteRoomManager) {
        _favoriteRoomManager = manager;
    }
}

Room* RoomModel::getRoom(QString roomId)
{
    return _rooms.getItemById(roomId);
}

// Counts the rooms whose parent is not the nil id. The signal is sent just when the answer of
// hasRoomStructure() flips, not on every change of the count.
void RoomModel::changeChildRoomCount(int delta)
{
    const bool had = hasRoomStructure();
    _childRoomCount += delta;
    if (had != hasRoomStructure()) {
        emit hasRoomStructureChanged();
    }
}

void RoomModel::updateRooms(QList<RoomInfo> roomInfos)
{
    QList<Room*> created;
    for (const RoomInfo& info : roomInfos) {
        if (info.id.isEmpty()) {
            FLOG_ERROR << "RoomInfo id is empty" << flog::objField(this) << printedField("info", info);
            continue;
        }
        if (Room* known = _rooms.getItemById(info.id)) {
            // If this changes the parent id, the connections made at creation put the room into
            // _unresolvedRooms, and the pass below links it to its new parent.
            known->update(info);
            continue;
        }
        auto* room = new Room(info, this);
        if (_favoriteRoomManager) {
            // Set before the connection is made, so loading the stored state does not write it
            // straight back to the manager.
            room->setFavorite(_favoriteRoomManager->isFavorite(room->id()));
            connect(room, &Room::favoriteChanged, this, [this, room] {
                if (_favoriteRoomManager) {
                    _favoriteRoomManager->setFavorite(room->id(), room->favorite());
                }
            });
        }
        created.append(room);
        if (room->hasUnresolvedParent()) {
            _unresolvedRooms.insert(room);
        }
        if (room->parentId() != nilId()) {
            changeChildRoomCount(1);
        }
    }

    // Works on a copy, because the loop removes entries from the set and setParentRoom() can lead
    // to new ones through checkParentRoom().
    for (Room* room : QList<Room*>(_unresolvedRooms.cbegin(), _unresolvedRooms.cend())) {
        Room* parent = _rooms.getItemById(room->parentId());
        if (!parent) {
            // New rooms are not in _rooms yet, so a parent from the same batch is found only here:
            // with child C and parent P both new, C gets P whichever comes first in the list.
            for (Room* fresh : created) {
                if (fresh->id() == room->parentId()) {
                    parent = fresh;
                    break;
                }
            }
        }
        room->setParentRoom(parent);
        if (!room->hasUnresolvedParent()) {
            _unresolvedRooms.remove(room);
        }
    }

    // Connected after the linking pass, so the parent links set there do not report row changes
    // for rooms that have no row yet.
    for (Room* room : created) {
        // The handlers get the room from the connection: QObject::sender() walks every connection
        // to the model, which grows with the company's rooms.
        const auto rowChanged = [this, room] { roomDataChanged(room); };
        connect(room, &Room::nameChanged, this, rowChanged);
        connect(room, &Room::parentIdChanged, this, rowChanged);
        connect(room, &Room::parentRoomChanged, this, rowChanged);
        connect(room, &Room::joinableChanged, this, rowChanged);
        connect(room, &Room::sortIndexChanged, this, rowChanged);
        connect(room, &Room::staticRoomCountChanged, this, rowChanged);
        connect(room, &Room::favoriteChanged, this, rowChanged);
        connect(room, &Room::parentIdChanged, this, [this, room] { checkParentRoom(room); });
        connect(room, &Room::parentIdChanged, this, &RoomModel::processParentIdChange);
        connect(room, &Room::parentRoomChanged, this, [this, room] { checkParentRoom(room); });
        connect(room, &Room::requestRoomFeatureChange, this, &RoomModel::requestRoomFeatureChange);
    }

    const int added = _rooms.addItems(created, [](Room* room) { return room->id(); });
    if (added != created.size()) {
        FLOG_ERROR << "addItems failed" << flog::objField(this) << flog::field("rooms", int(created.size()))
                   << flog::field("roomsAddedCount", added);
    }
    if (added > 0) {
        emit sizeChanged();
        // A current room id may be set before its room arrives; this resolves it, and receivers of
        // roomsAdded already see the new current room.
        updateCurrentRoom();
        emit roomsAdded(created);
    }
}

void RoomModel::removeRooms(QStringList roomIds)
{
    const QList<Room*> taken = _rooms.takeItems(roomIds);
    QStringList removed;
    for (Room* room : taken) {
        if (room->parentId() != nilId()) {
            changeChildRoomCount(-1);
        }
        _unresolvedRooms.remove(room);
        // The count has been reduced already, so a later parent change of this room must not reach
        // processParentIdChange() and alter it again.
        disconnect(room, nullptr, this, nullptr);
        removed.append(room->id());
        // Deletion waits for the event loop, so receivers of the signals below can still use a
        // current room that was just removed, until updateCurrentRoom() replaces it.
        room->deleteLater();
    }
    if (!taken.isEmpty()) {
        emit sizeChanged();
        emit roomsRemoved(removed);
        updateCurrentRoom();
    }
}

void RoomModel::clear()
{
    // keys() returns a separate list, so removing the rooms does not disturb what is being walked.
    removeRooms(_rooms.index().keys());
}

void RoomModel::checkParentRoom()
{
    checkParentRoom(qobject_cast<Room*>(sender()));
}

// Just remembers the room; the link is made by the next pass over the set in updateRooms(). Adding
// a room twice has no effect.
void RoomModel::checkParentRoom(Room* room)
{
    if (room && room->hasUnresolvedParent()) {
        _unresolvedRooms.insert(room);
    }
}

void RoomModel::processParentIdChange(QString previousParentId, QString newParentId)
{
    // Only a move to or from the top level counts: nil to P adds 1, P to nil subtracts 1, and P to
    // Q leaves the count as it is.
    const bool had = previousParentId != nilId();
    const bool has = newParentId != nilId();
    if (had != has) {
        changeChildRoomCount(has ? 1 : -1);
    }
}

void RoomModel::itemDataChanged()
{
    roomDataChanged(qobject_cast<Room*>(sender()));
}

void RoomModel::roomDataChanged(Room* room)
{
    if (!room) {
        return;
    }
    _rooms.notifyItemChanged(room->id());
}

// The id may name a room that is not in the list; the current room is then null until
// updateRooms() adds it.
void RoomModel::setCurrentRoomId(QString roomId)
{
    if (roomId == _currentRoomId) {
        return;
    }
    _currentRoomId = roomId;
    emit currentRoomIdChanged();
}

void RoomModel::updateCurrentRoom()
{
    Room* found = _rooms.getItemById(_currentRoomId);
    // Compares objects, not ids, so a room that was removed and created again under the same id is
    // announced as a change.
    if (found == _currentRoom) {
        return;
    }
    _currentRoom = found;
    emit currentRoomChanged();
}
