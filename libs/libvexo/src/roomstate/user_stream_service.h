#pragma once

// The user stream: one pinned TLS connection to the platform's user-stream server while the user
// is in a room. It finds the host through the RoomInfo call, announces the client, joins the room
// and a subroom, reports the own state, keeps the connection alive with pings and reconnects after
// every disconnect until it is shut down. Received messages become participant, chat, subroom,
// room, media-server list, access-key and waiting-room signals.
//
// Constructed on the caller's thread, then moved (with its socket and timers) to its own thread;
// every slot runs there. Connections with the facade cross threads and are queued.

#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include <QAbstractSocket>
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSslError>
#include <QSslSocket>
#include <QString>
#include <QTimer>

#include "media/bandwidth_manager.h"
#include "media/media_stream_info.h"
#include "roomstate/chat_msg_info.h"
#include "roomstate/media_server_info.h"
#include "roomstate/room_info.h"
#include "roomstate/shutdown_reason.h"
#include "roomstate/subroom_info.h"
#include "roomstate/user_info.h"
#include "service/deploy_channel.h"
#include "service/error_info.h"
#include "service/grpc_shared_channel.h"
#include "service/service_error.h"

namespace clientService {
class TCPClientEvent;
class TCPServerEvent;
} // namespace clientService

// The connection's timing. The defaults are the production values; tests shorten them.
struct UserStreamIntervals {
    std::chrono::milliseconds firstConnect { 10 }; // from construction to the first attempt
    std::chrono::milliseconds reconnect { 2000 }; // after a disconnect or a non-fatal failure
    std::chrono::milliseconds firstPing { 1 }; // from the first participant update to the first ping
    std::chrono::milliseconds ping { 2000 }; // between pings
    std::chrono::milliseconds watchdog { 10000 }; // silence that ends a connection
    std::chrono::milliseconds connectionTimeout { 15000 }; // from connecting to connected
    std::chrono::milliseconds closeReply { 1000 }; // for the server to end the stream after the close
                                                   // message; then the socket is aborted
};

class UserStreamService : public QObject {
    Q_OBJECT

public:
    using Intervals = UserStreamIntervals;

    // Message kinds of the server, in the order they are recognised.
    enum class MessageType {
        UserUpdate,
        Chat,
        SubroomUpdate,
        RoomUpdate,
        MediaServerListUpdate,
        UpstreamAccessKeyChange,
        WaitingRoomOptionsUpdate,
        Welcome,
        Pong,
        Accepted,
        Downgraded,
        Unknown,
    };
    Q_ENUM(MessageType)

    UserStreamService(GrpcSharedChannel channel, QByteArray joinToken, QString roomId,
        qint64 stageAppearanceTime, Intervals intervals = Intervals());
    ~UserStreamService() override;

    // Emits shutdownSignal; the service closes and deletes itself on its own thread.
    void shutdown(ShutdownReason reason);

    // The receive step: appends bytes to the read buffer and handles every complete frame in it.
    // A frame that does not parse drops the connection and discards the buffer.
    void processSocketData(const QByteArray& data);

    // Read-only views for tests and the facade.
    bool joined() const { return _joined; }
    const QString& subroomId() const { return _subroomId; }
    qsizetype readBufferSize() const { return _readBuffer.size(); }
    DeployChannel::Channel deployChannel() const { return _deployChannel; }
    bool reconnectScheduled() const { return _reconnectTimer.isActive(); }

    static MessageType messageType(const clientService::TCPServerEvent& msg);

public slots:
    void joinSubroom(QString subroomId);
    void setCoffeeBreak(bool coffeeBreak);
    void freezeService();
    void setBandwidthMode(BandwidthManager::Mode mode);
    void setDeployChannel(DeployChannel::Channel deployChannel);
    void setToken(QByteArray token);
    void setChannel(GrpcSharedChannel channel);
    void sendMediaServerListsRequest();

signals:
    void shutdownSignal(ShutdownReason reason);
    void userUpdate(UserInfo userInfo, QList<MediaStreamInfo> streams);
    void userLeft(QString id);
    void statusChanged(bool connected);
    void serviceError(ServiceError::Code code);
    void serviceError(ErrorInfo info);
    void newChatMsg(ChatMsgInfo chatMsg);
    void selfUserDowngraded();
    void subroomDelete(QString id);
    void subroomUpdate(SubroomInfo subroomInfo);
    void roomsUpdated(QList<RoomInfo> roomInfos);
    void connectionLost(QString reason);
    void socketReconnected(qlonglong disconnectDuration);
    void userStateChanged();
    void deployChannelChanged(DeployChannel::Channel deployChannel);
    void tokenChanged();
    void channelChanged();
    void mediaServerListsReceived(QList<MediaServerInfo> audioServers, QList<MediaServerInfo> videoServers);
    void requestUpstreamAccessKeyChange(QList<StreamContent::Type> contentTypes, QByteArray opaqueData);
    void waitingRoomOptionsChanged(bool waitingRoomEnabled, QString waitingRoomWelcomeNote);
    void subroomChangeRequestedByUser();

private slots:
    void doShutdown(ShutdownReason reason);
    void socketHasData();
    void socketSslErrors(const QList<QSslError>& errors);
    void socketStateChanged(QAbstractSocket::SocketState state);
    void socketError(QAbstractSocket::SocketError socketError);
    void socketConnected();
    void reconnect();
    void ping();
    void connectionWatchdogFired();
    void connectionTimeOut();
    void sendUserStateUpdate();

private:
    void processIncomingMsg(const clientService::TCPServerEvent& msg);
    void processServerHello(const clientService::TCPServerEvent& msg);
    void processChatMsg(const clientService::TCPServerEvent& msg);
    void processSubroomMsg(const clientService::TCPServerEvent& msg);
    void processUserStreamMsg(const clientService::TCPServerEvent& msg);
    void processUpstreamAccessKeyChangeMsg(const clientService::TCPServerEvent& msg);
    void processWaitingRoomOptionsUpdate(const clientService::TCPServerEvent& msg);

    void sendClientHello();
    void sendAuthMessage();
    void sendSubroomJoinMsg(const QString& subroomId);
    void sendGracefulDisconnectMessage(ShutdownReason reason);
    void sendMsg(clientService::TCPClientEvent& msg, const char* logText);

    void scheduleReconnect();
    void reportErrorCode(ServiceError::Code code);
    void reportServiceError(const char* method, const std::string& status, const char* error);
    bool socketConnectedState() const;

    bool _shuttingDown = false;
    QSslSocket _socket;
    QString _subroomId;
    QByteArray _readBuffer;
    QByteArray _joinToken;
    QString _roomId;
    QString _hostName;
    QTimer _pingTimer;
    QTimer _reconnectTimer;
    QTimer _watchdogTimer;
    QTimer _connectionTimeoutTimer;
    bool _joined = false;
    bool _coffeeBreak = false;
    GrpcSharedChannel _channel;
    QDateTime _disconnectTime;
    BandwidthManager::Mode _bandwidthMode = BandwidthManager::Normal;
    DeployChannel::Channel _deployChannel = DeployChannel::Stable;
    qint64 _stageAppearanceTime = 0;
    Intervals _intervals;
};

// "UserStreamService{<address>}"
std::ostream& operator<<(std::ostream& out, const UserStreamService* service);
