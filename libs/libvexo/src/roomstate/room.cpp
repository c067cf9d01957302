/*
 * Applies newer records to a room, with a signal for each changed value, and maintains the links
 * and counts of the room tree. Parent and child hold plain pointers to each other, so linking,
 * unlinking and destruction have to update both ends. The counts are rebuilt from the direct
 * children and the counts stored in them, and start with the room whose set of children changed.
 */
#include "roomstate/room.h"

#include "core/flog.h"
#include "directory/platform_subroom_model.h"
#include "roomstate/log_fields.h"

Room::Room(const RoomInfo& info, QObject* parent)
    : QObject(parent)
    , _info(info)
{
    // Throws before the subroom model is created. The id must be there from the start, since
    // update compares against it and never replaces it.
    if (info.id.isEmpty()) {
        throw FLOG_EXCEPTION("cannot create room without id") << printedField("_info", info);
    }
    _subrooms = new PlatformSubroomModel(this);
    _subrooms->updateSubrooms(_info.subrooms);
}

Room::~Room()
{
    // The parent must drop its pointer while this room is still whole, because its recount goes
    // through its remaining children.
    if (_parentRoom) {
        _parentRoom->removeChild(this);
    }
    for (Room* child : std::as_const(_children)) {
        // The children learn of it through the destroyed signal; they must not reach back here.
        child->_parentRoom = nullptr;
    }
}

// The mark is kept outside the record, so update neither reads nor resets it.
void Room::setFavorite(bool value)
{
    if (value == _favorite) {
        return;
    }
    _favorite = value;
    emit favoriteChanged();
}

// Only a meeting's joinable() looks at this flag. The signal follows the flag, so a listener has
// to read the property again: while the record's flag is false, the result stays false.
void Room::setJoinable(bool joinable)
{
    if (joinable == _joinFlag) {
        return;
    }
    _joinFlag = joinable;
    emit joinableChanged();
}

Subroom* Room::getSubroomById(const QString& id) const
{
    return _subrooms->getSubroom(id);
}

// After update has stored a new parent id this is true until setParentRoom links the room with
// that id. A room without a link matches only a record whose parent id is nilId().
bool Room::hasUnresolvedParent() const
{
    const QString linked = _parentRoom ? _parentRoom->id() : nilId();
    return linked != _info.parentId;
}

// Takes over a newer record value by value. Each value is stored before its signal, so a handler
// reads the new one, but values further down are still the old ones at that moment. A record with
// another id is dropped as a whole.
void Room::update(const RoomInfo& n)
{
    const auto obj = [this] { return printedField("obj", this); };
    if (n.id != _info.id) {
        FLOG_ERROR << "ids don't match" << obj() << flog::field("current", _info.id)
                   << flog::field("new", n.id);
        return;
    }
    if (n.name != _info.name) {
        _info.name = n.name;
        FLOG_DEBUG << "room name changed" << obj() << flog::field("name", _info.name);
        emit nameChanged(_info.name);
    }
    // A different type is logged and not taken over: the type properties are declared CONSTANT,
    // and the counts of the rooms above depend on the type.
    if (n.type != _info.type) {
        FLOG_ERROR << "room types do not match (room service bug)" << obj()
                   << printedField("current", _info.type) << printedField("new", n.type);
    }
    // Only the id changes here; the link to the parent room stays as it is until setParentRoom is
    // called. The old id is copied first because the signal carries both.
    if (n.parentId != _info.parentId) {
        const QString previous = _info.parentId;
        _info.parentId = n.parentId;
        emit parentIdChanged(previous, _info.parentId);
    }
    // A meeting room's joinable property is the meeting's grant and the record's flag together; a
    // changed flag may change it either way, so it is announced as for any room.
    if (n.joinable != _info.joinable) {
        _info.joinable = n.joinable;
        emit joinableChanged();
    }
    if (n.editable != _info.editable) {
        _info.editable = n.editable;
        emit editableChanged();
    }
    if (n.sortIndex != _info.sortIndex) {
        _info.sortIndex = n.sortIndex;
        emit sortIndexChanged();
    }
    // Handed to the subroom model on each update, without a comparison here.
    _info.subrooms = n.subrooms;
    _subrooms->updateSubrooms(_info.subrooms);
    if (n.allowSpectators != _info.allowSpectators) {
        _info.allowSpectators = n.allowSpectators;
        FLOG_DEBUG << "room allowSpectators flag changed" << obj()
                   << flog::field("allowSpectators", _info.allowSpectators);
        emit allowSpectatorsChanged(_info.allowSpectators);
    }
    if (n.maxActiveParticipants != _info.maxActiveParticipants) {
        _info.maxActiveParticipants = n.maxActiveParticipants;
        FLOG_DEBUG << "room maxActiveParticipants changed" << obj()
                   << flog::field("maxActiveParticipants", _info.maxActiveParticipants);
        emit maxActiveParticipantsChanged(_info.maxActiveParticipants);
    }
    // One row per boolean option: the record field, its log text and key, and the signal to emit.
    // An option missing from this table would never be taken over from a newer record.
    struct Option {
        bool RoomInfo::*member;
        const char* message;
        const char* key;
        void (Room::*signal)(bool);
    };
    static const Option options[] = {
        { &RoomInfo::hideCameraOffOption, "room feature hideCameraOffOption changed", "hideCameraOffOption",
            &Room::hideCameraOffOptionChanged },
        { &RoomInfo::sixteenByNineVideos, "room feature sixteenByNineVideos changed", "sixteenByNineVideos",
            &Room::sixteenByNineVideosChanged },
        { &RoomInfo::centeredVideoGrid, "room feature centeredVideoGrid changed", "centeredVideoGrid",
            &Room::centeredVideoGridChanged },
        { &RoomInfo::allowCopyRoomInfo, "room feature allowCopyRoomInfo changed", "allowCopyRoomInfo",
            &Room::allowCopyRoomInfoChanged },
        { &RoomInfo::sortVideoGridAlphabetically, "room sortVideoGridAlphabetically changed",
            "sortVideoGridAlphabetically", &Room::sortVideoGridAlphabeticallyChanged },
        { &RoomInfo::allowWebviewer, "room allowWebviewer changed", "allowWebviewer",
            &Room::allowWebviewerChanged },
        { &RoomInfo::raiseHands, "room raiseHands changed", "raiseHands", &Room::raiseHandsChanged },
        { &RoomInfo::hideRaisedHands, "room hideRaisedHands changed", "hideRaisedHands",
            &Room::hideRaisedHandsChanged },
        { &RoomInfo::useMediaServerVideo, "room useMediaServerVideo changed", "useMediaServerVideo",
            &Room::useMediaServerVideoChanged },
        { &RoomInfo::disableMiniWindow, "room disableMiniWindow changed", "disableMiniWindow",
            &Room::disableMiniWindowChanged },
        { &RoomInfo::disableJoinAndLeaveNotifications, "room disableJoinAndLeaveNotifications changed",
            "disableJoinAndLeaveNotifications", &Room::disableJoinAndLeaveNotificationsChanged },
        { &RoomInfo::enforceLegacyBlur, "room enforceLegacyBlur changed", "enforceLegacyBlur",
            &Room::enforceLegacyBlurChanged },
    };
    // If the new record has raiseHands true and the stored one false, the field is set, logged
    // under its key and raiseHandsChanged(true) is emitted; equal options are skipped.
    for (const Option& option : options) {
        if (n.*option.member != _info.*option.member) {
            _info.*option.member = n.*option.member;
            FLOG_DEBUG << option.message << obj() << flog::field(option.key, _info.*option.member);
            emit(this->*option.signal)(_info.*option.member);
        }
    }
}

