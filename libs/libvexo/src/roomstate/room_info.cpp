/*
 * Converts the protobuf room message into a RoomInfo record and reports whether the record
 * changed. createRoomInfo() passes a default record through updateRoomInfo(), so first fill and
 * later refresh share one path. There every value is converted first and then written through
 * assign(), which collects the changes in one flag, and mergeSubrooms() brings the nested map in
 * line with the message. The stream operators give the record a short form for the log.
 */
#include "roomstate/room_info.h"

#include <climits>

#include <QSet>

#include "common/room.pb.h"
#include "core/flog.h"

const QString& nilId()
{
    // Built once on first use, which C++ makes thread-safe, and kept until the program ends, so
    // callers may hold the returned reference.
    static const QString id = QStringLiteral("00000000-0000-0000-0000-000000000000");
    return id;
}

std::ostream& operator<<(std::ostream& out, RoomType type)
{
    switch (type) {
    case RoomType::StaticRoom:
        return out << "StaticRoom";
    case RoomType::Meeting:
        return out << "Meeting";
    case RoomType::Department:
        return out << "Department";
    case RoomType::Unknown:
        break;
    }
    return out << "Unknown";
}

// Leaves out the name, the parent id, the sort index and enforceLegacyBlur, and gives just the
// number of subrooms, so two records that differ in those can print alike.
std::ostream& operator<<(std::ostream& out, const RoomInfo& info)
{
    const auto flag = [](bool value) { return value ? "true" : "false"; };
    return out << "RoomInfo{id=" << info.id << ",type=" << info.type << ",joinable=" << flag(info.joinable)
               << ",editable=" << flag(info.editable) << ",subrooms=" << info.subrooms.size()
               << ",allowSpectators=" << flag(info.allowSpectators)
               << ",maxActiveParticipants=" << info.maxActiveParticipants
               << ",hideCameraOffOption=" << flag(info.hideCameraOffOption)
               << ",sixteenByNineVideos=" << flag(info.sixteenByNineVideos)
               << ",centeredVideoGrid=" << flag(info.centeredVideoGrid)
               << ",allowCopyRoomInfo=" << flag(info.allowCopyRoomInfo)
               << ",sortVideoGridAlphabetically=" << flag(info.sortVideoGridAlphabetically)
               << ",allowWebviewer=" << flag(info.allowWebviewer) << ",raiseHands=" << flag(info.raiseHands)
               << ",hideRaisedHands=" << flag(info.hideRaisedHands)
               << ",useMediaServerVideo=" << flag(info.useMediaServerVideo)
               << ",disableMiniWindow=" << flag(info.disableMiniWindow)
               << ",disableJoinAndLeaveNotifications=" << flag(info.disableJoinAndLeaveNotifications) << "}";
}

