#pragma once

// The actions a user takes inside a room that the platform performs: chat and direct messages,
// hands, permission flags, the waiting room, simulated users. One blocking call per request on the
// service's own thread; a ping every 5 seconds while a channel is set. Transport failures of the
// kinds worth reporting come out as ErrorInfo records.

#include <string>

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include "roomstate/room_info.h"
#include "roomstate/user_enums.h"
#include "service/error_info.h"
#include "service/grpc_shared_channel.h"

class GRPCException;

class GrpcService : public QObject {
    Q_OBJECT
public:
    static constexpr int pingIntervalMs = 5000;

    GrpcService();

    // Test access.
    bool isPingTimerActive() const { return _pingTimer.isActive(); }

signals:
    void serviceError(ErrorInfo info);
    void sendChatStatus(bool success);
    void tokenChanged();
    void channelChanged();
    void roomsUpdated(QList<RoomInfo> roomInfos);
    void usersMoved(bool success);

public slots:
    void addFakeUser(QString roomId, QString userId, bool vip = false, int count = 1);
    void removeFakeUser(QString roomId, QString userId);
    void setUserPermissionFlag(QString roomId, QString userId, UserPermissionType permType, bool permValue);
    void changeHandState(QString userId, QString roomId, UserHandState::State handState);
    void sendDirectMsgToUser(QString senderId, QString senderRoomId, QString senderSubroomId, QString receiverId,
        QString receiverRoomId, QString text);
    void sendDirectMsgToSubroom(QString senderId, QString senderRoomId, QString senderSubroomId,
        QString receiverSubroomId, QString receiverRoomId, QString text);
    void sendDirectMsgToRoom(
        QString senderId, QString senderRoomId, QString senderSubroomId, QString receiverRoomId, QString text);
    void sendChat(QString senderId, QString subroomId, QString roomId, QString text);
    void setToken(QByteArray token);
    void setChannel(GrpcSharedChannel channel);
    void requestWaitingRoomEnabledChange(QString roomId, bool enableWaitingRoom);
    void requestWaitingRoomWelcomeNoteChange(QString roomId, QString waitingRoomWelcomeNote);
    void moveUsersToLobby(QString roomId, QStringList userIds);

private slots:
    void ping();
    void updatePing();

private:
    // Token and channel present; otherwise the refusal is logged with `roomId` (when not null).
    bool canCall(const QString* roomId);
    bool checkSender(const QString& senderId, const QString& senderRoomId, const QString& senderSubroomId);
    void reportServiceError(const GRPCException& e);

    GrpcSharedChannel _channel;
    QTimer _pingTimer;
    std::string _token;
};
