/*
 * Presents Room objects as rows. Records come in through updateRooms, ids go out through
 * removeRooms, and setCurrentRoomId names the current room by id. The current room is held twice,
 * as an id and as a pointer, and hasRoomStructure is worked out from a counter.
 */
#pragma once

#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include "roomstate/item_model_base.h"
#include "roomstate/model_item_list.h"
#include "roomstate/room.h"
#include "roomstate/room_info.h"

class FavoriteRoomManager;

// The rooms of the company, one Room per id, kept up to date from room records; links each room
// to its parent, counts what lies below each room and tracks the current room.
class RoomModel : public ItemModelBase {
    Q_OBJECT
    Q_PROPERTY(QString topLevelParentId READ topLevelParentId CONSTANT)
    Q_PROPERTY(bool hasRoomStructure READ hasRoomStructure NOTIFY hasRoomStructureChanged)
    Q_PROPERTY(Room* currentRoom READ currentRoom NOTIFY currentRoomChanged)

public:
    explicit RoomModel(QObject* parent = nullptr);
    ~RoomModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // RoomProxyModel compares this same nil id for a room without a parent, so using it as
    // filterParentId lists the top level.
    QString topLevelParentId() const { return nilId(); }
    // Derived from the counter, so a change between 0 and 1 has to be followed by
    // hasRoomStructureChanged.
    bool hasRoomStructure() const { return _childRoomCount > 0; }
    Room* currentRoom() const { return _currentRoom; }
    QString currentRoomId() const { return _currentRoomId; }
    // Hands out the live list, not a snapshot; copy it before changing the model inside a loop.
    const QList<Room*>& rooms() const { return _rooms.items(); }

    // Not owned; used for the rooms created afterwards.
    void setFavoriteRoomManager(FavoriteRoomManager* manager);

    Q_INVOKABLE Room* getRoom(QString roomId);

signals:
    void hasRoomStructureChanged();
    void currentRoomIdChanged();
    void currentRoomChanged();
    void requestRoomFeatureChange(QString roomId, RoomFeature setting, bool newValue);
    void roomsRemoved(QStringList roomIds);
    void roomsAdded(QList<Room*> rooms);

public slots:
    void clear();
    void setCurrentRoomId(QString roomId);
    void updateRooms(QList<RoomInfo> roomInfos);
    void removeRooms(QStringList roomIds);

private slots:
    void itemDataChanged();
    void checkParentRoom();
    void processParentIdChange(QString previousParentId, QString newParentId);
    void updateCurrentRoom();

private:
    void changeChildRoomCount(int delta);
    void roomDataChanged(Room* room);
    void checkParentRoom(Room* room);

    int _childRoomCount = 0;
    QSet<Room*> _unresolvedRooms;
    // Turns null by itself when the manager is destroyed.
    QPointer<FavoriteRoomManager> _favoriteRoomManager;
    QString _currentRoomId;
    // A plain pointer that does not clear itself; it must be reset before its room is deleted.
    Room* _currentRoom = nullptr;
    ModelItemList<Room*> _rooms;
};