namespace roomHelpers {
namespace {

// The flag is set but never cleared here, so one flag can run through a whole chain of calls. Both
// arguments must have exactly the same type T, which is why callers cast first, as in
// qint64(room.sort()).
template <typename T> void assign(T& field, const T& value, bool& changed)
{
    if (!(field == value)) {
        field = value;
        changed = true;
    }
}

// Takes a plain int so that values outside the enum can be handled too. The three cases that end
// in the error log are not expected from the service; other unlisted numbers become Unknown
// without a log entry.
RoomType convertType(int type)
{
    switch (type) {
    case common::ROOM_TYPE_DEPARTMENT:
        return RoomType::Department;
    case common::ROOM_TYPE_ROOM:
        return RoomType::StaticRoom;
    case common::ROOM_TYPE_MEETING:
        return RoomType::Meeting;
    case common::ROOM_TYPE_KEEP:
    case INT_MIN:
    case INT_MAX:
        FLOG_ERROR << "convert encountered an unexpected room type" << flog::field("type", type);
        return RoomType::Unknown;
    default:
        return RoomType::Unknown;
    }
}

// A room without quotas gets 0. The message holds an unsigned 32-bit number, so a value above
// INT_MAX is capped: 3000000000 becomes 2147483647, where a plain conversion would give
// -1294967296.
int boundedQuota(const common::Room& room)
{
    const quint32 active = room.has_quotas() ? room.quotas().activeparticipants() : 0;
    if (active > quint32(INT_MAX)) {
        FLOG_ERROR << "max active participants size of room is too large"
                   << flog::field("activeParticipants", active);
        return INT_MAX;
    }
    return int(active);
}

// The first entry with the id decides. A feature that is missing, or in a state other than
// ENABLED, counts as off.
bool featureEnabled(const common::Room& room, common::RoomFeatureId id)
{
    for (const auto& feature : room.features()) {
        if (feature.id() == id) {
            return feature.state() == common::ENABLED;
        }
    }
    return false;
}

bool mergeSubrooms(QMap<QString, SubroomInfo>& subrooms, const common::Room& room)
{
    bool changed = false;
    // Taken before the lobby is inserted, so that the comparison at the end also sees the map grow
    // by it.
    const auto sizeBefore = subrooms.size();
    // operator[] creates the lobby entry when it is missing, so the map holds one even if the
    // message lists no subrooms.
    SubroomInfo& lobby = subrooms[nilId()];
    assign(lobby.id, nilId(), changed);
    lobby.sort = 0;

    QSet<QString> seen;
    for (const auto& entry : room.subrooms()) {
        const common::SubRoom& sub = entry.second;
        const QString id = QString::fromStdString(sub.id());
        seen.insert(id);
        SubroomInfo& info = subrooms[id];
        assign(info.id, id, changed);
        assign(info.name, QString::fromStdString(sub.displayname()), changed);
        assign(info.sort, quint32(sub.sort()), changed);
    }
    for (auto it = subrooms.begin(); it != subrooms.end();) {
        // The lobby stays although the message need not list it. erase() returns the next entry,
        // so the iterator is advanced by hand only when nothing was erased.
        if (it->id != nilId() && !seen.contains(it->id)) {
            it = subrooms.erase(it);
        } else {
            ++it;
        }
    }
    // A removal assigns nothing and shows only in the size: with lobby, A and B stored and an
    // otherwise equal message listing just A, the flag stays false, but the size falls from 3 to 2
    // and the result is true.
    return changed || subrooms.size() != sizeBefore;
}

} // namespace

RoomInfo createRoomInfo(const QString& roomId, const common::Room& room)
{
    RoomInfo info;
    updateRoomInfo(info, roomId, room);
    return info;
}

bool updateRoomInfo(RoomInfo& info, const QString& roomId, const common::Room& room)
{
    // An empty id marks a record that has not been filled yet and accepts whichever id is given.
    // The check comes before the first assignment, so a mismatch cannot leave a half-updated
    // record.
    if (!info.id.isEmpty() && info.id != roomId) {
        throw FLOG_EXCEPTION("room ids do not match")
            << flog::field("old", info.id) << flog::field("new", roomId);
    }
    bool changed = false;
    assign(info.id, roomId, changed);
    assign(info.name, QString::fromStdString(room.displayname()), changed);
    const QString parentId = QString::fromStdString(room.parentid());
    // A missing parent is stored as the nil id, so code that looks for top-level rooms, such as
    // RoomModel, needs just one comparison with nilId().
    assign(info.parentId, parentId.isEmpty() ? nilId() : parentId, changed);
    assign(info.type, convertType(room.type()), changed);
    // Without a permissions part in the message, both rights are false, even if an earlier message
    // granted them.
    const bool hasPermissions = room.has_mypermissions();
    assign(info.joinable, hasPermissions && room.mypermissions().join(), changed);
    assign(info.editable, hasPermissions && room.mypermissions().admin(), changed);
    assign(info.sortIndex, qint64(room.sort()), changed);
    assign(info.allowSpectators, room.mode() == common::ROOM_MODE_SPECTATOR, changed);
    assign(info.maxActiveParticipants, boundedQuota(room), changed);

    // Pairs a bool member with the feature that drives it; a new flag needs a row here. A feature
    // that disappears from the message switches its member back to false and counts as a change.
    const std::pair<bool RoomInfo::*, common::RoomFeatureId> features[] = {
        { &RoomInfo::hideCameraOffOption, common::DISALLOW_MINIMUM_BANDWIDTH_MODE },
        { &RoomInfo::sixteenByNineVideos, common::SIXTEEN_BY_NINE_VIDEOS },
        { &RoomInfo::centeredVideoGrid, common::CENTERED_VIDEO_GRID },
        { &RoomInfo::allowCopyRoomInfo, common::ALLOW_COPY_ROOM_INFO },
        { &RoomInfo::allowWebviewer, common::ALLOW_WEBVIEWER },
        { &RoomInfo::sortVideoGridAlphabetically, common::SORT_VIDEO_GRID_ALPHABETICALLY },
        { &RoomInfo::raiseHands, common::RAISE_HANDS },
        { &RoomInfo::hideRaisedHands, common::HIDE_RAISED_HANDS },
        { &RoomInfo::useMediaServerVideo, common::USE_MEDIA_SERVER_VIDEO },
        { &RoomInfo::disableMiniWindow, common::DISABLE_MINI_WINDOW },
        { &RoomInfo::disableJoinAndLeaveNotifications, common::DISABLE_JOIN_AND_LEAVE_NOTIFICATIONS },
        { &RoomInfo::enforceLegacyBlur, common::ENFORCE_LEGACY_BLUR },
    };
    for (const auto& [member, id] : features) {
        assign(info.*member, featureEnabled(room, id), changed);
    }
    // Called on its own rather than behind "changed ||", which would skip the merge as soon as
    // another field had changed.
    if (mergeSubrooms(info.subrooms, room)) {
        changed = true;
    }
    return changed;
}

} // namespace roomHelpers
