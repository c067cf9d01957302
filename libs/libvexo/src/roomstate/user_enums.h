#pragma once

// The enumerations of a participant's record. They are meta-enums so that QML reads their keys and
// logs print them by name ("invalid" for a number without key).

#include <ostream>

#include <QMetaType>
#include <QObject>

namespace UserSource {
Q_NAMESPACE
enum Type : int { Unknown = 0, App = 1, DialIn = 2, Fake = 3 };
Q_ENUM_NS(Type)
} // namespace UserSource

namespace UserBandwidthMode {
Q_NAMESPACE
enum Mode : int { Normal = 0, Reduced = 1, Minimum = 2, Unknown = 3 };
Q_ENUM_NS(Mode)
} // namespace UserBandwidthMode

namespace UserHandState {
Q_NAMESPACE
enum State : int { Raised = 0, Lowered = 1, Hidden = 2 };
Q_ENUM_NS(State)
} // namespace UserHandState

// A class rather than a namespace: QML knows it as an uncreatable type holding UserState.Enum.
class UserState : public QObject {
    Q_OBJECT

public:
    enum Enum : int {
        Connected = 0,
        TimedOut = 1,
        LeftRoom = 2,
        Quit = 3,
        Kicked = 4,
        UserError = 5,
        Updating = 6,
        SystemError = 7,
        OnBreak = 8,
        Unknown = 9,
    };
    Q_ENUM(Enum)

    using QObject::QObject;
};

// The per-participant rights a moderator can change.
enum class UserPermissionType { Vip = 0, Screenshare = 1, Audio = 2, Video = 3, Chat = 4, Join = 5 };

std::ostream& operator<<(std::ostream& out, UserPermissionType type);

Q_DECLARE_METATYPE(UserPermissionType)
