/*
 * Keeps one person's record in step with newer value records and ties each presence to live Room
 * and Subroom objects. setUserInfo merges a record, updateRooms creates or replaces the
 * PlatformUserRoom objects when the set of rooms changes, and setInfo then hands subroom and break
 * changes to each of them. Rooms and subrooms are not created here, so their destroyed signals are
 * what clears the pointers to them.
 */
#include "directory/platform_user.h"

#include "directory/value_change.h"
#include "roomstate/room.h"
#include "roomstate/room_model.h"
#include "roomstate/subroom.h"

// Writes only the id and the presences, not the name, city or email. A person in no room ends in
// "rooms=[]".
std::ostream& operator<<(std::ostream& out, const PlatformUserInfo& info)
{
    out << "PlatformUserInfo{id=" << info.id << ",rooms=[";
    bool first = true;
    for (const PlatformUserRoomInfo& room : info.rooms) {
        if (!first) {
            out << ",";
        }
        first = false;
        out << "{roomId=" << room.roomId << ",subroomId=" << room.subroomId
            << ",isOnBreak=" << (room.isOnBreak ? "true" : "false") << "}";
    }
    return out << "]}";
}

namespace flog {
field userObjField(const PlatformUser* user)
{
    const QString inner = user ? QStringLiteral("id=") + user->id() : QStringLiteral("nullptr");
    return field("obj", QStringLiteral("PlatformUser{") + inner + QStringLiteral("}"));
}
} // namespace flog

// --- PlatformUserRoom ---

PlatformUserRoom::PlatformUserRoom(Room* room, const PlatformUserRoomInfo& info, QObject* parent)
    : QObject(parent)
    , _info(info)
    , _room(room)
{
    resolveSubroom();
    if (_room) {
        connect(_room, &QObject::destroyed, this, &PlatformUserRoom::roomDestroyed);
    }
    // Connected before any outside receiver can be, and Qt calls slots in connection order, so
    // subroom() is already up to date when others hear subroomIdChanged.
    connect(this, &PlatformUserRoom::subroomIdChanged, this, &PlatformUserRoom::resolveSubroom);
}

QString PlatformUserRoom::roomId() const
{
    return _room ? _room->id() : QString();
}

void PlatformUserRoom::resolveSubroom()
{
    // The old subroom must be let go first; otherwise its later destruction would run the lambda
    // below and clear the pointer to the new one.
    if (_subroom) {
        disconnect(_subroom, nullptr, this, nullptr);
    }
    _subroom = _room ? _room->getSubroomById(_info.subroomId) : nullptr;
    if (_subroom) {
        connect(_subroom, &QObject::destroyed, this, [this] {
            _subroom = nullptr;
            emit subroomChanged();
        });
    }
    emit subroomChanged();
}

// Each field is stored before its signal goes out. The subroom comes first, so receivers of
// subroomIdChanged still see the previous break state.
void PlatformUserRoom::setInfo(const PlatformUserRoomInfo& info)
{
    if (info.subroomId != _info.subroomId) {
        _info.subroomId = info.subroomId;
        emit subroomIdChanged();
    }
    if (info.isOnBreak != _info.isOnBreak) {
        _info.isOnBreak = info.isOnBreak;
        emit isOnBreakChanged();
    }
}

// By the time destroyed is emitted the Room part of the object is gone, so the pointers are only
// dropped and nothing is called through them.
void PlatformUserRoom::roomDestroyed(const QObject* /*room*/)
{
    _room = nullptr;
    _subroom = nullptr;
    emit subroomChanged();
}

// --- PlatformUser ---

PlatformUser::PlatformUser(RoomModel* roomModel, const PlatformUserInfo& info, QObject* parent)
    : QObject(parent)
    , _roomModel(roomModel)
    , _userInfo(info)
{
    if (_userInfo.id.isEmpty()) {
        throw FLOG_EXCEPTION("cannot create platform user without id") << flog::field("_userInfo", _userInfo);
    }
    updateRooms();
}

