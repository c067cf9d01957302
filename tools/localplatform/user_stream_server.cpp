#include "user_stream_server.h"

#include <algorithm>
#include <future>
#include <optional>
#include <map>
#include <mutex>
#include <set>

#include <sys/socket.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include "common/chat.pb.h"
#include "local_platform.h"
#include "platform_state.h"
#include "stream_framing.h"

namespace localplatform {

namespace {

constexpr const char* lobbyId = "00000000-0000-0000-0000-000000000000";
constexpr int statusAuthenticationError = 1002;
constexpr int statusInsufficientPermissions = 1006;
constexpr int statusOtherClientConnected = 1013;
constexpr int statusRoomNotFound = 1025;
constexpr int statusMessageTooLong = 1043;
constexpr int statusBadSubroom = 500;
constexpr std::size_t maxChatBytes = 5000;

std::int64_t nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

clientService::TCPServerEvent statusEvent(int status, const std::string& message = std::string())
{
    clientService::TCPServerEvent event;
    event.mutable_replyinfo()->set_statuscode(static_cast<common::ReplyStatusCode>(status));
    if (!message.empty()) {
        event.mutable_replyinfo()->set_statusmessage(message);
    }
    return event;
}

template <typename Reply> Answer replyWithStatus(int status, const std::string& message = std::string())
{
    Answer answer;
    auto reply = std::make_unique<Reply>();
    if (status != 0) {
        reply->mutable_replyinfo()->set_statuscode(static_cast<common::ReplyStatusCode>(status));
        reply->mutable_replyinfo()->set_statusmessage(message);
    }
    answer.reply = std::move(reply);
    return answer;
}

} // namespace

struct Connection {
    QPointer<QSslSocket> socket;
    QByteArray buffer;
    std::string userId;
    std::string roomId;
    bool joined = false;
    QTimer* silence = nullptr;
    // Control: an id for the control's state, a stalled stream reads and writes nothing, a held
    // one keeps its join and every later frame until released.
    int id = 0;
    bool stalled = false;
    bool held = false;
    std::vector<clientService::TCPClientEvent> heldEvents;
};

struct Member {
    std::string userId;
    std::string name;
    std::string subroom; // empty: the lobby
    int handState = clientService::HIDDEN;
    std::int64_t handChangeMs = 0;
    std::int64_t stageTime = 0;
    int state = common::CONNECTED;
    int bandwidthMode = clientService::NORMAL;
    bool waiting = false; // in the waiting room: seen only by itself and the admins
    Connection* connection = nullptr;
    QTimer* grace = nullptr;
};

struct RoomState {
    std::map<std::string, Member> members;
};

struct UserStreamServer::Impl : QObject {
    Impl(LocalPlatform& p, std::string media, Timing t)
        : platform(p)
        , mediaServer(std::move(media))
        , timing(t)
    {
    }

    LocalPlatform& platform;
    std::string mediaServer;
    Timing timing;
    QThread thread;
    QSslServer* server = nullptr; // lives on `thread`
    std::map<QSslSocket*, std::unique_ptr<Connection>> connections;
    std::map<std::string, RoomState> rooms;
    std::atomic<int> listeningPort { 0 };

    // Control state; the hooks are at the end of this file.
    int nextStreamId = 1;
    // Joins to hold, by user ("" for anyone's), each with its release time when it has one.
    std::map<std::string, std::optional<std::chrono::milliseconds>> holdJoinsOf;
    std::mutex tcpHostMutex;
    std::map<std::string, std::string> tcpHosts;
    bool holdFrame(Connection& c, const clientService::TCPClientEvent& event);
    int releaseHeld();
    void release(Connection& c);
    Connection* findStream(const StreamSelector& which);
    std::string tcpHostFor(const std::string& roomId);

    // Runs `f` on the server's thread; waits at most `wait` for it.
    template <typename F> auto run(F f, std::chrono::milliseconds wait) -> std::optional<decltype(f())>
    {
        using R = decltype(f());
        if (QThread::currentThread() == &thread) {
            return f();
        }
        auto promise = std::make_shared<std::promise<R>>();
        auto future = promise->get_future();
        QMetaObject::invokeMethod(this, [promise, f]() mutable { promise->set_value(f()); }, Qt::QueuedConnection);
        if (future.wait_for(wait) != std::future_status::ready) {
            return std::nullopt;
        }
        return future.get();
    }

    const RoomEntry* roomEntry(const std::string& roomId) const
    {
        for (const CompanyEntry& company : platform.state().scenario().companies) {
            for (const RoomEntry& room : company.rooms) {
                if (room.id == roomId) {
                    return &room;
                }
            }
        }
        return nullptr;
    }

    std::string userName(const std::string& userId) const
    {
        for (const UserEntry& user : platform.state().scenario().users) {
            if (user.id == userId) {
                return user.name;
            }
        }
        return userId;
    }

    void journal(const char* direction, const Connection& c, const google::protobuf::Message& msg)
    {
        platform.writeStreamJournal(direction, c.userId, c.roomId, msg);
    }

