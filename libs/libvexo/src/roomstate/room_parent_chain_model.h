#pragma once

#include <QList>
#include <QPointer>

#include "roomstate/item_model_base.h"

class Room;

// The chain of rooms from the top of the room tree down to one room (the breadcrumb of the room
// directory). At most 50 rows, so a parent loop cannot make it endless.
class RoomParentChainModel : public ItemModelBase {
    Q_OBJECT
    Q_PROPERTY(Room* room READ room WRITE setRoom NOTIFY roomChanged)

public:
    static constexpr int maxDepth = 50;

    explicit RoomParentChainModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    Room* room() const { return _room; }
    void setRoom(Room* room);
    const QList<Room*>& roomPath() const { return _roomPath; }

signals:
    void roomChanged();
    void roomPathChanged();

private slots:
    void updateRoomPath();

private:
    QPointer<Room> _room;
    QList<Room*> _roomPath;
};
