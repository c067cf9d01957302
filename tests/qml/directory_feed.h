#pragma once

// Directory records for the Quick Tests: rooms, people and meetings go into the application's
// own directory models as the platform services would deliver them, from plain QML maps.

#include <QObject>
#include <QString>
#include <QVariantList>

class DirectoryFeed : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Rooms into a RoomModel: each {id, name, parentId (the top level when empty or absent), type ("static", "meeting", "department"),
    // joinable (true unless given), editable, sortIndex, subrooms: [{id, name}]}; each has its lobby. Returns false for another model.
    Q_INVOKABLE bool updateRooms(QObject* roomModel, const QVariantList& rooms) const;
    Q_INVOKABLE void removeRooms(QObject* roomModel, const QStringList& ids) const;

    // People into a PlatformUserModel: each {id, name, city, isGuest, inWaitingRoom,
    // rooms: [{roomId, subroomId}]}. Returns false for another model.
    Q_INVOKABLE bool updateUsers(QObject* userModel, const QVariantList& users) const;
    Q_INVOKABLE void removeUsers(QObject* userModel, const QStringList& ids) const;
    Q_INVOKABLE void setSelfUserId(QObject* userModel, const QString& id) const;

    // Meetings into a MeetingModel: each {id, name, start, end (ms since the epoch),
    // state (MeetingState value), joinable}. Returns false for another model.
    Q_INVOKABLE bool updateMeetings(QObject* meetingModel, const QVariantList& meetings) const;
    Q_INVOKABLE void clearMeetings(QObject* meetingModel) const;
};