void PlatformUser::setUserInfo(const PlatformUserInfo& info)
{
    // The id is a CONSTANT property and the key the user model finds this object by, so it must
    // stay the same for the object's whole life.
    if (info.id != _userInfo.id) {
        FLOG_ERROR << "ids don't match" << flog::userObjField(this) << flog::field("newUserInfo", info)
                   << flog::field("currentUserInfo", _userInfo);
        return;
    }
    using directoryHelpers::assignAndNotify;
    assignAndNotify(this, _userInfo.name, info.name, &PlatformUser::nameChanged);
    assignAndNotify(this, _userInfo.initials, info.initials, &PlatformUser::initialsChanged);
    assignAndNotify(this, _userInfo.city, info.city, &PlatformUser::cityChanged);
    assignAndNotify(this, _userInfo.userSource, info.userSource, &PlatformUser::userSourceChanged);
    assignAndNotify(this, _userInfo.email, info.email, &PlatformUser::emailChanged);
    assignAndNotify(this, _userInfo.isGuest, info.isGuest, &PlatformUser::isGuestChanged);
    assignAndNotify(this, _userInfo.inWaitingRoom, info.inWaitingRoom, &PlatformUser::inWaitingRoomChanged);

    // Tracks only which room ids come or go. A move from one subroom to another within room A
    // leaves it false and is passed on by the last loop alone.
    bool roomSetChanged = false;
    for (auto it = info.rooms.cbegin(); it != info.rooms.cend(); ++it) {
        if (!_userInfo.rooms.contains(it.key())) {
            roomSetChanged = true;
        }
        _userInfo.rooms[it.key()] = it.value();
    }
    for (auto it = _userInfo.rooms.begin(); it != _userInfo.rooms.end();) {
        if (info.rooms.contains(it.key())) {
            ++it;
        } else {
            it = _userInfo.rooms.erase(it);
            roomSetChanged = true;
        }
    }
    // Must come before the loop below, which needs the objects of newly joined rooms. A presence
    // whose room could not be linked has no object and is passed over there.
    if (roomSetChanged) {
        updateRooms();
    }
    for (auto it = _userInfo.rooms.cbegin(); it != _userInfo.rooms.cend(); ++it) {
        if (PlatformUserRoom* roomObject = _rooms.value(it.key())) {
            roomObject->setInfo(it.value());
        }
    }
}

void PlatformUser::updateRooms()
{
    bool changed = false;
    for (auto it = _userInfo.rooms.cbegin(); it != _userInfo.rooms.cend(); ++it) {
        Room* room = _roomModel ? _roomModel->getRoom(it.key()) : nullptr;
        // The presence stays in _userInfo.rooms, so a later call can still link it once the room
        // model knows the room.
        if (!room) {
            FLOG_WARNING << "non-existent room" << flog::userObjField(this)
                         << flog::field("roomId", it.key());
            continue;
        }
        PlatformUserRoom* old = _rooms.value(it.key());
        // Compares the Room objects and not the ids: a room created anew under the same id needs a
        // new PlatformUserRoom, as an existing one never changes its room.
        if (old && old->room() == room) {
            continue;
        }
        if (old) {
            if (old->room()) {
                disconnect(old->room(), nullptr, this, nullptr);
            }
            // Deferred deletion keeps the old object valid while receivers of roomsChanged switch
            // to the new one.
            old->deleteLater();
        }
        auto* roomObject = new PlatformUserRoom(room, it.value(), this);
        // A change of subroom counts as a change of rooms, so whoever listens to roomsChanged also
        // learns of moves inside a room.
        connect(roomObject, &PlatformUserRoom::subroomIdChanged, this, &PlatformUser::roomsChanged);
        connect(room, &QObject::destroyed, this, &PlatformUser::updateRooms);
        _rooms.insert(it.key(), roomObject);
        changed = true;
    }
    if (_rooms.size() != _userInfo.rooms.size()) {
        for (auto it = _rooms.begin(); it != _rooms.end();) {
            if (!it.value()) {
                FLOG_ERROR << "found a null PlatformUserRoom in PlatformUser" << flog::userObjField(this);
                it = _rooms.erase(it);
                changed = true;
            } else if (!_userInfo.rooms.contains(it.value()->roomId())) {
                it.value()->deleteLater();
                it = _rooms.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
    }
    if (changed) {
        emit roomsChanged();
    }
}

// --- PlatformUserWithRoom ---

PlatformUserWithRoom::PlatformUserWithRoom(PlatformUser* user, PlatformUserRoom* userRoom, QObject* parent)
    : QObject(parent)
    , _user(user)
    , _userRoom(userRoom)
{
    // Relays the presence's signal as its own; a null userRoom is accepted and simply never
    // signals.
    if (_userRoom) {
        connect(
            _userRoom, &PlatformUserRoom::subroomIdChanged, this, &PlatformUserWithRoom::subroomIdChanged);
    }
}
