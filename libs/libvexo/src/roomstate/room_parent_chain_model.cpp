/*
 * Builds the list of rooms from the topmost ancestor down to the chosen room. setRoom emits
 * roomChanged, which runs updateRoomPath; that walks the parent links and resets the model if the
 * chain differs. The members of the chain are watched, so a new parent or a destroyed room starts
 * another rebuild.
 */
#include "roomstate/room_parent_chain_model.h"

#include "roomstate/room.h"

RoomParentChainModel::RoomParentChainModel(QObject* parent)
    : ItemModelBase(QStringLiteral("room"), parent)
{
    connect(this, &RoomParentChainModel::roomChanged, this, &RoomParentChainModel::updateRoomPath);
}

int RoomParentChainModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_roomPath.size());
}

QVariant RoomParentChainModel::data(const QModelIndex& index, int) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= _roomPath.size()) {
        return {};
    }
    return QVariant::fromValue(_roomPath.at(index.row()));
}

void RoomParentChainModel::setRoom(Room* room)
{
    if (room == _room) {
        return;
    }
    _room = room;
    emit roomChanged();
}

void RoomParentChainModel::updateRoomPath()
{
    QList<Room*> path;
    if (_room) {
        Room* ancestor = _room->parentRoom();
        // Starts at 1 to leave a place for the room itself: at most 49 ancestors plus the room
        // make 50 rows.
        for (int depth = 1; ancestor && depth < maxDepth; ++depth) {
            path.prepend(ancestor);
            ancestor = ancestor->parentRoom();
        }
        path.append(_room);
    }
    if (path == _roomPath) {
        return;
    }
    beginResetModel();
    for (Room* old : std::as_const(_roomPath)) {
        disconnect(old, nullptr, this, nullptr);
    }
    _roomPath = path;
    for (Room* member : std::as_const(_roomPath)) {
        connect(member, &QObject::destroyed, this, [this](QObject* object) {
            // A destroyed room reads null here already; the chain is rebuilt from what is left.
            if (!_room || object == _room.data()) {
                _room = nullptr;
            }
            updateRoomPath();
        });
        // Queued, so the rebuild runs after the emitter has finished; repeated calls end at the
        // comparison with the held path.
        connect(member, &Room::parentRoomChanged, this, &RoomParentChainModel::updateRoomPath,
            Qt::QueuedConnection);
    }
    endResetModel();
    emit roomPathChanged();
    emit sizeChanged();
}
