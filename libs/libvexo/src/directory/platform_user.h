#pragma once

// The directory's person records: the plain value a worker builds and sends across threads, and
// the main-thread objects QML shows, which link each presence to the room model's live rooms.

#include <ostream>

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>

#include "core/flog.h"
#include "roomstate/user_enums.h"

class Room;
class RoomModel;
class Subroom;

// One presence of a person in a room.
struct PlatformUserRoomInfo {
    QString roomId;
    QString subroomId;
    bool isOnBreak = false;

    bool operator==(const PlatformUserRoomInfo& other) const
    {
        return roomId == other.roomId && subroomId == other.subroomId && isOnBreak == other.isOnBreak;
    }
    bool operator!=(const PlatformUserRoomInfo& other) const { return !(*this == other); }
};

// One person of the directory.
struct PlatformUserInfo {
    QString id;
    QMap<QString, PlatformUserRoomInfo> rooms; // by room id
    QString name;
    QString initials;
    QString city;
    QString email;
    bool isGuest = false;
    bool inWaitingRoom = false;
    QDateTime detailsUpdatedAt;
    UserSource::Type userSource = UserSource::Unknown;
};

std::ostream& operator<<(std::ostream& out, const PlatformUserInfo& info);

Q_DECLARE_METATYPE(PlatformUserInfo)

class PlatformUserRoom : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString roomId READ roomId CONSTANT)
    Q_PROPERTY(QString subroomId READ subroomId NOTIFY subroomIdChanged)
    Q_PROPERTY(bool isOnBreak READ isOnBreak NOTIFY isOnBreakChanged)
    Q_PROPERTY(Room* room READ room CONSTANT)
    Q_PROPERTY(Subroom* subroom READ subroom NOTIFY subroomChanged)

public:
    PlatformUserRoom(Room* room, const PlatformUserRoomInfo& info, QObject* parent);

    // The id of the linked room, empty once it is gone.
    QString roomId() const;
    QString subroomId() const { return _info.subroomId; }
    bool isOnBreak() const { return _info.isOnBreak; }
    Room* room() const { return _room; }
    Subroom* subroom() const { return _subroom; }

    // Takes a newer presence in the same room; the room itself never changes.
    void setInfo(const PlatformUserRoomInfo& info);

signals:
    void subroomIdChanged();
    void subroomChanged();
    void isOnBreakChanged();

private slots:
    void roomDestroyed(const QObject* room);

private:
    void resolveSubroom();

    PlatformUserRoomInfo _info;
    Room* _room = nullptr;
    Subroom* _subroom = nullptr;
};

class PlatformUser : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY initialsChanged)
    Q_PROPERTY(QString city READ city NOTIFY cityChanged)
    Q_PROPERTY(QString email READ email NOTIFY emailChanged)
    Q_PROPERTY(UserSource::Type userSource READ userSource NOTIFY userSourceChanged)
    Q_PROPERTY(bool isGuest READ isGuest NOTIFY isGuestChanged)
    Q_PROPERTY(bool inWaitingRoom READ inWaitingRoom NOTIFY inWaitingRoomChanged)

public:
    // Throws flog::exception "cannot create platform user without id" for a record without id.
    PlatformUser(RoomModel* roomModel, const PlatformUserInfo& info, QObject* parent);

    QString id() const { return _userInfo.id; }
    QString name() const { return _userInfo.name; }
    QString initials() const { return _userInfo.initials; }
    QString city() const { return _userInfo.city; }
    QString email() const { return _userInfo.email; }
    UserSource::Type userSource() const { return _userInfo.userSource; }
    bool isGuest() const { return _userInfo.isGuest; }
    bool inWaitingRoom() const { return _userInfo.inWaitingRoom; }
    const PlatformUserInfo& userInfo() const { return _userInfo; }

    const QMap<QString, PlatformUserRoom*>& rooms() const { return _rooms; }

    // Takes a newer record of the same person; another person's record is refused with an error.
    void setUserInfo(const PlatformUserInfo& info);

signals:
    void nameChanged();
    void initialsChanged();
    void cityChanged();
    void userSourceChanged();
    void emailChanged();
    void isGuestChanged();
    void inWaitingRoomChanged();
    void roomsChanged();

public slots:
    void updateRooms();

private:
    RoomModel* _roomModel;
    PlatformUserInfo _userInfo;
    QMap<QString, PlatformUserRoom*> _rooms;
};

// One person in one room, for the flat list of people per room.
class PlatformUserWithRoom : public QObject {
    Q_OBJECT
    Q_PROPERTY(PlatformUser* user READ user CONSTANT)
    Q_PROPERTY(PlatformUserRoom* userRoom READ userRoom CONSTANT)

public:
    PlatformUserWithRoom(PlatformUser* user, PlatformUserRoom* userRoom, QObject* parent);

    PlatformUser* user() const { return _user; }
    PlatformUserRoom* userRoom() const { return _userRoom; }

signals:
    void subroomIdChanged();

private:
    PlatformUser* _user;
    PlatformUserRoom* _userRoom;
};

namespace flog {
// The field `obj` of a person's records: "PlatformUser{id=...}" ("PlatformUser{nullptr}").
field userObjField(const PlatformUser* user);
} // namespace flog

Q_DECLARE_METATYPE(QList<PlatformUserInfo>)
