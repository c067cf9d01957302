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
    return parent.isValid() ? 0 : _rooms.size();
}

QVariant RoomModel::data(const QModelIndex& index, int) const
{
    if (!index.isValid()) {
        return {};
    }
    return QVariant::fromValue(_rooms.items().value(index.row(), nullptr));
}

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
            known->update(info);
            continue;
        }
        auto* room = new Room(info, this);
        if (_favoriteRoomManager) {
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

    for (Room* room : QList<Room*>(_unresolvedRooms.cbegin(), _unresolvedRooms.cend())) {
        Room* parent = _rooms.getItemById(room->parentId());
        if (!parent) {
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

    for (Room* room : created) {
        connect(room, &Room::nameChanged, this, &RoomModel::itemDataChanged);
        connect(room, &Room::parentIdChanged, this, &RoomModel::itemDataChanged);
        connect(room, &Room::parentRoomChanged, this, &RoomModel::itemDataChanged);
        connect(room, &Room::joinableChanged, this, &RoomModel::itemDataChanged);
        connect(room, &Room::sortIndexChanged, this, &RoomModel::itemDataChanged);
        connect(room, &Room::staticRoomCountChanged, this, &RoomModel::itemDataChanged);
        connect(room, &Room::favoriteChanged, this, &RoomModel::itemDataChanged);
        connect(room, &Room::parentIdChanged, this, &RoomModel::checkParentRoom);
        connect(room, &Room::parentIdChanged, this, &RoomModel::processParentIdChange);
        connect(room, &Room::parentRoomChanged, this, &RoomModel::checkParentRoom);
        connect(room, &Room::requestRoomFeatureChange, this, &RoomModel::requestRoomFeatureChange);
    }

    const int added = _rooms.addItems(created, [](Room* room) { return room->id(); });
    if (added != created.size()) {
        FLOG_ERROR << "addItems failed" << flog::objField(this) << flog::field("rooms", int(created.size()))
                   << flog::field("roomsAddedCount", added);
    }
    if (added > 0) {
        emit sizeChanged();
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
        disconnect(room, nullptr, this, nullptr);
        removed.append(room->id());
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
    removeRooms(_rooms.index().keys());
}

void RoomModel::checkParentRoom()
{
    auto* room = qobject_cast<Room*>(sender());
    if (room && room->hasUnresolvedParent()) {
        _unresolvedRooms.insert(room);
    }
}

void RoomModel::processParentIdChange(QString previousParentId, QString newParentId)
{
    const bool had = previousParentId != nilId();
    const bool has = newParentId != nilId();
    if (had != has) {
        changeChildRoomCount(has ? 1 : -1);
    }
}

void RoomModel::itemDataChanged()
{
    auto* room = qobject_cast<Room*>(sender());
    if (!room) {
        return;
    }
    const int row = _rooms.rowOf(room->id());
    if (row >= 0) {
        emit dataChanged(index(row, 0), index(row, 0), {});
    }
}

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
    if (found == _currentRoom) {
        return;
    }
    _currentRoom = found;
    emit currentRoomChanged();
}