// Moves the room to another parent, or unlinks it for nullptr. The old parent is left completely
// before the new one is joined, so the room is not in two sets of children at once, and
// parentRoomChanged comes last, when both ends are set.
void Room::setParentRoom(Room* parent)
{
    if (parent == _parentRoom) {
        return;
    }
    if (parent == this) {
        FLOG_ERROR << "attempted to set a room as its own parent" << printedField("obj", this);
        return;
    }
    if (_parentRoom) {
        // Without this, the later destruction of the old parent would clear the link to the new
        // one.
        disconnect(_parentRoom, &QObject::destroyed, this, &Room::onParentDestroyed);
        _parentRoom->removeChild(this);
    }
    _parentRoom = parent;
    if (_parentRoom) {
        connect(_parentRoom, &QObject::destroyed, this, &Room::onParentDestroyed);
        _parentRoom->_children.insert(this);
        _parentRoom->markForRecount();
        _parentRoom->recount();
    }
    emit parentRoomChanged();
}

// Updates the parent's side only. The child's own pointer is left to the caller, which is either
// replacing it or being destroyed.
void Room::removeChild(Room* child)
{
    _children.remove(child);
    markForRecount();
    recount();
}

void Room::markForRecount()
{
    if (_countsDirty) {
        return;
    }
    for (Room* room = this; room && !room->_countsDirty; room = room->_parentRoom) {
        room->_countsDirty = true;
    }
}

void Room::recount()
{
    for (Room* room = this; room && room->_countsDirty; room = room->_parentRoom) {
        room->_countsDirty = false;
        int statics = 0;
        int meetings = 0;
        int departments = 0;
        // A child adds itself if it is of the kind, plus the count it has stored for its own
        // children. A department with two static rooms thus adds 2 static rooms and 1 department
        // to its parent, without a walk through the whole tree.
        for (const Room* child : std::as_const(room->_children)) {
            statics += (child->isStaticRoom() ? 1 : 0) + child->_staticRoomCount;
            meetings += (child->isMeeting() ? 1 : 0) + child->_meetingCount;
            departments += (child->isDepartment() ? 1 : 0) + child->_departmentCount;
        }
        bool changed = false;
        if (statics != room->_staticRoomCount) {
            room->_staticRoomCount = statics;
            changed = true;
            emit room->staticRoomCountChanged();
        }
        if (meetings != room->_meetingCount) {
            room->_meetingCount = meetings;
            changed = true;
            emit room->meetingCountChanged();
        }
        if (departments != room->_departmentCount) {
            room->_departmentCount = departments;
            changed = true;
            emit room->departmentCountChanged();
        }
        if (!changed) {
            break;
        }
    }
}

// Runs from the QObject destructor of the parent, whose Room part is already gone. So only the
// pointer is cleared, and removeChild must not be called on the parent.
void Room::onParentDestroyed()
{
    _parentRoom = nullptr;
    emit parentRoomChanged();
}

// Takes a pointer so that a null room can be logged as well.
std::ostream& operator<<(std::ostream& out, const Room* room)
{
    out << "Room{";
    if (room) {
        out << "info=" << room->info();
    } else {
        out << "nullptr";
    }
    return out << "}";
}
