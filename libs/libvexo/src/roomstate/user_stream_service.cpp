/*
 * Keeps a client's session with a room's user stream over a TLS socket and turns the server's
 * messages into Qt signals. A timer runs reconnect, which asks RoomInfo for the host and opens the
 * socket; once encrypted, the hello and the join message go out, and the first user stream reply
 * marks the session as joined. Received bytes collect in _readBuffer, are cut into length-prefixed
 * frames and dispatched by type. _joined gates pings and state updates, _shuttingDown turns the
 * next disconnect from a reconnect into deletion, and _subroomId carries the subroom across
 * reconnects.
 */
#include "roomstate/user_stream_service.h"

#include <cstdint>

#include <QMetaEnum>
#include <QSslCertificate>
#include <QTimer>
#include <QUrl>

#include "base/certpin.h"
#include "base/sysinfo.h"
#include "clientService/clientService.pb.h"
#include "core/buildinfo.h"
#include "core/flog.h"
#include "core/utils.h"
#include "directory/user_source.h"
#include "media/proxy_manager.h"
#include "media/utils_protobuf.h"
#include "roomstate/log_fields.h"
#include "roomstate/media_server_utils.h"
#include "roomstate/user_stream_calls.h"

namespace {

// A frame starts with its body length in four bytes, high byte first; the prefix does not count
// itself.
constexpr qsizetype framePrefixSize = 4;

std::string msText(std::chrono::milliseconds ms)
{
    return std::to_string(ms.count()) + " ms";
}

const char* bandwidthModeName(int mode)
{
    switch (mode) {
    case clientService::NORMAL:
        return "NORMAL";
    case clientService::REDUCED:
        return "REDUCED";
    case clientService::MINIMUM:
        return "MINIMUM";
    default:
        return "invalid";
    }
}

// A message without reply info counts as status 0, which stays below the limits of 500 and 1000 in
// processIncomingMsg and so passes as an ordinary message.
int statusOf(const clientService::TCPServerEvent& msg)
{
    return msg.has_replyinfo() ? msg.replyinfo().statuscode() : 0;
}

// "statusCode" as "1013(OTHER_CLIENT_CONNECTED)" and "statusMessage" when there is one.
flog::record& addMessageFields(flog::record& rec, const clientService::TCPServerEvent& msg)
{
    const int status = statusOf(msg);
    rec << flog::field("statusCode", userstream::statusText(status));
    if (msg.has_replyinfo() && !msg.replyinfo().statusmessage().empty()) {
        rec << flog::field("statusMessage", msg.replyinfo().statusmessage());
    }
    return rec;
}

// The log fields of an outgoing message; the token only by its size.
flog::record& addMessageFields(flog::record& rec, const clientService::TCPClientEvent& msg)
{
    if (msg.has_pingrequest()) {
        rec << flog::field("msgType", "pingRequest");
    } else if (msg.has_subroomjoin()) {
        rec << flog::field("msgType", "subroomJoin")
            << flog::field("subroomID", msg.subroomjoin().subroomid());
    } else if (msg.has_userstateupdate()) {
        rec << flog::field("msgType", "userStateUpdate")
            << flog::field("state", static_cast<int>(msg.userstateupdate().state()))
            << flog::field("bandwidthMode", bandwidthModeName(msg.userstateupdate().bandwidthmode()));
    } else if (msg.has_userstreamclose()) {
        rec << flog::field("msgType", "userStreamClose")
            << flog::field("reason", static_cast<int>(msg.userstreamclose().reason()));
    } else if (msg.has_userstreamrequest()) {
        rec << flog::field("msgType", "userStreamRequest")
            << flog::field("roomID", msg.userstreamrequest().roomid())
            << flog::field("subroomID", msg.userstreamrequest().subroomid());
    } else if (msg.has_hello()) {
        rec << flog::field("msgType", "clientHello");
    }
    // sendMsg fills in the access info before it logs, so the request ID and token size shown here
    // are those that go out.
    rec << flog::field("reqID", msg.accessinfo().requestid());
    if (!msg.accessinfo().accesstoken().empty()) {
        rec << flog::field("tokenSize", static_cast<int>(msg.accessinfo().accesstoken().size()));
    }
    return rec;
}

UserHandState::State convertHandState(int state)
{
    switch (state) {
    case clientService::HIDDEN:
        return UserHandState::Hidden;
    case clientService::RAISED:
        return UserHandState::Raised;
    case clientService::LOWERED:
        return UserHandState::Lowered;
    default:
        FLOG_ERROR << "convert encountered an unexpected hand state" << flog::field("state", state);
        // An unexpected value must not count as a raised hand, so it becomes Lowered.
        return UserHandState::Lowered;
    }
}

UserBandwidthMode::Mode convertBandwidthMode(int mode)
{
    switch (mode) {
    case clientService::NORMAL:
        return UserBandwidthMode::Normal;
    case clientService::REDUCED:
        return UserBandwidthMode::Reduced;
    case clientService::MINIMUM:
        return UserBandwidthMode::Minimum;
    default:
        FLOG_ERROR << "convert encountered an unexpected bandwidth mode" << flog::field("mode", "invalid");
        return UserBandwidthMode::Unknown;
    }
}

UserState::Enum convertUserState(int state)
{
    switch (state) {
    case common::CONNECTED:
        return UserState::Connected;
    case common::TIMED_OUT:
        return UserState::TimedOut;
    case common::LEFT_ROOM:
        return UserState::LeftRoom;
    case common::QUIT:
        return UserState::Quit;
    case common::KICKED:
        return UserState::Kicked;
    case common::USER_ERROR:
        return UserState::UserError;
    case common::UPDATING:
        return UserState::Updating;
    case common::SYSTEM_ERROR:
        return UserState::SystemError;
    case common::ON_BREAK:
        return UserState::OnBreak;
    // An unlisted state becomes Unknown without a log entry, unlike an unexpected hand state or
    // bandwidth mode.
    default:
        return UserState::Unknown;
    }
}

StreamContent::Type convertContentType(int type)
{
    switch (type) {
    case common::AUDIO:
        return StreamContent::Audio;
    case common::VIDEO_FACE:
        return StreamContent::VideoFace;
    case common::VIDEO_SCREEN:
        return StreamContent::VideoScreen;
    default:
        return StreamContent::Unknown;
    }
}

QString metadataValue(const clientService::UserStreamReply& reply, const char* key)
{
    // Uses find because the map is const and the key may be absent. A missing key gives a null
    // QString, which also tests as empty.
    const auto it = reply.metadata().find(key);
    return it == reply.metadata().end() ? QString() : QString::fromStdString(it->second);
}

UserInfo convertUserInfo(const clientService::UserStreamReply& reply)
{
    const common::Permissions& permissions = reply.permissions();
    UserInfo info;
    info.id = QString::fromStdString(reply.userid());
    info.self = reply.self();
    info.fake = reply.usersource() == common::FAKE_USER;
    info.clone = false;
    info.vip = permissions.vip();
    info.admin = permissions.admin();
    info.canPromote = permissions.promote();
    info.canScreenshare = permissions.screen();
    info.audioAllowed = permissions.voice();
    info.videoAllowed = permissions.video();
    info.chatAllowed = permissions.chat();
    info.joinAllowed = permissions.join();
    info.inWaitingRoom = reply.inwaitingroom();
    info.stageAppearanceTime = reply.stageappearancetime();
    info.handState = convertHandState(reply.handstate());
    // 0 stands for a time the server did not send.
    info.handStateChangeTime
        = reply.has_handstatechangetime() ? utils::timestampToMSecs(reply.handstatechangetime()) : 0;
    info.source = userSourceFromProto(reply.usersource());
    info.name = QString::fromStdString(reply.displayname());
    info.city = metadataValue(reply, "city");
    info.initials = metadataValue(reply, "initials");
    info.subroomId = QString::fromStdString(reply.subroomid());
    info.bandwidthMode = convertBandwidthMode(reply.bandwidthmode());
    info.state = convertUserState(reply.state());
    return info;
}

// Takes one complete frame off `data` (at most `size` bytes): the bytes consumed, 0 while the
// frame is incomplete. A length above the bound throws as soon as its four bytes are in, so the
// buffer never waits for a body that large.
qsizetype extractFrame(const char* data, qsizetype size, clientService::TCPServerEvent& msg)
{
    // Fewer than four bytes cannot even give the length; the caller keeps them and tries again
    // after the next read.
    if (size < framePrefixSize) {
        return 0;
    }
    // Read as unsigned bytes, since plain char may be signed and a byte of 0x80 or more would then
    // spoil the result. The bytes 00 00 01 02 give 256 + 2 = 258.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    const std::uint32_t length = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16)
        | (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
    if (length > utils::MAX_LENGTH_PREFIXED_MSG_SIZE) {
        throw FLOG_EXCEPTION("protobuf msg too large to unserialize") << flog::field("msgLen", length);
    }
    // A length of 258 makes a frame of 262 bytes. An empty body still takes 4, so a complete frame
    // cannot return 0 and the caller's loop moves on.
    const qsizetype frameSize = framePrefixSize + qsizetype(length);
    if (size < frameSize) {
        return 0;
    }
    msg.Clear();
    if (!msg.ParseFromArray(data + framePrefixSize, int(length))) {
        throw FLOG_EXCEPTION("failed to parse protobuf message (protobuf failure)")
            << flog::field("msgLen", length);
    }
    return frameSize;
}

const char* messageTypeName(UserStreamService::MessageType type)
{
    static const QMetaEnum metaEnum = QMetaEnum::fromType<UserStreamService::MessageType>();
    // valueToKey returns null for a number the enum does not declare, hence the fallback text.
    const char* key = metaEnum.valueToKey(static_cast<int>(type));
    return key ? key : "invalid";
}

} // namespace

UserStreamService::UserStreamService(GrpcSharedChannel channel, QByteArray joinToken, QString roomId,
    qint64 stageAppearanceTime, Intervals intervals)
    : _socket(this)
    , _joinToken(std::move(joinToken))
    , _roomId(std::move(roomId))
    , _pingTimer(this)
    , _reconnectTimer(this)
    , _watchdogTimer(this)
    , _connectionTimeoutTimer(this)
    , _channel(std::move(channel))
    , _stageAppearanceTime(stageAppearanceTime)
    , _intervals(intervals)
{
    // Stops the system from holding back small writes to gather them, so short messages such as
    // pings leave at once.
    _socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // These two fire once per start. The ping and watchdog timers repeat until socketStateChanged
    // or doShutdown stops them.
    _reconnectTimer.setSingleShot(true);
    _connectionTimeoutTimer.setSingleShot(true);

    // shutdown just emits, so with Qt's automatic connection the work runs in this object's thread
    // even when another thread calls it.
    connect(this, &UserStreamService::shutdownSignal, this, &UserStreamService::doShutdown);
    connect(this, &UserStreamService::userStateChanged, this, &UserStreamService::sendUserStateUpdate);
    // On statusChanged(true) this sends a coffee break or bandwidth mode set before the join. On
    // statusChanged(false) the slot returns at once, because _joined is already false.
    connect(this, &UserStreamService::statusChanged, this, &UserStreamService::sendUserStateUpdate);

    // Waits for encrypted and not for connected, so the hello and the token do not leave before
    // the TLS handshake is done.
    connect(&_socket, &QSslSocket::encrypted, this, &UserStreamService::socketConnected);
    connect(&_socket, &QAbstractSocket::stateChanged, this, &UserStreamService::socketStateChanged);
    connect(&_socket, &QAbstractSocket::errorOccurred, this, &UserStreamService::socketError);
    connect(&_socket, &QIODevice::readyRead, this, &UserStreamService::socketHasData);
    connect(&_socket, qOverload<const QList<QSslError>&>(&QSslSocket::sslErrors), this,
        &UserStreamService::socketSslErrors);

    connect(&_reconnectTimer, &QTimer::timeout, this, &UserStreamService::reconnect);
    connect(&_pingTimer, &QTimer::timeout, this, &UserStreamService::ping);
    connect(&_watchdogTimer, &QTimer::timeout, this, &UserStreamService::connectionWatchdogFired);
    connect(&_connectionTimeoutTimer, &QTimer::timeout, this, &UserStreamService::connectionTimeOut);

    // The first attempt comes from the event loop, after the constructor has returned, which gives
    // the owner time to connect to the signals.
    _reconnectTimer.start(_intervals.firstConnect);
}

UserStreamService::~UserStreamService()
{
    FLOG_DEBUG << "destroying user stream service";
}

void UserStreamService::shutdown(ShutdownReason reason)
{
    emit shutdownSignal(reason);
}

std::ostream& operator<<(std::ostream& out, const UserStreamService* service)
{
    return out << "UserStreamService{" << static_cast<const void*>(service) << "}";
}

// --- Slots of the facade ---

void UserStreamService::joinSubroom(QString subroomId)
{
    // While joined, the change is asked of the server, and _subroomId follows when the server
    // reports it. Before the join the ID is just stored and goes out with the next
    // sendAuthMessage.
    if (_joined) {
        sendSubroomJoinMsg(subroomId);
    } else {
        _subroomId = std::move(subroomId);
    }
}

void UserStreamService::setCoffeeBreak(bool coffeeBreak)
{
    // An unchanged value sends nothing. A change made while not joined is remembered and goes out
    // once the session is joined.
    if (_coffeeBreak != coffeeBreak) {
        _coffeeBreak = coffeeBreak;
        emit userStateChanged();
    }
}

void UserStreamService::freezeService() { }

void UserStreamService::setBandwidthMode(BandwidthManager::Mode mode)
{
    if (_bandwidthMode == mode) {
        return;
    }
    FLOG_DEBUG << "bandwidth mode changed" << flog::field("new", mode);
    // Stored before the signal, since sendUserStateUpdate reads _bandwidthMode while the signal is
    // being delivered.
    _bandwidthMode = mode;
    emit userStateChanged();
}

void UserStreamService::setDeployChannel(DeployChannel::Channel deployChannel)
{
    if (_deployChannel != deployChannel) {
        // Read by sendClientHello, so a change reaches the server with the hello of the next
        // connection.
        _deployChannel = deployChannel;
        emit deployChannelChanged(_deployChannel);
    }
}

void UserStreamService::setToken(QByteArray token)
{
    // An empty token is refused and the old one stays in use. A new token needs no reconnect,
    // because sendMsg copies _joinToken into the messages as they are sent.
    if (token.isEmpty()) {
        FLOG_ERROR << "trying to set an empty join token";
        return;
    }
    if (token == _joinToken) {
        return;
    }
    _joinToken = std::move(token);
    emit tokenChanged();
}

void UserStreamService::setChannel(GrpcSharedChannel channel)
{
    if (channel == _channel) {
        return;
    }
    // Used by the next RoomInfo call in reconnect; a running socket is not touched.
    _channel = std::move(channel);
    emit channelChanged();
}

// --- Connection ---

bool UserStreamService::socketConnectedState() const
{
    // True as soon as TCP is up, which is before the TLS handshake ends. Code that depends on the
    // handshake has to check isEncrypted as well.
    return _socket.state() == QAbstractSocket::ConnectedState;
}

void UserStreamService::reconnect()
{
    // A timer started before the shutdown may still fire while the object waits for its deletion.
    if (_shuttingDown) {
        FLOG_INFO << "reconnect ignored as UserStreamService is shutting down";
        return;
    }
    if (!_channel) {
        FLOG_ERROR << "empty channel in reconnect; cannot perform action";
        return;
    }
    // The host is asked for anew on each attempt, so a changed host is picked up by the next
    // reconnect.
    const userstream::RoomInfoAnswer answer = userstream::fetchRoomInfo(_channel, _joinToken, _roomId);
    if (!answer.ok) {
        // The socket has not been touched, so no state change would schedule another attempt;
        // reportErrorCode does it when the code is not fatal.
        reportErrorCode(answer.error);
        return;
    }
    const QString fullhost = QString::fromStdString(answer.tcpHost);
    // fromUserInput also takes a bare host with a port, such as example:7000, which the plain QUrl
    // parser would read as a scheme and a path.
    const QUrl url = QUrl::fromUserInput(fullhost);
    _hostName = url.host(QUrl::FullyDecoded);
    // -1 stands for a url without a port. If it is still -1 afterwards, the attempt ends below.
    const int port = ProxyManager::effectivePort(url.port(-1));
    if (!url.isValid()) {
        FLOG_ERROR << "RoomInfo returned an invalid host url" << flog::field("requestID", answer.requestId)
                   << flog::field("fullhost", fullhost);
        reportErrorCode(ServiceError::Code::InternalError);
        return;
    }
    if (port == -1) {
        FLOG_ERROR << "RoomInfo returned a url with no port" << flog::field("requestID", answer.requestId)
                   << flog::field("url", url);
        reportErrorCode(ServiceError::Code::InternalError);
        return;
    }
    // Listeners get the room data before the socket connects. If the conversion throws, the
    // attempt ends here and the exception does not escape into Qt's event handling.
    try {
        emit roomsUpdated({ roomHelpers::createRoomInfo(_roomId, answer.room) });
    } catch (const std::exception& e) {
        FLOG_ERROR << "user stream service uncaught exception" << flog::field("exception", e);
        reportErrorCode(ServiceError::Code::InternalClientError);
        return;
    }
    // Bytes of a frame cut off by the last disconnect must go. The new connection starts at a
    // frame boundary, and leftovers would be read as its length.
    _readBuffer.clear();
    FLOG_INFO << "connecting to user stream service" << flog::field("fullhost", fullhost)
              << flog::field("url", url) << flog::field("hostname", _hostName) << flog::field("port", port);
    _socket.connectToHostEncrypted(
        _hostName, static_cast<quint16>(port), QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void UserStreamService::socketConnected()
{
    // Comes before the first write, so the token is not sent to a peer that fails the pin test.
    // The disconnect leads through UnconnectedState to another attempt.
    if (!certpin::checkCertificatePinning(_socket.peerCertificate())) {
        FLOG_ERROR << "certificate failed pin test";
        _socket.disconnectFromHost();
        return;
    }
    sendClientHello();
    // Sent again on each new connection with the current _subroomId, so a user who was dropped
    // asks for the same subroom.
    sendAuthMessage();
}

// Just logs the errors. The slot does not call ignoreSslErrors, so Qt gives up the handshake and
// the connection.
void UserStreamService::socketSslErrors(const QList<QSslError>& errors)
{
    std::string text = "[";
    for (qsizetype i = 0; i < errors.size(); ++i) {
        if (i > 0) {
            text += ",";
        }
        text += errors[i].errorString().toStdString();
    }
    text += "]";
    FLOG_ERROR << "socket ssl error" << flog::field("errors", text);
}

void UserStreamService::socketStateChanged(QAbstractSocket::SocketState state)
{
    FLOG_INFO << "user stream socket state" << flog::field("state", state);
    if (state == QAbstractSocket::ConnectingState) {
        // Limits the wait for the TCP connection alone. The other states stop this timer, and from
        // ConnectedState on the watchdog covers the silence, TLS handshake included.
        _connectionTimeoutTimer.start(_intervals.connectionTimeout);
        return;
    }
    _connectionTimeoutTimer.stop();
    if (state == QAbstractSocket::UnconnectedState) {
        _disconnectTime = QDateTime::currentDateTimeUtc();
        _pingTimer.stop();
        _watchdogTimer.stop();
        // _joined is cleared before the signal so that its slots already see the session as gone.
        // A drop before the join emits no status change.
        if (_joined) {
            _joined = false;
            emit statusChanged(false);
        }
        // A shutdown with an open socket ends here: the object is deleted once the socket is
        // closed, and no new attempt is scheduled.
        if (_shuttingDown) {
            deleteLater();
            return;
        }
        scheduleReconnect();
    } else if (state == QAbstractSocket::ConnectedState) {
        // Invalid until the socket has once gone back to unconnected, so a first connection that
        // succeeds is not announced as a reconnect.
        if (_disconnectTime.isValid()) {
            const qint64 duration = _disconnectTime.msecsTo(QDateTime::currentDateTimeUtc());
            emit socketReconnected(duration);
            FLOG_INFO << "socket reconnected" << flog::field("disconnectDurationMs", duration);
        }
        _watchdogTimer.start(_intervals.watchdog);
    }
}

void UserStreamService::scheduleReconnect()
{
    // A running timer keeps its deadline; reportErrorCode may have started it just before the
    // disconnect that leads here.
    if (_reconnectTimer.isActive()) {
        return;
    }
    _reconnectTimer.start(_intervals.reconnect);
    FLOG_DEBUG << "starting connect timer"
               << flog::field("timer", _reconnectTimer.isActive() ? "active" : "inactive")
               << flog::field("connected", _joined ? "yes" : "no");
}

void UserStreamService::socketError(QAbstractSocket::SocketError socketError)
{
    const std::string description = flog::detail::enumKey(
        QMetaEnum::fromType<QAbstractSocket::SocketError>(), static_cast<int>(socketError));
    if (_shuttingDown && socketError == QAbstractSocket::RemoteHostClosedError) {
        // The expected end after the close message.
        FLOG_DEBUG << "user stream ended by the server after the close message";
        return;
    }
    FLOG_WARNING << "user stream service socket error" << flog::field("errorDescription", description);
    reportServiceError("socketError", description, "user stream service socket error");
    // Before the join there is no session to lose, so listeners get the error report alone.
    if (_joined) {
        emit connectionLost(QString::fromStdString(description));
    }
}

// processIncomingMsg restarts the watchdog for messages with a status below 1000, pongs included.
// It fires when none has come for _intervals.watchdog, counted from the TCP connection or the last
// such message.
void UserStreamService::connectionWatchdogFired()
{
    if (!socketConnectedState()) {
        return;
    }
    FLOG_ERROR << "disconnecting because no message received in a long time"
               << flog::field("time_ms", msText(_intervals.watchdog));
    _socket.disconnectFromHost();
    emit connectionLost(QStringLiteral("WatchdogTimeout"));
    reportServiceError(
        "connectionError", "watchdogTimeout", "disconnecting because no message received in a long time");
}

void UserStreamService::connectionTimeOut()
{
    if (socketConnectedState()) {
        return;
    }
    FLOG_WARNING << "user stream service connection timed out"
                 << flog::field("timeout", msText(_intervals.connectionTimeout));
    // No stream is up yet, so there is nothing to flush and abort drops the attempt at once. The
    // change to UnconnectedState then schedules the next one.
    _socket.abort();
    reportServiceError("connectionError", "timeout", "user stream service connection timed out");
}

void UserStreamService::reportErrorCode(ServiceError::Code code)
{
    emit serviceError(code);
    // Needed where no socket state change follows, as after a failed RoomInfo call. A timer that
    // already runs keeps its deadline.
    if (!ServiceError::isFatal(code) && !_reconnectTimer.isActive()) {
        _reconnectTimer.start(_intervals.reconnect);
    }
}

// Builds the detailed report for the ErrorInfo form of serviceError. Unlike reportErrorCode it
// starts no timer; its callers rely on the socket's state change for that.
void UserStreamService::reportServiceError(const char* method, const std::string& status, const char* error)
{
    ErrorInfo info;
    info.timestamp = QDateTime::currentSecsSinceEpoch();
    info.service = "userStream";
    info.method = method;
    const QString peerName = _socket.peerName();
    // The peer name is empty when the socket has no peer, as after an abort. The host found by the
    // last reconnect is reported then.
    info.endpoint = (peerName.isEmpty() ? _hostName : peerName).toStdString();
    info.endpointIP
        = _socket.peerAddress().isNull() ? std::string() : _socket.peerAddress().toString().toStdString();
    info.status = status;
    info.requestId.clear();
    info.error = error;
    emit serviceError(info);
}

void UserStreamService::doShutdown(ShutdownReason reason)
{
    if (_shuttingDown) {
        return;
    }
    // Set first, because the other slots depend on it: socketHasData drops input, reconnect
    // refuses to run and the next UnconnectedState deletes the object. A second call returns
    // above, so the first reason stands.
    _shuttingDown = true;
    FLOG_INFO << "user service shutdown initiated" << flog::field("state", _socket.state())
              << flog::field("reason", reason);
    _connectionTimeoutTimer.stop();
    // Only an encrypted stream can carry the close message. Before that (connecting, or a TLS
    // handshake the server may never finish) a message would wait in the socket for good and hold
    // the disconnect with it, so such a stream is aborted.
    if (socketConnectedState() && _socket.isEncrypted()) {
        sendGracefulDisconnectMessage(reason);
        // Stopped here because the socket stays open for a while. A ping must not follow the close
        // message, and a watchdog timeout would report a lost connection.
        _reconnectTimer.stop();
        _pingTimer.stop();
        _watchdogTimer.stop();
        _socket.flush();
        // Closing with data still unread makes the kernel reset the connection, and the reset
        // can cost the server the close message it has not read yet. The server ends the stream
        // once it has the close message, so the socket is left open for that, reading and
        // dropping whatever still comes, and ended here only when the server does not. By then
        // the server had its chance; a disconnect could wait for ever on data a stalled peer never
        // takes, so the socket is aborted.
        QTimer::singleShot(_intervals.closeReply, this, [this] {
            // If the server has closed in time, the state is already unconnected and nothing is
            // left to do. Otherwise the abort brings about the state change that deletes the
            // object.
            if (_socket.state() != QAbstractSocket::UnconnectedState) {
                FLOG_DEBUG << "server did not end the user stream after the close message, aborting it";
                _socket.abort();
            }
        });
        return;
    }
    if (_socket.state() != QAbstractSocket::UnconnectedState) {
        _socket.abort();
    }
    // Needed for a socket that was unconnected already and so gives no state change. After an
    // abort socketStateChanged has asked for deletion too, and the second request has no further
    // effect.
    deleteLater();
}

// --- Receiving ---

void UserStreamService::socketHasData()
{
    if (_shuttingDown) {
        _socket.readAll(); // after the close message nothing more is handled
        return;
    }
    processSocketData(_socket.readAll());
}

void UserStreamService::processSocketData(const QByteArray& data)
{
    // TCP keeps no message borders: a read may hold several frames or a part of one. If 30 bytes
    // hold frames of 10 and 12, offset ends at 22 and the last 8 bytes wait for the next read.
    _readBuffer.append(data);
    qsizetype offset = 0;
    try {
        clientService::TCPServerEvent msg;
        while (true) {
            // The pointer is taken anew in each round, as a handler may have changed the buffer.
            const qsizetype used
                = extractFrame(_readBuffer.constData() + offset, _readBuffer.size() - offset, msg);
            if (used == 0) {
                break;
            }
            offset += used;
            processIncomingMsg(msg);
            // A cleared buffer has size 0 while offset is at least 4, so the test holds. Going on
            // would read past the end of the buffer.
            if (_readBuffer.size() < offset) {
                // A handler discarded the buffer.
                return;
            }
        }
    } catch (const flog::exception& e) {
        FLOG_ERROR << "exception from extractMsg" << flog::field("error", std::string(e.what()));
        // After a bad length the start of the next frame is unknown, so the connection is given
        // up; a body that does not parse is treated the same way.
        _socket.disconnectFromHost();
        _readBuffer.clear();
        return;
    }
    // One removal after the loop, so the remaining bytes are moved once and not after each frame.
    _readBuffer.remove(0, offset);
}

UserStreamService::MessageType UserStreamService::messageType(const clientService::TCPServerEvent& msg)
{
    // The payload decides before the status does. The status counts just for messages with none of
    // these payloads, such as a welcome or a pong.
    if (msg.has_userstreamreply()) {
        return MessageType::UserUpdate;
    }
    if (msg.has_chatmessage()) {
        return MessageType::Chat;
    }
    if (msg.has_subroomupdate()) {
        return MessageType::SubroomUpdate;
    }
    if (msg.has_roomupdate()) {
        return MessageType::RoomUpdate;
    }
    if (msg.has_mediaserverlist()) {
        return MessageType::MediaServerListUpdate;
    }
    if (msg.has_upstreamaccesskeychangeevent()) {
        return MessageType::UpstreamAccessKeyChange;
    }
    if (msg.has_waitingroomoptionsupdate()) {
        return MessageType::WaitingRoomOptionsUpdate;
    }
    switch (statusOf(msg)) {
    case common::WELCOME:
        return MessageType::Welcome;
    case common::PONG:
        return MessageType::Pong;
    case common::ACCEPTED:
        return MessageType::Accepted;
    case common::DOWNGRADED:
        return MessageType::Downgraded;
    default:
        return MessageType::Unknown;
    }
}

void UserStreamService::processIncomingMsg(const clientService::TCPServerEvent& msg)
{
    const int status = statusOf(msg);
    // A status of 1000 or more ends the session, while 500 to 999 is logged and the message is
    // handled as usual. A status of 1013 thus reports its error code, disconnects and skips the
    // rest of the read.
    if (status >= 1000) {
        addMessageFields(FLOG_WARNING << "user stream error", msg);
        reportErrorCode(userstream::toServiceErrorCode(status));
        _socket.disconnectFromHost();
        _readBuffer.clear(); // the session is over: later frames of this read are not handled
        return;
    }
    if (status >= 500) {
        addMessageFields(FLOG_WARNING << "received a warning from engine", msg);
    }
    // A message that gets this far shows that the server is alive, even if its handling fails
    // below. For a pong this restart is the whole effect.
    _watchdogTimer.start(_intervals.watchdog);

    const MessageType type = messageType(msg);
    // One message that cannot be handled must not end the session. The exception is logged with
    // the message's status, and processSocketData goes on with the next frame.
    try {
        switch (type) {
        case MessageType::Welcome:
            addMessageFields(FLOG_INFO << "received welcome msg from engine", msg);
            processServerHello(msg);
            break;
        case MessageType::Pong:
            break;
        case MessageType::Chat:
            processChatMsg(msg);
            break;
        case MessageType::SubroomUpdate:
            processSubroomMsg(msg);
            break;
        case MessageType::UserUpdate:
            processUserStreamMsg(msg);
            break;
        case MessageType::RoomUpdate:
            emit roomsUpdated({ roomHelpers::createRoomInfo(_roomId, msg.roomupdate()) });
            break;
        case MessageType::Accepted:
            addMessageFields(FLOG_DEBUG << "message accepted by server", msg);
            break;
        case MessageType::MediaServerListUpdate:
            emit mediaServerListsReceived(
                mediaServerUtils::convertToMediaServerList(msg.mediaserverlist().audioservers()),
                mediaServerUtils::convertToMediaServerList(msg.mediaserverlist().videoservers()));
            break;
        case MessageType::UpstreamAccessKeyChange:
            processUpstreamAccessKeyChangeMsg(msg);
            break;
        case MessageType::WaitingRoomOptionsUpdate:
            processWaitingRoomOptionsUpdate(msg);
            break;
        case MessageType::Downgraded:
            addMessageFields(FLOG_DEBUG << "downgraded because participant limit is reached", msg);
            emit selfUserDowngraded();
            break;
        case MessageType::Unknown:
            addMessageFields(FLOG_INFO << "received message is unprocessed by the client", msg);
            // Thrown so that the handler below logs it as an error with the message fields.
            throw FLOG_EXCEPTION("unhandled message in UserStreamService")
                << flog::field("msgType", messageTypeName(type));
        }
    } catch (flog::exception& e) {
        addMessageFields(FLOG_ERROR << std::move(e), msg);
    } catch (const std::exception& e) {
        addMessageFields(FLOG_ERROR << e.what(), msg);
    }
}

void UserStreamService::processServerHello(const clientService::TCPServerEvent& msg)
{
    const clientService::ServerHello& hello = msg.hello();
    // The server's version and capabilities are logged here and not stored.
    FLOG_DEBUG << "processing serverHello message" << flog::field("serverVersion", hello.version())
               << flog::field("bandwidthModeCapability", hello.capabilities().bandwidthmode() ? "yes" : "no");
}

void UserStreamService::processChatMsg(const clientService::TCPServerEvent& msg)
{
    const common::ChatMessage& chat = msg.chatmessage();
    ChatMsgInfo info;
    info.msgId = QString::fromStdString(chat.id());
    info.fromUserId = QString::fromStdString(chat.sender().userid());
    info.text = QString::fromStdString(chat.text());
    info.subroomId = QString::fromStdString(chat.receiver().subroomid());
    info.language = QString::fromStdString(chat.language());
    info.sourceLanguage = QString::fromStdString(chat.sourcelanguage());
    info.senderDisplayName = QString::fromStdString(chat.senderdisplayname());
    info.timestamp = QDateTime::fromMSecsSinceEpoch(chat.time(), Qt::UTC);
    // A leading 0x07 makes the message invisible, whatever its type on the wire. remove takes out
    // each occurrence and not just the first, so 0x07 a 0x07 b becomes ab.
    if (info.text.startsWith(QChar(0x07))) {
        info.text.remove(QChar(0x07));
        info.type = ChatMsgType::Invisible;
    } else {
        switch (chat.type()) {
        case common::ROOM_CHAT:
            info.type = ChatMsgType::RoomChat;
            break;
        case common::TRANSCRIPTION:
            info.type = ChatMsgType::Transcription;
            break;
        case common::DIRECT:
            info.type = ChatMsgType::Direct;
            break;
        default:
            info.type = ChatMsgType::Unknown;
            break;
        }
    }
    // Goes by the type on the wire, so an invisible direct message still gets its kind of
    // receiver. A user ID wins over a subroom ID, and with neither the message is for the room.
    if (chat.type() == common::DIRECT) {
        if (!chat.receiver().userid().empty()) {
            info.subType = ChatMsgType::ToUser;
        } else if (!chat.receiver().subroomid().empty()) {
            info.subType = ChatMsgType::ToGroup;
        } else {
            info.subType = ChatMsgType::ToRoom;
        }
    } else {
        info.subType = ChatMsgType::ToGroup;
    }
    FLOG_DEBUG << "received message from engine" << printedField("chatMsgInfo", info);
    emit newChatMsg(info);
}

void UserStreamService::processSubroomMsg(const clientService::TCPServerEvent& msg)
{
    const clientService::SubRoomUpdate& update = msg.subroomupdate();
    if (!update.has_subroom()) {
        // Caught in processIncomingMsg, so the update is logged and dropped while the session goes
        // on.
        throw FLOG_EXCEPTION("missing subroom submessage in subroom Update");
    }
    switch (update.action()) {
    // Both actions emit the same signal, so a listener has to look up the ID to tell a new subroom
    // from a changed one.
    case clientService::CREATE:
    case clientService::UPDATE: {
        SubroomInfo info;
        info.id = QString::fromStdString(update.subroom().subroomid());
        info.name = QString::fromStdString(update.subroom().displayname());
        info.sort = update.subroom().sort();
        emit subroomUpdate(info);
        break;
    }
    case clientService::REMOVE:
        emit subroomDelete(QString::fromStdString(update.subroom().subroomid()));
        break;
    // An action not listed above is passed over without a log entry.
    default:
        break;
    }
}

void UserStreamService::processUserStreamMsg(const clientService::TCPServerEvent& msg)
{
    if (!_joined) {
        addMessageFields(FLOG_INFO << "processing first user stream msg", msg);
        // Set before the signal, because statusChanged(true) runs sendUserStateUpdate, which sends
        // nothing while _joined is false. The NoError that follows tells listeners that an earlier
        // failure is over.
        _joined = true;
        emit statusChanged(true);
        emit serviceError(ServiceError::Code::NoError);
    }
    const clientService::UserStreamReply& reply = msg.userstreamreply();
    const int status = statusOf(msg);
    if (status == common::USER_UPDATE) {
        // Pings begin with the first user update of a session. Later updates leave the running
        // timer alone; restarting it would let a busy room put the ping off again and again.
        if (!_pingTimer.isActive()) {
            _pingTimer.start(_intervals.firstPing);
        }
        QList<MediaStreamInfo> streams;
        for (const auto& [id, stream] : reply.mediastreams()) {
            const StreamContent::Type content = convertContentType(stream.type());
            // A stream of a type this client does not know is left out, and the user is still
            // reported with the others.
            if (content == StreamContent::Unknown) {
                continue;
            }
            MediaStreamInfo info;
            info.id = QString::fromStdString(id);
            info.url = QUrl(QString::fromStdString(stream.uri()), QUrl::TolerantMode);
            info.streamAccessKey = QByteArray::fromStdString(stream.streamaccesskey());
            info.content = content;
            info.dir = stream.upstream() ? StreamDir::Upstream : StreamDir::Downstream;
            info.createdAt = stream.createdat();
            streams.append(info);
        }
        const UserInfo info = convertUserInfo(reply);
        addMessageFields(FLOG_DEBUG << "received user update" << flog::field("subroomID", reply.subroomid())
                                    << printedField("userInfo", info) << flog::field("userID", reply.userid())
                                    << flog::field("bandwidthMode", bandwidthModeName(reply.bandwidthmode())),
            msg);
        emit userUpdate(info, streams);
        // The subroom reported by the server is what the next join message asks for and what
        // sendSubroomJoinMsg compares with.
        if (info.self) {
            _subroomId = info.subroomId;
        }
    } else if (status == common::USER_LEAVE) {
        addMessageFields(
            FLOG_DEBUG << "received USER_LEAVE from engine" << flog::field("userID", reply.userid()), msg);
        emit userLeft(QString::fromStdString(reply.userid()));
        // Once the server reports the self user as gone, the next join message names no subroom
        // unless joinSubroom has set one.
        if (reply.self()) {
            _subroomId.clear();
        }
    } else {
        addMessageFields(FLOG_ERROR << "unexpected user stream reply code", msg);
        // Neither an update nor a leave: the session is given up. Clearing the buffer afterwards
        // makes processSocketData stop before the next frame.
        reportErrorCode(ServiceError::Code::InternalError);
        _socket.disconnectFromHost();
        _readBuffer.clear();
    }
}

void UserStreamService::processUpstreamAccessKeyChangeMsg(const clientService::TCPServerEvent& msg)
{
    const clientService::UpstreamAccessKeyChangeEvent& event = msg.upstreamaccesskeychangeevent();
    QList<StreamContent::Type> contentTypes;
    std::string keys = "[";
    for (int i = 0; i < event.streamcontenttype_size(); ++i) {
        const StreamContent::Type type = convertContentType(event.streamcontenttype(i));
        // Unknown types stay in the list, so its length and order match the event, whereas
        // processUserStreamMsg skips them.
        contentTypes.append(type);
        if (i > 0) {
            keys += ",";
        }
        keys += flog::detail::enumKey(QMetaEnum::fromType<StreamContent::Type>(), type);
    }
    keys += "]";
    FLOG_DEBUG << "upstream access key change event received" << flog::field("contentTypes", keys);
    emit requestUpstreamAccessKeyChange(contentTypes, QByteArray::fromStdString(event.data()));
}

void UserStreamService::processWaitingRoomOptionsUpdate(const clientService::TCPServerEvent& msg)
{
    const auto& options = msg.waitingroomoptionsupdate();
    // An absent field counts as disabled, and an absent note as an empty one.
    const bool enabled = options.has_enabled() && options.enabled();
    const QString note
        = options.has_welcomenote() ? QString::fromStdString(options.welcomenote()) : QString();
    // The log tells whether there is a note, not what it says.
    FLOG_DEBUG << "waiting room option update event received" << flog::field("enabled", enabled)
               << flog::field("hasWaitingRoomWelcomeNote", note.isEmpty() ? "no" : "yes");
    emit waitingRoomOptionsChanged(enabled, note);
}

// --- Sending ---

void UserStreamService::sendMsg(clientService::TCPClientEvent& msg, const char* logText)
{
    // Callers set just their payload; the access info is added here, with a newly drawn request
    // ID.
    msg.mutable_accessinfo()->set_requestid(utils::nextRequestId());
    msg.mutable_accessinfo()->set_accesstoken(_joinToken.toStdString());
    // ping passes null to keep its regular messages out of the log.
    if (logText) {
        addMessageFields(FLOG_DEBUG << logText, msg);
    }
    QByteArray bytes;
    if (!utils::serializeMsg(bytes, msg)) {
        addMessageFields(FLOG_ERROR << "failed to serialize message", msg);
        _socket.disconnectFromHost();
        return;
    }
    // On a closed socket the message is dropped without a log entry; nothing is queued for the
    // next connection.
    if (_socket.isOpen()) {
        _socket.write(bytes);
    }
}

void UserStreamService::sendClientHello()
{
    clientService::TCPClientEvent msg;
    clientService::ClientHello* hello = msg.mutable_hello();
    hello->set_clientversion(buildinfo::buildNumber());
    hello->mutable_capabilities()->set_mediaservervideo(false);
    hello->set_ostype(utils::osName().toStdString());
    const sysinfo::OsDescription os = sysinfo::osPrettyInfo();
    hello->set_osname(os.productName.toStdString());
    hello->set_osversion(os.version.toStdString());
    // A special channel is sent as it is. Otherwise the two parts are joined and just the second
    // is lowercased: environment test and channel text Beta give test-beta.
    const QString special = buildinfo::specialDeployChannel();
    const QString channel = special.isEmpty()
        ? buildinfo::environment() + QLatin1Char('-') + DeployChannel::toString(_deployChannel).toLower()
        : special;
    hello->set_deploychannel(channel.toStdString());
    sendMsg(msg, "sending clientHello message");
}

void UserStreamService::sendAuthMessage()
{
    clientService::TCPClientEvent msg;
    clientService::UserStreamRequest* request = msg.mutable_userstreamrequest();
    request->set_roomid(_roomId.toStdString());
    // Empty as long as no subroom was asked for and the server has named none.
    request->set_subroomid(_subroomId.toStdString());
    request->set_stageappearancetime(_stageAppearanceTime);
    sendMsg(msg, "sending auth message (join message)");
}

void UserStreamService::ping()
{
    if (!_joined) {
        return;
    }
    clientService::TCPClientEvent msg;
    msg.mutable_pingrequest();
    sendMsg(msg, nullptr);
    // The first ping comes after _intervals.firstPing; the interval set here spaces the later
    // ones.
    _pingTimer.setInterval(_intervals.ping);
}

void UserStreamService::sendUserStateUpdate()
{
    // Nothing is lost by returning here: the coffee break and bandwidth mode are read when the
    // message is built, and statusChanged(true) calls this again after the join.
    if (!_joined) {
        return;
    }
    clientService::TCPClientEvent msg;
    clientService::UserStateUpdate* update = msg.mutable_userstateupdate();
    update->set_state(_coffeeBreak ? common::ON_BREAK : common::CONNECTED);
    switch (_bandwidthMode) {
    case BandwidthManager::Reduced:
        update->set_bandwidthmode(clientService::REDUCED);
        break;
    case BandwidthManager::Minimum:
        update->set_bandwidthmode(clientService::MINIMUM);
        break;
    // Modes other than Reduced and Minimum go out as NORMAL.
    default:
        update->set_bandwidthmode(clientService::NORMAL);
        break;
    }
    sendMsg(msg, "sending userStateUpdate msg");
}

void UserStreamService::sendSubroomJoinMsg(const QString& subroomId)
{
    if (subroomId.isEmpty()) {
        return;
    }
    // _subroomId is not changed by sending the request but by the server's update of the self
    // user. Until that arrives, a second request for the same subroom is sent again.
    if (subroomId == _subroomId) {
        FLOG_DEBUG << "already in subroom, will not send join message" << flog::field("subroomId", subroomId);
        return;
    }
    clientService::TCPClientEvent msg;
    msg.mutable_subroomjoin()->set_subroomid(subroomId.toStdString());
    sendMsg(msg, "sending subroom join message");
    emit subroomChangeRequestedByUser();
}

void UserStreamService::sendMediaServerListsRequest()
{
    // Asks for a connected socket and not for _joined, so the request can go out before the first
    // user reply. The lists reach listeners through mediaServerListsReceived.
    if (!socketConnectedState()) {
        return;
    }
    clientService::TCPClientEvent msg;
    msg.mutable_mediaserverlistrequest()->set_audio(true);
    // The second mutable call returns the submessage created by the first, so both flags end up in
    // one request.
    msg.mutable_mediaserverlistrequest()->set_video(true);
    sendMsg(msg, "sending media server list request message");
}

void UserStreamService::sendGracefulDisconnectMessage(ShutdownReason reason)
{
    clientService::TCPClientEvent msg;
    // Stays INVALID for a reason not listed below. The message is sent even then, because
    // doShutdown waits for the server to end the stream in answer to it.
    clientService::CloseReason wireReason = clientService::INVALID;
    switch (reason) {
    case ShutdownReason::Quitting:
        wireReason = clientService::QUITTING;
        break;
    case ShutdownReason::Updating:
        wireReason = clientService::CLIENT_UPDATING;
        break;
    case ShutdownReason::ChangingRoom:
        wireReason = clientService::LEAVING_ROOM;
        break;
    default:
        break;
    }
    msg.mutable_userstreamclose()->set_reason(wireReason);
    sendMsg(msg, "sending graceful d/c message");
}
