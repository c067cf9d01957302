#pragma once

// Small builders of directory records shared by the directory's tests.

#include <functional>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <tuple>
#include <vector>

#include <QAbstractItemModel>
#include <QStringList>

#include "directory/platform_user.h"
#include "roomstate/room_info.h"

// A static room with its lobby and the given extra subrooms.
inline RoomInfo roomRecord(
    const QString& id, const QString& name = QString(), const QStringList& subrooms = {})
{
    RoomInfo info;
    info.id = id;
    info.name = name.isEmpty() ? id : name;
    info.type = RoomType::StaticRoom;
    info.parentId = nilId();
    info.joinable = true;
    info.subrooms.insert(nilId(), SubroomInfo { nilId(), QString(), 0 });
    for (const QString& subroom : subrooms) {
        info.subrooms.insert(subroom, SubroomInfo { subroom, subroom, 1 });
    }
    return info;
}

// A person with presences given as (room, subroom, on break).
inline PlatformUserInfo userRecord(const QString& id, const QString& name,
    std::initializer_list<std::tuple<QString, QString, bool>> rooms = {}, const QString& city = QString())
{
    PlatformUserInfo info;
    info.id = id;
    info.name = name;
    info.city = city;
    for (const auto& [room, subroom, onBreak] : rooms) {
        info.rooms.insert(room, PlatformUserRoomInfo { room, subroom, onBreak });
    }
    return info;
}

// The ids of a model's rows through an accessor of the row's object.
template <typename T, typename F> QStringList rowIds(const QAbstractItemModel& model, F idOf)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row) {
        ids << idOf(model.index(row, 0).data().value<T*>());
    }
    return ids;
}

// Exceptions of the process that a worker's call may throw besides the platform's own, each with
// the text its error record carries.
struct UnexpectedError {
    const char* what;
    std::function<void()> raise;
    const char* text;
};

inline std::vector<UnexpectedError> unexpectedErrors()
{
    return {
        { "out of memory", [] { throw std::bad_alloc(); }, "std::bad_alloc" },
        { "runtime error", [] { throw std::runtime_error("store corrupt"); }, "store corrupt" },
    };
}