    void send(Connection& c, const clientService::TCPServerEvent& event)
    {
        if (c.socket && c.socket->state() == QAbstractSocket::ConnectedState && !c.stalled) {
            journal("toClient", c, event);
            c.socket->write(makeStreamFrame(event));
        }
    }

    const UserEntry* userEntry(const std::string& userId) const
    {
        for (const UserEntry& user : platform.state().scenario().users) {
            if (user.id == userId) {
                return &user;
            }
        }
        return nullptr;
    }

    bool isAdmin(const std::string& roomId, const std::string& userId) const
    {
        const RoomEntry* room = roomEntry(roomId);
        return room && std::find(room->admins.begin(), room->admins.end(), userId) != room->admins.end();
    }

    clientService::TCPServerEvent userEvent(const std::string& roomId, const Member& m, const std::string& receiverId) const
    {
        clientService::TCPServerEvent event = statusEvent(common::USER_UPDATE);
        clientService::UserStreamReply* reply = event.mutable_userstreamreply();
        reply->set_userid(m.userId);
        reply->set_displayname(m.name);
        reply->set_state(static_cast<common::UserState>(m.state));
        reply->set_subroomid(m.subroom.empty() ? lobbyId : m.subroom);
        reply->set_self(m.userId == receiverId);
        common::Permissions* p = reply->mutable_permissions();
        p->set_join(true);
        p->set_voice(true);
        p->set_video(true);
        p->set_chat(true);
        p->set_screen(true);
        if (isAdmin(roomId, m.userId)) {
            p->set_admin(true);
            p->set_promote(true);
            p->set_vip(true);
        }
        if (const UserEntry* user = userEntry(m.userId)) {
            if (!user->city.empty()) {
                (*reply->mutable_metadata())["city"] = user->city;
            }
            if (!user->initials.empty()) {
                (*reply->mutable_metadata())["initials"] = user->initials;
            }
        }
        reply->set_bandwidthmode(static_cast<clientService::BandwidthMode>(m.bandwidthMode));
        reply->set_stageappearancetime(m.stageTime);
        reply->set_handstate(static_cast<clientService::HandState>(m.handState));
        if (m.handChangeMs != 0) {
            reply->mutable_handstatechangetime()->set_seconds(m.handChangeMs / 1000);
            reply->mutable_handstatechangetime()->set_nanos(int(m.handChangeMs % 1000) * 1000000);
        }
        reply->set_usersource(common::CLIENT_APP);
        reply->set_inwaitingroom(m.waiting);
        return event;
    }

    // Waiting users see only themselves; the others see them only when admins.
    bool sees(const std::string& roomId, const Member& receiver, const Member& subject) const
    {
        if (receiver.userId == subject.userId) {
            return true;
        }
        if (receiver.waiting) {
            return false;
        }
        return !subject.waiting || isAdmin(roomId, receiver.userId);
    }

    void broadcastMember(const std::string& roomId, const Member& m)
    {
        for (auto& [id, other] : rooms[roomId].members) {
            if (other.connection && other.connection->joined && sees(roomId, other, m)) {
                send(*other.connection, userEvent(roomId, m, id));
            }
        }
    }

    void broadcastLeave(const std::string& roomId, const std::string& userId)
    {
        clientService::TCPServerEvent event = statusEvent(common::USER_LEAVE);
        event.mutable_userstreamreply()->set_userid(userId);
        for (auto& [id, other] : rooms[roomId].members) {
            if (other.connection && other.connection->joined && id != userId) {
                send(*other.connection, event);
            }
        }
    }

    void removeMember(const std::string& roomId, const std::string& userId)
    {
        auto& members = rooms[roomId].members;
        auto it = members.find(userId);
        if (it == members.end()) {
            return;
        }
        if (it->second.grace) {
            it->second.grace->deleteLater();
        }
        members.erase(it);
        broadcastLeave(roomId, userId);
    }

    // The stream ended without a close: the user shows TIMED_OUT until they rejoin or the grace ends.
    void streamLost(Connection& c)
    {
        if (!c.joined) {
            return;
        }
        c.joined = false;
        auto& members = rooms[c.roomId].members;
        auto it = members.find(c.userId);
        if (it == members.end() || it->second.connection != &c) {
            return;
        }
        Member& m = it->second;
        m.connection = nullptr;
        m.state = common::TIMED_OUT;
        broadcastMember(c.roomId, m);
        if (m.grace) {
            m.grace->deleteLater();
        }
        m.grace = new QTimer(this);
        m.grace->setSingleShot(true);
        const std::string roomId = c.roomId;
        const std::string userId = c.userId;
        connect(m.grace, &QTimer::timeout, this, [this, roomId, userId] { removeMember(roomId, userId); });
        m.grace->start(timing.grace);
    }

