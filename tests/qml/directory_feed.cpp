/*
 * Turns plain QML maps into the application's directory records and hands them to the model the
 * caller passes in. Each update method casts the QObject to its model type, builds a complete list
 * of records with defaults for absent keys, and passes that list over in one call. The remove,
 * clear and self-user methods forward straight to the model after the same cast. The class keeps
 * no state of its own, so what a later call sees depends on the model alone.
 */
#include "directory_feed.h"

#include <QDateTime>
#include <QVariantMap>

#include "directory/meeting.h"
#include "directory/meeting_model.h"
#include "directory/platform_user.h"
#include "directory/platform_user_model.h"
#include "roomstate/room_info.h"
#include "roomstate/room_model.h"

namespace {

// Matching is exact and case-sensitive; "static", an empty string and an unknown name all end up
// as StaticRoom.
RoomType roomType(const QString& name)
{
    if (name == QLatin1String("meeting")) {
        return RoomType::Meeting;
    }
    if (name == QLatin1String("department")) {
        return RoomType::Department;
    }
    return RoomType::StaticRoom;
}

} // namespace

bool DirectoryFeed::updateRooms(QObject* roomModel, const QVariantList& rooms) const
{
    // The cast gives null for a null pointer as well as for another model type, so both return
    // false before an entry is read.
    auto* model = qobject_cast<RoomModel*>(roomModel);
    if (!model) {
        return false;
    }
    QList<RoomInfo> infos;
    for (const QVariant& entry : rooms) {
        const QVariantMap fields = entry.toMap();
        RoomInfo info;
        info.id = fields.value(QStringLiteral("id")).toString();
        // The id has to be read first because it is the fallback name. The fallback applies only
        // when the key is absent; a name given as "" stays empty.
        info.name = fields.value(QStringLiteral("name"), info.id).toString();
        info.parentId = fields.value(QStringLiteral("parentId")).toString();
        if (info.parentId.isEmpty()) {
            info.parentId = nilId(); // the top level
        }
        info.type = roomType(fields.value(QStringLiteral("type")).toString());
        // An absent joinable means true, while an absent editable converts from an invalid
        // QVariant to false.
        info.joinable = fields.value(QStringLiteral("joinable"), true).toBool();
        info.editable = fields.value(QStringLiteral("editable")).toBool();
        info.sortIndex = fields.value(QStringLiteral("sortIndex")).toLongLong();
        // The lobby is entered under nilId, the same id that updateUsers falls back to for a
        // missing subroomId, so such users point at the lobby.
        SubroomInfo lobby;
        lobby.id = nilId();
        info.subrooms.insert(lobby.id, lobby);
        // Numbering follows list order: subrooms A and B get sort 1 and 2, while the lobby keeps
        // the default of its type.
        quint32 sort = 1;
        for (const QVariant& subroomEntry : fields.value(QStringLiteral("subrooms")).toList()) {
            const QVariantMap subroomFields = subroomEntry.toMap();
            SubroomInfo subroom;
            subroom.id = subroomFields.value(QStringLiteral("id")).toString();
            subroom.name = subroomFields.value(QStringLiteral("name")).toString();
            subroom.sort = sort++;
            info.subrooms.insert(subroom.id, subroom);
        }
        infos.append(info);
    }
    // An empty input list still reaches the model and returns true; the result reports only that
    // the model type matched.
    model->updateRooms(infos);
    return true;
}

void DirectoryFeed::removeRooms(QObject* roomModel, const QStringList& ids) const
{
    // A null or different model is skipped silently, since there is no return value to report it.
    if (auto* model = qobject_cast<RoomModel*>(roomModel)) {
        model->removeRooms(ids);
    }
}

bool DirectoryFeed::updateUsers(QObject* userModel, const QVariantList& users) const
{
    auto* model = qobject_cast<PlatformUserModel*>(userModel);
    if (!model) {
        return false;
    }
    QList<PlatformUserInfo> infos;
    for (const QVariant& entry : users) {
        const QVariantMap fields = entry.toMap();
        PlatformUserInfo info;
        info.id = fields.value(QStringLiteral("id")).toString();
        info.name = fields.value(QStringLiteral("name"), info.id).toString();
        // Only the first character is used, so "anna berg" gives "A"; an empty name gives empty
        // initials.
        info.initials = info.name.left(1).toUpper();
        info.city = fields.value(QStringLiteral("city")).toString();
        info.isGuest = fields.value(QStringLiteral("isGuest")).toBool();
        info.inWaitingRoom = fields.value(QStringLiteral("inWaitingRoom")).toBool();
        // Stamped with the time of this call, in UTC, because the maps carry no such field.
        info.detailsUpdatedAt = QDateTime::currentDateTimeUtc();
        for (const QVariant& roomEntry : fields.value(QStringLiteral("rooms")).toList()) {
            const QVariantMap roomFields = roomEntry.toMap();
            PlatformUserRoomInfo room;
            room.roomId = roomFields.value(QStringLiteral("roomId")).toString();
            // Only an absent key becomes nilId; unlike parentId in updateRooms, an empty string is
            // kept as given.
            room.subroomId = roomFields.value(QStringLiteral("subroomId"), nilId()).toString();
            info.rooms.insert(room.roomId, room);
        }
        infos.append(info);
    }
    model->updateUsers(infos);
    return true;
}

void DirectoryFeed::removeUsers(QObject* userModel, const QStringList& ids) const
{
    if (auto* model = qobject_cast<PlatformUserModel*>(userModel)) {
        model->removeUsers(ids);
    }
}

void DirectoryFeed::setSelfUserId(QObject* userModel, const QString& id) const
{
    if (auto* model = qobject_cast<PlatformUserModel*>(userModel)) {
        model->setSelfUserId(id);
    }
}

bool DirectoryFeed::updateMeetings(QObject* meetingModel, const QVariantList& meetings) const
{
    auto* model = qobject_cast<MeetingModel*>(meetingModel);
    if (!model) {
        return false;
    }
    QList<MeetingInfo> infos;
    for (const QVariant& entry : meetings) {
        const QVariantMap fields = entry.toMap();
        MeetingInfo info;
        info.id = fields.value(QStringLiteral("id")).toString();
        info.name = fields.value(QStringLiteral("name"), info.id).toString();
        // An absent start or end converts to 0, which is the epoch itself and still a valid
        // QDateTime, not a null one.
        info.startTime = QDateTime::fromMSecsSinceEpoch(fields.value(QStringLiteral("start")).toLongLong());
        info.endTime = QDateTime::fromMSecsSinceEpoch(fields.value(QStringLiteral("end")).toLongLong());
        // The number is cast directly to the enum, so QML passes the MeetingState value; an absent
        // key counts as Scheduled.
        info.state = static_cast<MeetingState::State>(
            fields.value(QStringLiteral("state"), int(MeetingState::Scheduled)).toInt());
        info.callerCanJoinNow = fields.value(QStringLiteral("joinable"), true).toBool();
        infos.append(info);
    }
    model->updateMeetings(infos);
    return true;
}

void DirectoryFeed::clearMeetings(QObject* meetingModel) const
{
    if (auto* model = qobject_cast<MeetingModel*>(meetingModel)) {
        model->clear();
    }
}
