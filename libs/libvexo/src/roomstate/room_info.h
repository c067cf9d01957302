#pragma once

#include <ostream>

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

#include "roomstate/subroom_info.h"

namespace common {
class Room;
}

enum class RoomType { StaticRoom = 0, Meeting = 1, Department = 2, Unknown = 3 };

// The nil UUID: the parent id of a room at the top of the room tree and the id of the lobby.
const QString& nilId();

// One room as the platform describes it.
struct RoomInfo {
    QString id;
    QString name;
    QString parentId;
    RoomType type = RoomType::Unknown;
    bool joinable = false;
    bool editable = false;
    bool allowSpectators = false;
    int maxActiveParticipants = 0;
    qint64 sortIndex = 0;
    bool hideCameraOffOption = false;
    bool sixteenByNineVideos = false;
    bool centeredVideoGrid = false;
    bool allowCopyRoomInfo = false;
    bool sortVideoGridAlphabetically = false;
    bool allowWebviewer = false;
    bool raiseHands = false;
    bool hideRaisedHands = false;
    bool useMediaServerVideo = false;
    bool disableMiniWindow = false;
    bool disableJoinAndLeaveNotifications = false;
    bool enforceLegacyBlur = false;
    QMap<QString, SubroomInfo> subrooms; // always holds the lobby under the nil id once filled
};

std::ostream& operator<<(std::ostream& out, const RoomInfo& info);
std::ostream& operator<<(std::ostream& out, RoomType type);

namespace roomHelpers {

// A record with default values filled from the message.
RoomInfo createRoomInfo(const QString& roomId, const common::Room& room);

// Brings `info` up to date; true when anything changed. Throws flog::exception "room ids do not
// match" when `info` already has another id (and leaves it unchanged).
bool updateRoomInfo(RoomInfo& info, const QString& roomId, const common::Room& room);

} // namespace roomHelpers

Q_DECLARE_METATYPE(RoomInfo)
Q_DECLARE_METATYPE(RoomType)