    void closeConnection(Connection& c, bool reset)
    {
        if (!c.socket) {
            return;
        }
        if (reset) {
            // A zero linger turns the close into a reset (RST) instead of an orderly end (FIN).
            const linger hard { 1, 0 };
            ::setsockopt(int(c.socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            c.socket->abort();
        } else {
            c.socket->disconnectFromHost();
        }
    }

    void accept()
    {
        while (QTcpSocket* next = server->nextPendingConnection()) {
            auto* socket = qobject_cast<QSslSocket*>(next);
            auto connection = std::make_unique<Connection>();
            connection->socket = socket;
            connection->silence = new QTimer(socket);
            connection->silence->setSingleShot(true);
            Connection* c = connection.get();
            c->id = nextStreamId++;
            connections[socket] = std::move(connection);
            connect(c->silence, &QTimer::timeout, this, [this, c] {
                streamLost(*c);
                closeConnection(*c, true);
            });
            connect(socket, &QIODevice::readyRead, this, [this, c] { readFrom(*c); });
            connect(socket, &QAbstractSocket::disconnected, this, [this, socket] { disconnected(socket); });
            c->silence->start(timing.silence);
            readFrom(*c);
        }
    }

    void disconnected(QSslSocket* socket)
    {
        auto it = connections.find(socket);
        if (it == connections.end()) {
            return;
        }
        streamLost(*it->second);
        // The stream's record goes once the signal that may still use it has returned.
        QMetaObject::invokeMethod(
            this,
            [this, socket, alive = QPointer<QSslSocket>(socket)] {
                connections.erase(socket);
                if (alive) {
                    alive->deleteLater();
                }
            },
            Qt::QueuedConnection);
    }

    void readFrom(Connection& c)
    {
        if (!c.socket || c.stalled) {
            return;
        }
        c.buffer.append(c.socket->readAll());
        while (c.socket && c.socket->state() == QAbstractSocket::ConnectedState) {
            clientService::TCPClientEvent event;
            const FrameResult result = takeStreamFrame(c.buffer, event);
            if (result == FrameResult::Incomplete) {
                return;
            }
            if (result != FrameResult::Frame) {
                // A bad frame ends this client's stream only.
                c.buffer.clear();
                streamLost(c);
                closeConnection(c, true);
                return;
            }
            c.silence->start(timing.silence);
            journal("fromClient", c, event);
            if (!holdFrame(c, event)) {
                handle(c, event);
            }
        }
    }

    // The user behind a token (a refreshed one is fine), or empty.
    std::string tokenUser(const std::string& token) const
    {
        PlatformState::Session session;
        if (platform.state().checkAccessToken(token, &session) != PlatformState::TokenState::Valid) {
            return {};
        }
        return session.userId;
    }

    void handle(Connection& c, const clientService::TCPClientEvent& event)
    {
        const std::string& token = event.accessinfo().accesstoken();
        if (event.has_hello()) {
            clientService::TCPServerEvent welcome = statusEvent(common::WELCOME);
            welcome.mutable_hello()->set_version(1);
            welcome.mutable_hello()->mutable_capabilities()->set_bandwidthmode(true);
            send(c, welcome);
            return;
        }
        if (event.has_userstreamrequest()) {
            join(c, event.userstreamrequest(), token);
            return;
        }
        if (!c.joined || tokenUser(token) != c.userId) {
            send(c, statusEvent(statusAuthenticationError, "token does not belong to the stream's user"));
            streamLost(c);
            closeConnection(c, false);
            return;
        }
        Member& self = rooms[c.roomId].members[c.userId];
        if (event.has_pingrequest()) {
            send(c, statusEvent(common::PONG));
        } else if (event.has_userstateupdate()) {
            self.state = event.userstateupdate().state();
            self.bandwidthMode = event.userstateupdate().bandwidthmode();
            send(c, statusEvent(common::ACCEPTED));
            broadcastMember(c.roomId, self);
        } else if (event.has_subroomjoin()) {
            const std::string target = event.subroomjoin().subroomid();
            if (!validSubroom(c.roomId, target)) {
                send(c, statusEvent(statusBadSubroom, "unknown subroom"));
                return;
            }
            self.subroom = target == lobbyId ? std::string() : target;
            broadcastMember(c.roomId, self);
        } else if (event.has_mediaserverlistrequest()) {
            send(c, mediaServerList());
        } else if (event.has_userstreamclose()) {
            c.joined = false;
            removeMember(c.roomId, c.userId);
            closeConnection(c, false);
        }
    }

    bool validSubroom(const std::string& roomId, const std::string& id) const
    {
        if (id.empty() || id == lobbyId) {
            return true;
        }
        const RoomEntry* room = roomEntry(roomId);
        if (!room) {
            return false;
        }
        for (const SubroomEntry& s : room->subrooms) {
            if (s.id == id) {
                return true;
            }
        }
        return false;
    }

    clientService::TCPServerEvent mediaServerList() const
    {
        clientService::TCPServerEvent event;
        auto* audio = event.mutable_mediaserverlist()->add_audioservers();
        audio->set_uri(mediaServer);
        audio->set_priority(1);
        auto* video = event.mutable_mediaserverlist()->add_videoservers();
        video->set_uri(mediaServer);
        video->set_priority(1);
        return event;
    }

    void join(Connection& c, const clientService::UserStreamRequest& request, const std::string& token)
    {
        const std::string roomId = request.roomid();
        const int access = platform.state().roomAccessStatus(token, roomId);
        const std::string userId = tokenUser(token);
        if (access != 0 || userId.empty()) {
            send(c, statusEvent(access != 0 ? access : statusAuthenticationError, "join refused"));
            closeConnection(c, false);
            return;
        }
        RoomState& room = rooms[roomId];
        auto existing = room.members.find(userId);
        if (existing != room.members.end() && existing->second.connection
            && existing->second.connection != &c) {
            Connection* older = existing->second.connection;
            send(*older, statusEvent(statusOtherClientConnected, "another client of this user connected"));
            older->joined = false;
            closeConnection(*older, false);
        }
        Member& m = room.members[userId];
        const bool fresh = m.userId.empty();
        m.userId = userId;
        m.name = userName(userId);
        m.connection = &c;
        m.state = common::CONNECTED;
        if (m.grace) {
            m.grace->deleteLater();
        }
        m.grace = nullptr;
        if (fresh || request.stageappearancetime() != 0) {
            m.stageTime = request.stageappearancetime() != 0 ? request.stageappearancetime() : nowMs();
        }
        if (fresh || !request.subroomid().empty()) {
            m.subroom = validSubroom(roomId, request.subroomid()) && request.subroomid() != lobbyId
                ? request.subroomid()
                : std::string();
        }
        c.userId = userId;
        c.roomId = roomId;
        c.joined = true;
        const RoomEntry* entry = roomEntry(roomId);
        if (fresh && entry && entry->waitingRoomEnabled && !isAdmin(roomId, userId)) {
            m.waiting = true;
            m.subroom = "waiting-" + userId; // its own waiting subroom, never announced as a subroom
        }
        sendRoomPicture(c, roomId, m);
        for (auto& [id, other] : room.members) {
            if (id != userId && other.connection && other.connection->joined && sees(roomId, other, m)) {
                send(*other.connection, userEvent(roomId, m, id));
            }
        }
    }

    // What a joiner gets: its own record first, the others it may see, the groups and the options.
    void sendRoomPicture(Connection& c, const std::string& roomId, const Member& m)
    {
        const std::string& userId = m.userId;
        RoomState& room = rooms[roomId];
        const RoomEntry* entry = roomEntry(roomId);
        send(c, userEvent(roomId, m, userId));
        for (const auto& [id, other] : room.members) {
            if (id != userId && sees(roomId, m, other)) {
                send(c, userEvent(roomId, other, userId));
            }
        }
        if (entry) {
            for (const SubroomEntry& s : m.waiting ? std::vector<SubroomEntry>() : entry->subrooms) {
                clientService::TCPServerEvent subroom;
                subroom.mutable_subroomupdate()->set_action(clientService::CREATE);
                subroom.mutable_subroomupdate()->mutable_subroom()->set_subroomid(s.id);
                subroom.mutable_subroomupdate()->mutable_subroom()->set_displayname(s.name);
                subroom.mutable_subroomupdate()->mutable_subroom()->set_sort(static_cast<unsigned>(s.sort));
                send(c, subroom);
            }
            clientService::TCPServerEvent options;
            options.mutable_waitingroomoptionsupdate()->set_enabled(entry->waitingRoomEnabled);
            options.mutable_waitingroomoptionsupdate()->set_welcomenote(entry->waitingRoomNote);
            send(c, options);
        }
    }

    // An admin moves users to the lobby; a waiting user is admitted and gets the room like a joiner.
    Answer moveUser(const clientService::MoveUserRequest& request)
    {
        const std::string caller = tokenUser(request.accessinfo().accesstoken());
        if (caller.empty() || !isAdmin(request.roomid(), caller)) {
            return replyWithStatus<clientService::MoveUserReply>(statusInsufficientPermissions, "admins only");
        }
        RoomState& room = rooms[request.roomid()];
        for (const std::string& id : request.userids()) {
            auto it = room.members.find(id);
            if (it == room.members.end()) {
                continue;
            }
            Member& m = it->second;
            const bool admitted = m.waiting;
            m.waiting = false;
            m.subroom.clear();
            if (admitted && m.connection && m.connection->joined) {
                sendRoomPicture(*m.connection, request.roomid(), m);
            }
            broadcastMember(request.roomid(), m);
        }
        return replyWithStatus<clientService::MoveUserReply>(0);
    }

    Answer chatSend(const common::ChatSendRequest& request)
    {
        const std::string sender = tokenUser(request.accessinfo().accesstoken());
        if (sender.empty()) {
            return replyWithStatus<common::ChatSendReply>(statusAuthenticationError, "unknown token");
        }
        common::ChatMessage chat = request.chatmessage();
        if (chat.text().size() > maxChatBytes) {
            return replyWithStatus<common::ChatSendReply>(statusMessageTooLong, "message too long");
        }
        const std::string roomId = chat.receiver().roomid();
        auto roomIt = rooms.find(roomId);
        if (roomIt == rooms.end() || roomIt->second.members.count(sender) == 0) {
            return replyWithStatus<common::ChatSendReply>(statusInsufficientPermissions, "sender not in the room");
        }
        chat.set_id(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
        chat.set_time(nowMs());
        chat.mutable_sender()->set_userid(sender);
        chat.set_senderdisplayname(userName(sender));
        clientService::TCPServerEvent event;
        *event.mutable_chatmessage() = chat;
        const std::string& toUser = chat.receiver().userid();
        for (auto& [id, member] : roomIt->second.members) {
            if (!member.connection || !member.connection->joined || member.waiting) {
                continue;
            }
            if (chat.type() == common::DIRECT && !toUser.empty() && id != toUser && id != sender) {
                continue;
            }
            send(*member.connection, event);
        }
        return replyWithStatus<common::ChatSendReply>(0);
    }

    Answer changeHand(const clientService::ChangeHandRequest& request)
    {
        const std::string caller = tokenUser(request.accessinfo().accesstoken());
        auto roomIt = rooms.find(request.roomid());
        const std::string target = request.userid().empty() ? caller : request.userid();
        if (caller.empty() || roomIt == rooms.end() || target != caller) {
            return replyWithStatus<clientService::ChangeHandReply>(statusInsufficientPermissions, "not allowed");
        }
        auto memberIt = roomIt->second.members.find(target);
        if (memberIt == roomIt->second.members.end()) {
            return replyWithStatus<clientService::ChangeHandReply>(statusInsufficientPermissions, "not in the room");
        }
        memberIt->second.handState = request.handstate();
        memberIt->second.handChangeMs = nowMs();
        broadcastMember(request.roomid(), memberIt->second);
        return replyWithStatus<clientService::ChangeHandReply>(0);
    }
};

UserStreamServer::UserStreamServer(LocalPlatform& platform, std::string mediaServer, Timing timing)
    : _impl(std::make_unique<Impl>(platform, std::move(mediaServer), timing))
{
    Impl* impl = _impl.get();
    platform.setHandler("/clientService.clientService/RoomInfo",
        [impl](const google::protobuf::Message& message, const CallInfo&) {
            const auto& request = static_cast<const clientService::RoomInfoRequest&>(message);
            const int access = impl->platform.state().roomAccessStatus(request.accessinfo().accesstoken(), request.roomid());
            if (access != 0) {
                return replyWithStatus<clientService::RoomInfoReply>(access, "room not available");
            }
            auto reply = std::make_unique<clientService::RoomInfoReply>();
            reply->set_roomid(request.roomid());
            reply->set_tcphost(impl->tcpHostFor(request.roomid()));
            if (const RoomEntry* entry = impl->roomEntry(request.roomid())) {
                reply->mutable_room()->set_displayname(entry->name);
                reply->mutable_room()->set_parentid(entry->parentId);
            } else {
                return replyWithStatus<clientService::RoomInfoReply>(statusRoomNotFound, "no such room");
            }
            Answer answer;
            answer.reply = std::move(reply);
            return answer;
        });
    // A room change from a gRPC handler: done on the server's thread, waited for at most handlerWait.
    const auto handOver = [impl](std::function<Answer()> change) {
        auto answer = impl->run([change] { return std::make_shared<Answer>(change()); }, impl->timing.handlerWait);
        if (!answer) {
            Answer busy;
            busy.status = grpc::Status(grpc::StatusCode::UNAVAILABLE, "room state busy");
            return busy;
        }
        return std::move(**answer);
    };
    platform.setHandler("/clientService.clientService/ChatSend",
        [impl, handOver](const google::protobuf::Message& message, const CallInfo&) {
            const auto request = static_cast<const common::ChatSendRequest&>(message);
            return handOver([impl, request] { return impl->chatSend(request); });
        });
    platform.setHandler("/clientService.clientService/MoveUser",
        [impl, handOver](const google::protobuf::Message& message, const CallInfo&) {
            const auto request = static_cast<const clientService::MoveUserRequest&>(message);
            return handOver([impl, request] { return impl->moveUser(request); });
        });
    platform.setHandler("/clientService.clientService/ChangeHand",
        [impl, handOver](const google::protobuf::Message& message, const CallInfo&) {
            const auto request = static_cast<const clientService::ChangeHandRequest&>(message);
            return handOver([impl, request] { return impl->changeHand(request); });
        });
}

UserStreamServer::~UserStreamServer() { stop(); }

bool UserStreamServer::start(int port, const std::string& certificatePem, const std::string& keyPem, std::string* error)
{
    Impl* impl = _impl.get();
    impl->moveToThread(&impl->thread);
    impl->thread.setObjectName(QStringLiteral("userStreamServer"));
    impl->thread.start();
    const auto result = impl->run(
        [impl, port, certificatePem, keyPem]() -> std::string {
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.setLocalCertificate(QSslCertificate(QByteArray::fromStdString(certificatePem)));
            const QSslKey key(QByteArray::fromStdString(keyPem), QSsl::Rsa);
            if (key.isNull()) {
                return "the user-stream key does not load";
            }
            configuration.setPrivateKey(key);
            configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
            impl->server = new QSslServer(impl);
            impl->server->setSslConfiguration(configuration);
            QObject::connect(impl->server, &QTcpServer::pendingConnectionAvailable, impl, [impl] { impl->accept(); });
            if (!impl->server->listen(QHostAddress::LocalHost, static_cast<quint16>(port))) {
                return "cannot listen on 127.0.0.1:" + std::to_string(port) + " for the user stream: "
                    + impl->server->errorString().toStdString();
            }
            impl->listeningPort = impl->server->serverPort();
            return {};
        },
        std::chrono::milliseconds(10000));
    const std::string failure = result ? *result : std::string("the user-stream server did not start");
    if (!failure.empty()) {
        *error = failure;
        stop();
        return false;
    }
    return true;
}

void UserStreamServer::stop()
{
    Impl* impl = _impl.get();
    if (!impl->thread.isRunning()) {
        return;
    }
    impl->run(
        [impl] {
            auto all = std::move(impl->connections);
            impl->connections.clear();
            for (auto& [socket, connection] : all) {
                QObject::disconnect(socket, nullptr, impl, nullptr);
                socket->abort();
            }
            for (auto& [id, room] : impl->rooms) {
                for (auto& [userId, member] : room.members) {
                    delete member.grace;
                }
            }
            impl->rooms.clear();
            delete impl->server;
            impl->server = nullptr;
            impl->moveToThread(QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr);
            return true;
        },
        std::chrono::milliseconds(10000));
    impl->thread.quit();
    impl->thread.wait();
}

int UserStreamServer::port() const { return _impl->listeningPort.load(); }

int UserStreamServer::pushToRoom(const std::string& roomId, const clientService::TCPServerEvent& event)
{
    Impl* impl = _impl.get();
    return impl
        ->run(
            [impl, roomId, event] {
                int reached = 0;
                for (auto& [id, member] : impl->rooms[roomId].members) {
                    if (member.connection && member.connection->joined) {
                        impl->send(*member.connection, event);
                        ++reached;
                    }
                }
                return reached;
            },
            std::chrono::milliseconds(10000))
        .value_or(0);
}

bool UserStreamServer::dropStream(const std::string& userId, bool reset)
{
    Impl* impl = _impl.get();
    return impl
        ->run(
            [impl, userId, reset] {
                for (auto& [socket, connection] : impl->connections) {
                    if (connection->userId == userId && connection->joined) {
                        impl->streamLost(*connection);
                        impl->closeConnection(*connection, reset);
                        return true;
                    }
                }
                return false;
            },
            std::chrono::milliseconds(10000))
        .value_or(false);
}

void UserStreamServer::setGrace(std::chrono::milliseconds grace)
{
    Impl* impl = _impl.get();
    impl->run(
        [impl, grace] {
            impl->timing.grace = grace;
            return true;
        },
        std::chrono::milliseconds(10000));
}

std::vector<std::string> UserStreamServer::members(const std::string& roomId)
{
    Impl* impl = _impl.get();
    return impl
        ->run(
            [impl, roomId] {
                std::vector<std::string> out;
                for (const auto& [id, member] : impl->rooms[roomId].members) {
                    out.push_back(id + ":" + std::to_string(member.state) + ":"
                        + (member.subroom.empty() ? lobbyId : member.subroom));
                }
                return out;
            },
            std::chrono::milliseconds(10000))
        .value_or(std::vector<std::string>());
}

// --- Hooks of the platform control ---

bool UserStreamServer::Impl::holdFrame(Connection& c, const clientService::TCPClientEvent& event)
{
    if (!c.held && event.has_userstreamrequest()) {
        auto hold = holdJoinsOf.find(tokenUser(event.accessinfo().accesstoken()));
        if (hold == holdJoinsOf.end()) {
            hold = holdJoinsOf.find(std::string());
        }
        if (hold != holdJoinsOf.end()) {
            c.held = true;
            if (hold->second) {
                QTimer::singleShot(*hold->second, this, [this, id = c.id] {
                    for (auto& [socket, connection] : connections) {
                        if (connection->id == id) {
                            release(*connection);
                        }
                    }
                });
            }
            holdJoinsOf.erase(hold);
        }
    }
    if (c.held) {
        c.heldEvents.push_back(event);
    }
    return c.held;
}

void UserStreamServer::Impl::release(Connection& c)
{
    c.held = false;
    const auto events = std::move(c.heldEvents);
    c.heldEvents.clear();
    for (const auto& event : events) {
        if (!c.socket || c.socket->state() != QAbstractSocket::ConnectedState) {
            break;
        }
        handle(c, event);
    }
}

int UserStreamServer::Impl::releaseHeld()
{
    std::vector<Connection*> held;
    for (auto& [socket, connection] : connections) {
        if (connection->held) {
            held.push_back(connection.get());
        }
    }
    std::sort(held.begin(), held.end(), [](const Connection* a, const Connection* b) { return a->id < b->id; });
    for (Connection* c : held) {
        release(*c);
    }
    return int(held.size());
}

Connection* UserStreamServer::Impl::findStream(const StreamSelector& which)
{
    Connection* found = nullptr;
    for (auto& [socket, connection] : connections) {
        Connection* c = connection.get();
        const bool match = which.id > 0
            ? c->id == which.id
            : c->joined && c->userId == which.userId && (which.roomId.empty() || c->roomId == which.roomId);
        if (match && (!found || c->id > found->id)) {
            found = c;
        }
    }
    return found;
}

std::string UserStreamServer::Impl::tcpHostFor(const std::string& roomId)
{
    std::lock_guard<std::mutex> lock(tcpHostMutex);
    const auto it = tcpHosts.find(roomId);
    return it != tcpHosts.end() ? it->second : "127.0.0.1:" + std::to_string(listeningPort.load());
}

namespace {

constexpr std::chrono::milliseconds controlWait(10000);

QJsonObject subroomJson(const SubroomEntry& s)
{
    return QJsonObject { { QStringLiteral("id"), QString::fromStdString(s.id) },
        { QStringLiteral("name"), QString::fromStdString(s.name) }, { QStringLiteral("sort"), s.sort } };
}

} // namespace

int UserStreamServer::actOnStream(const StreamSelector& which, StreamAction action, const QByteArray& bytes)
{
    Impl* impl = _impl.get();
    return impl
        ->run(
            [impl, which, action, bytes] {
                Connection* c = impl->findStream(which);
                if (!c || !c->socket) {
                    return 0;
                }
                switch (action) {
                case StreamAction::Raw:
                    c->socket->write(bytes);
                    break;
                case StreamAction::Fin:
                case StreamAction::Reset:
                    impl->streamLost(*c);
                    impl->closeConnection(*c, action == StreamAction::Reset);
                    break;
                case StreamAction::Stall:
                    c->stalled = true;
                    c->silence->stop();
                    c->socket->setReadBufferSize(1);
                    break;
                }
                return c->id;
            },
            controlWait)
        .value_or(0);
}

int UserStreamServer::pushToUser(const StreamSelector& which, const clientService::TCPServerEvent& event)
{
    Impl* impl = _impl.get();
    return impl
        ->run(
            [impl, which, event] {
                int reached = 0;
                for (auto& [socket, connection] : impl->connections) {
                    Connection& c = *connection;
                    if (c.joined && c.userId == which.userId && (which.roomId.empty() || c.roomId == which.roomId)) {
                        impl->send(c, event);
                        ++reached;
                    }
                }
                return reached;
            },
            controlWait)
        .value_or(0);
}

void UserStreamServer::holdNextJoin(const std::string& userId, std::optional<std::chrono::milliseconds> after)
{
    Impl* impl = _impl.get();
    impl->run(
        [impl, userId, after] {
            impl->holdJoinsOf[userId] = after;
            return true;
        },
        controlWait);
}

int UserStreamServer::releaseJoins()
{
    Impl* impl = _impl.get();
    return impl
        ->run(
            [impl] {
                impl->holdJoinsOf.clear();
                return impl->releaseHeld();
            },
            controlWait)
        .value_or(0);
}

void UserStreamServer::setTcpHost(const std::string& roomId, const std::string& host)
{
    std::lock_guard<std::mutex> lock(_impl->tcpHostMutex);
    if (host.empty()) {
        _impl->tcpHosts.erase(roomId);
    } else {
        _impl->tcpHosts[roomId] = host;
    }
}

std::string UserStreamServer::tcpHost(const std::string& roomId) { return _impl->tcpHostFor(roomId); }

int UserStreamServer::changeSubroom(const std::string& roomId, const SubroomEntry& subroom, bool remove)
{
    Impl* impl = _impl.get();
    return impl
        ->run(
            [impl, roomId, subroom, remove] {
                int action = -1;
                impl->platform.state().editRoom(roomId, [&](RoomEntry& room) {
                    auto it = std::find_if(room.subrooms.begin(), room.subrooms.end(),
                        [&](const SubroomEntry& s) { return s.id == subroom.id; });
                    if (remove) {
                        if (it != room.subrooms.end()) {
                            room.subrooms.erase(it);
                            action = clientService::REMOVE;
                        }
                    } else if (it != room.subrooms.end()) {
                        *it = subroom;
                        action = clientService::UPDATE;
                    } else {
                        room.subrooms.push_back(subroom);
                        action = clientService::CREATE;
                    }
                });
                if (action < 0) {
                    return action;
                }
                clientService::TCPServerEvent event;
                event.mutable_subroomupdate()->set_action(static_cast<clientService::SubRoomAction>(action));
                clientService::SubRoom* record = event.mutable_subroomupdate()->mutable_subroom();
                record->set_subroomid(subroom.id);
                if (action != clientService::REMOVE) {
                    record->set_displayname(subroom.name);
                    record->set_sort(static_cast<unsigned>(subroom.sort));
                }
                auto& members = impl->rooms[roomId].members;
                for (auto& [id, member] : members) {
                    if (member.connection && member.connection->joined && !member.waiting) {
                        impl->send(*member.connection, event);
                    }
                }
                // Whoever was in a removed subroom is back in the lobby.
                for (auto& [id, member] : members) {
                    if (action == clientService::REMOVE && member.subroom == subroom.id) {
                        member.subroom.clear();
                        impl->broadcastMember(roomId, member);
                    }
                }
                return action;
            },
            controlWait)
        .value_or(-1);
}

bool UserStreamServer::changeRoomOptions(const std::string& roomId, const RoomOptions& options)
{
    Impl* impl = _impl.get();
    return impl
        ->run(
            [impl, roomId, options] {
                RoomEntry after;
                const bool known = impl->platform.state().editRoom(roomId, [&](RoomEntry& room) {
                    if (options.waitingRoom) {
                        room.waitingRoomEnabled = *options.waitingRoom;
                    }
                    if (options.welcomeNote) {
                        room.waitingRoomNote = *options.welcomeNote;
                    }
                    if (options.features) {
                        room.features = *options.features;
                    }
                    after = room;
                });
                if (!known) {
                    return false;
                }
                for (auto& [id, member] : impl->rooms[roomId].members) {
                    if (!member.connection || !member.connection->joined) {
                        continue;
                    }
                    if (options.waitingRoom || options.welcomeNote) {
                        clientService::TCPServerEvent event;
                        event.mutable_waitingroomoptionsupdate()->set_enabled(after.waitingRoomEnabled);
                        event.mutable_waitingroomoptionsupdate()->set_welcomenote(after.waitingRoomNote);
                        impl->send(*member.connection, event);
                    }
                    if (options.features && !member.waiting) {
                        clientService::TCPServerEvent event;
                        common::Room* room = event.mutable_roomupdate();
                        room->set_displayname(after.name);
                        room->set_parentid(after.parentId);
                        room->set_type(static_cast<common::RoomType>(after.type));
                        for (int f : after.features) {
                            auto* feature = room->add_features();
                            feature->set_id(static_cast<common::RoomFeatureId>(f));
                            feature->set_state(common::ENABLED);
                        }
                        impl->send(*member.connection, event);
                    }
                }
                return true;
            },
            controlWait)
        .value_or(false);
}

std::string UserStreamServer::stateJson()
{
    Impl* impl = _impl.get();
    return impl
        ->run(
            [impl] {
                QJsonObject rooms;
                for (const CompanyEntry& company : impl->platform.state().scenario().companies) {
                    for (const RoomEntry& entry : company.rooms) {
                        QJsonArray subrooms;
                        QJsonArray features;
                        QJsonObject waiting;
                        impl->platform.state().editRoom(entry.id, [&](RoomEntry& room) {
                            for (const SubroomEntry& s : room.subrooms) {
                                subrooms.append(subroomJson(s));
                            }
                            for (int f : room.features) {
                                features.append(f);
                            }
                            waiting.insert(QStringLiteral("enabled"), room.waitingRoomEnabled);
                            waiting.insert(QStringLiteral("welcomeNote"), QString::fromStdString(room.waitingRoomNote));
                        });
                        QJsonArray users;
                        for (const auto& [id, m] : impl->rooms[entry.id].members) {
                            users.append(QJsonObject { { QStringLiteral("id"), QString::fromStdString(id) },
                                { QStringLiteral("name"), QString::fromStdString(m.name) },
                                { QStringLiteral("state"), m.state },
                                { QStringLiteral("subroom"), QString::fromStdString(m.subroom.empty() ? lobbyId : m.subroom) },
                                { QStringLiteral("waiting"), m.waiting }, { QStringLiteral("hand"), m.handState },
                                { QStringLiteral("stageTime"), double(m.stageTime) },
                                { QStringLiteral("stream"), m.connection ? m.connection->id : 0 } });
                        }
                        rooms.insert(QString::fromStdString(entry.id),
                            QJsonObject { { QStringLiteral("users"), users }, { QStringLiteral("subrooms"), subrooms },
                                { QStringLiteral("features"), features }, { QStringLiteral("waitingRoom"), waiting },
                                { QStringLiteral("tcpHost"), QString::fromStdString(impl->tcpHostFor(entry.id)) } });
                    }
                }
                QJsonArray streams;
                std::vector<const Connection*> ordered;
                for (const auto& [socket, connection] : impl->connections) {
                    ordered.push_back(connection.get());
                }
                std::sort(ordered.begin(), ordered.end(), [](const Connection* a, const Connection* b) { return a->id < b->id; });
                for (const Connection* c : ordered) {
                    streams.append(QJsonObject { { QStringLiteral("id"), c->id },
                        { QStringLiteral("user"), QString::fromStdString(c->userId) },
                        { QStringLiteral("room"), QString::fromStdString(c->roomId) },
                        { QStringLiteral("joined"), c->joined }, { QStringLiteral("stalled"), c->stalled },
                        { QStringLiteral("held"), c->held },
                        { QStringLiteral("connected"), c->socket && c->socket->state() == QAbstractSocket::ConnectedState } });
                }
                const QJsonObject state { { QStringLiteral("streamPort"), impl->listeningPort.load() },
                    { QStringLiteral("graceMs"), double(impl->timing.grace.count()) }, { QStringLiteral("rooms"), rooms },
                    { QStringLiteral("streams"), streams } };
                return QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString();
            },
            controlWait)
        .value_or(std::string("{}"));
}

} // namespace localplatform
