#pragma once

// The one error code that a failed platform call ends in, as the client facade keeps it and QML
// shows it, with the two classifiers the facade and the services decide by.

#include <QObject>

class ServiceError : public QObject {
    Q_OBJECT
public:
    enum class Code {
        NoError = 0,
        VersionOutdated = 1,
        AuthenticationFailed = 2,
        InvalidRoom = 3,
        InternalError = 4,
        InternalClientError = 5,
        OtherClientConnected = 6,
        QuotaExceeded = 7,
        TokenOutdated = 8,
        InsufficientPermissions = 9,
        InvalidAction = 10,
        MeetingEnded = 11,
        RoomDeleted = 12,
        UnknownError = 13,
    };
    Q_ENUM(Code)

    // A fatal code ends the room: every code from 1 to 12 except the two internal errors.
    static bool isFatal(Code code);
    static bool isAuthenticationError(Code code);
};

Q_DECLARE_METATYPE(ServiceError::Code)
