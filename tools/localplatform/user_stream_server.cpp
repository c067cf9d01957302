/*
 * Plays the room side of the platform: a TLS listener whose clients exchange framed protobuf
 * events, and the room calls that gRPC handlers pass on to it. Bytes go from readFrom through
 * holdFrame to handle, which changes a Member and sends the result to the streams that may see it.
 * Rooms and connections belong to one worker thread; other threads queue a lambda there and wait a
 * bounded time, so an answer can also be a fallback value. start has to succeed before streams can
 * join, and stop takes the state apart on that same thread.
 */
#include "user_stream_server.h"

#include <algorithm>
#include <future>
#include <map>
#include <mutex>
#include <optional>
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
#include "liveService/event.pb.h"
#include "local_platform.h"
#include "platform_directory.h"
#include "platform_state.h"
#include "roomService/roomService.pb.h"
#include "roomStateService/roomStateService.pb.h"
#include "stream_framing.h"
#include "thread_call.h"
#include "web_listener.h"
#include "web_routes_lookup.h"

namespace localplatform {

namespace {

// The lobby has this id on the wire, while Member::subroom holds an empty string for it. Code that
// takes a group from a message turns this value into the empty string, and code that writes one
// turns it back, so two members' groups can be compared directly.
constexpr const char* lobbyId = "00000000-0000-0000-0000-000000000000";
constexpr int statusAuthenticationError = 1002;
constexpr int statusActionInvalid = 1005;
constexpr int statusRangeError = 1007;
constexpr int statusInsufficientPermissions = 1006;
constexpr int statusOtherClientConnected = 1013;
constexpr int statusMessageTooLong = 1043;
constexpr int statusTokenOutdated = 1049;
constexpr int statusBadSubroom = 500;
// Counted in bytes of the text, not in characters: chatSend lets 5000 through and refuses 5001, so
// a text of two-byte letters may have 2500 of them.
constexpr std::size_t maxChatBytes = 5000;
constexpr std::uint32_t maxFakeUsers = 100; // per request: the count is the caller's number
// How long a control or test call waits for the server's thread.
constexpr std::chrono::milliseconds controlWait(10000);

std::int64_t nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// An empty message leaves the text field unset. The status is a plain int because callers pass
// named enum values such as USER_UPDATE as well as the constants above.
clientService::TCPServerEvent statusEvent(int status, const std::string& message = std::string())
{
    clientService::TCPServerEvent event;
    event.mutable_replyinfo()->set_statuscode(static_cast<common::ReplyStatusCode>(status));
    if (!message.empty()) {
        event.mutable_replyinfo()->set_statusmessage(message);
    }
    return event;
}

// Status 0 leaves the reply info out altogether: success is a reply without a status. Callers then
// cast answer.reply back to Reply to fill in the rest.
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

// One accepted stream, from accept until the queued erase in disconnected. The record sits behind
// a unique_ptr in Impl::connections, so the raw pointers held by Member and by the signal lambdas
// stay good until that erase. userId and roomId are set by join and remain after the membership
// has ended, so they say who is present only together with `joined`.
struct Connection {
    QPointer<QSslSocket> socket;
    QByteArray buffer;
    std::string userId;
    std::string roomId;
    // Cleared before the server ends a membership on purpose (a lost right, a takeover, a leave).
    // The disconnected signal that follows then finds it false in streamLost and does not show the
    // user as TIMED_OUT.
    bool joined = false;
    QTimer* silence = nullptr;
    // Control: an id for the control's state, a stalled stream reads and writes nothing, a held
    // one keeps its join and every later frame until released.
    int id = 0;
    bool stalled = false;
    bool held = false;
    bool guest = false; // joined with the room's link token
    std::vector<clientService::TCPClientEvent> heldEvents;
};

// One participant of one room. With a stream, `connection` is set; after a lost stream it is null
// and `grace` runs; seated and fake participants have no stream at all. An empty userId marks an
// entry that the map has just created, which is how join recognises a newcomer.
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
    bool fake = false; // a fake participant: no stream, leaves by request or after its time-out
    bool vip = false;
    bool guest = false; // joined with the room's link token: no user of the scenario
    bool seated = false; // present without a stream of their own
    // Not owned: points into Impl::connections. streamLost sets it to null, and join points it at
    // the newer stream.
    Connection* connection = nullptr;
    // Both timers belong to Impl and not to a socket, since they run while there is no stream.
    // Whoever erases a member has to delete them too: a timer left behind would later remove
    // whoever is then in the room under that id.
    QTimer* grace = nullptr;
    QTimer* fakeTimeout = nullptr;
};

// One room as the streams and the room calls see it: its participants and its options, which
// start as the scenario gives them and change only on the server's thread.
struct RoomState {
    // Map nodes do not move, so a reference to one Member stays good while others are added or
    // removed.
    std::map<std::string, Member> members;
    std::vector<int> features; // common.RoomFeatureId values switched on
    std::vector<SubroomEntry> subrooms;
    bool waitingEnabled = false;
    std::string waitingNote;
    bool spectators = false; // spectator mode: users without voice and video may stay as spectators
    std::map<std::string, std::map<int, bool>> promoted; // user -> common.RoomPermission -> allowed
};

// Lives on `thread` once started, together with the sockets and timers it creates. Rooms and
// connections have no lock: public calls reach them through run, and announceMember expects to be
// on the thread already. listeningPort is atomic and tcpHosts has a mutex because other threads
// touch them directly.
struct UserStreamServer::Impl : QObject, RoomHost {
    Impl(LocalPlatform& p, std::string media, Timing t)
        : platform(p)
        , mediaServer(std::move(media))
        , timing(t)
        , web(p)
    {
    }

    LocalPlatform& platform;
    std::set<std::string> installedMethods; // room calls this server answers for the platform
    std::string mediaServer;
    MediaAnnouncer mediaAnnouncer;
    Timing timing;
    QThread thread;
    QSslServer* server = nullptr; // lives on `thread`
    std::map<QSslSocket*, std::unique_ptr<Connection>> connections;
    std::map<std::string, RoomState> rooms;
    std::atomic<int> listeningPort { 0 };
    // Both counters serve all rooms and only go up, so an id such as fake-3 or guest-2 is not
    // given out twice by one server.
    int fakeCounter = 0;
    int guestCounter = 0;
    WebListener web; // its server lives on `thread`

    // The room's state, its options taken from the scenario on first use.
    RoomState& roomState(const std::string& roomId)
    {
        auto it = rooms.find(roomId);
        if (it != rooms.end()) {
            return it->second;
        }
        // An id that the scenario does not know also gets an entry here, an empty one that stays.
        // Calls that have to refuse unknown rooms therefore ask roomEntry first. References to a
        // RoomState survive the adding of other rooms, so a caller may call roomState again while
        // it holds one.
        RoomState& room = rooms[roomId];
        if (const RoomEntry* entry = roomEntry(roomId)) {
            room.features = entry->features;
            room.subrooms = entry->subrooms;
            room.waitingEnabled = entry->waitingRoomEnabled;
            room.waitingNote = entry->waitingRoomNote;
            for (const PresentEntry& seat : entry->present) {
                seatMember(room, seat);
            }
        }
        return room;
    }

    // The directory's services and what they reach of the rooms (the end of this file).
    std::unique_ptr<DirectoryServices> directory;
    Member& seatMember(RoomState& room, const PresentEntry& seat);
    QObject* context() override { return this; }
    bool isRoomAdmin(const std::string& roomId, const std::string& userId) override;
    bool sitsInLobby(const std::string& roomId, const std::string& userId) override;
    std::string memberName(const std::string& roomId, const std::string& userId) override;
    int sendToLobby(const std::string& roomId, const clientService::TCPServerEvent& event) override;
    bool hasStreams(const std::string& roomId) override;
    std::string seat(const std::string& roomId, const PresentEntry& place) override;
    std::string unseat(const std::string& roomId, const std::string& userId) override;
    void forgetRoom(const std::string& roomId) override;
    int webPort() override { return web.port(); }
    void addWebRoute(const std::string& path, WebRoute route) override
    {
        web.addRoute(path, std::move(route));
    }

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
    // The address of the user-stream listener that RoomInfo hands out for the room.
    std::string tcpHostFor(const std::string& roomId);

    // Runs `f` on the server's thread; waits at most `wait` for it.
    template <typename F> auto run(F f, std::chrono::milliseconds wait) -> std::optional<decltype(f())>
    {
        // When the wait ends first, `f` may still run after the caller has returned. Lambdas
        // passed here therefore copy their arguments and never refer to the caller's local
        // variables. On the server's own thread `f` runs at once and the wait does not apply.
        return callOnThreadFor(this, std::move(f), wait);
    }

    const RoomEntry* roomEntry(const std::string& roomId) const
    {
        // The entry is only the room's starting point: the features, groups and waiting-room
        // options now in force are in RoomState. Null means the scenario has no such room, and
        // many callers use it as just that test.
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
        const UserEntry* user = userEntry(userId);
        // Falls back to the id, so a user missing from the scenario still has a name to show.
        return user ? user->name : userId;
    }

    void journal(const char* direction, const Connection& c, const google::protobuf::Message& msg)
    {
        platform.writeStreamJournal(direction, c.userId, c.roomId, msg);
    }

    void send(Connection& c, const clientService::TCPServerEvent& event)
    {
        // An event for a stalled or disconnected stream is dropped, and the caller is not told.
        // The journal entry comes after this test, so it lists only events that are handed to the
        // socket.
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

    // A user's rights in a room: admins (the scenario's, or promoted) hold every right, the others
    // join, voice, video, chat and screen; then each promotion of the room, which names one flag.
    common::Permissions permissionsOf(const std::string& roomId, const std::string& userId)
    {
        RoomState& room = roomState(roomId);
        const RoomEntry* entry = roomEntry(roomId);
        const auto promoted = room.promoted.find(userId);
        // Three answers: nothing when this right was never promoted for the user, otherwise the
        // last allow or deny.
        const auto flag = [&](int permission) -> std::optional<bool> {
            if (promoted == room.promoted.end()) {
                return std::nullopt;
            }
            const auto it = promoted->second.find(permission);
            return it == promoted->second.end() ? std::nullopt : std::optional<bool>(it->second);
        };
        // A promotion of ADMIN overrides the scenario's list in both directions. Example: a listed
        // admin who was denied ADMIN gets false from `flag`, so the list no longer counts, the
        // block below is skipped, and join, voice, video, chat and screen are what is left. A user
        // not on the list who was allowed ADMIN gets the whole block.
        const bool admin = flag(common::ADMIN)
                               .value_or(!userId.empty() && entry
                                   && std::find(entry->admins.begin(), entry->admins.end(), userId)
                                       != entry->admins.end());
        common::Permissions p;
        p.set_join(true);
        p.set_voice(true);
        p.set_video(true);
        p.set_chat(true);
        p.set_screen(true);
        if (admin) {
            p.set_admin(true);
            p.set_promote(true);
            p.set_vip(true);
            p.set_chatbroadcast(true);
            p.set_action(true);
        }
        // Set before the promotions are applied, so a denied VIP still wins over the member's own
        // mark.
        const auto member = room.members.find(userId);
        if (member != room.members.end() && member->second.vip) {
            p.set_vip(true);
        }
        if (promoted != room.promoted.end()) {
            // Applied last, so a single right overrides the set it belongs to: an admin who was
            // denied CHAT keeps the other admin rights but has chat off.
            for (const auto& [permission, allowed] : promoted->second) {
                // common.RoomPermission numbers each flag as its field in common.Permissions.
                const auto* field = common::Permissions::descriptor()->FindFieldByNumber(permission);
                if (field && field->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_BOOL) {
                    p.GetReflection()->SetBool(&p, field, allowed);
                }
            }
        }
        return p;
    }

    bool isAdmin(const std::string& roomId, const std::string& userId)
    {
        // The empty id stands for a caller without a user, such as a holder of the room's link,
        // and is never an admin, whatever the promotions say.
        return !userId.empty() && permissionsOf(roomId, userId).admin();
    }

    // The room as `receiverId` gets it: features and subrooms as they are now, and the receiver's
    // own rights (empty receiver: a caller without a user, such as the room's link).
    common::Room roomFor(const std::string& roomId, const std::string& receiverId)
    {
        const RoomEntry* entry = roomEntry(roomId);
        // An unknown room gives an empty record, and returning here also keeps roomState from
        // creating an entry for it.
        if (!entry) {
            return common::Room();
        }
        common::Room out = roomRecord(*entry, roomState(roomId).features, roomState(roomId).subrooms);
        if (roomState(roomId).spectators) {
            out.set_mode(common::ROOM_MODE_SPECTATOR);
        }
        *out.mutable_mypermissions() = permissionsOf(roomId, receiverId);
        return out;
    }

    clientService::TCPServerEvent userEvent(
        const std::string& roomId, const Member& m, const std::string& receiverId)
    {
        // Built once per receiver, because `self` and the media streams depend on who gets the
        // event. The permissions are those of the member shown, not of the receiver.
        clientService::TCPServerEvent event = statusEvent(common::USER_UPDATE);
        clientService::UserStreamReply* reply = event.mutable_userstreamreply();
        reply->set_userid(m.userId);
        reply->set_displayname(m.name);
        reply->set_state(static_cast<common::UserState>(m.state));
        reply->set_subroomid(m.subroom.empty() ? lobbyId : m.subroom);
        reply->set_self(m.userId == receiverId);
        *reply->mutable_permissions() = permissionsOf(roomId, m.userId);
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
        // Milliseconds are split into seconds and nanoseconds: 1234567 gives 1234 seconds and 567
        // * 1000000 = 567000000 nanoseconds. 0 means the hand has not moved yet, and the field is
        // then left out.
        if (m.handChangeMs != 0) {
            reply->mutable_handstatechangetime()->set_seconds(m.handChangeMs / 1000);
            reply->mutable_handstatechangetime()->set_nanos(int(m.handChangeMs % 1000) * 1000000);
        }
        reply->set_usersource(m.fake ? common::FAKE_USER : common::CLIENT_APP);
        reply->set_inwaitingroom(m.waiting);
        // A waiting user is shown without media streams. The announcer gets the room's current
        // features by pointer and the reply's own list to fill.
        if (mediaAnnouncer && !m.waiting) {
            mediaAnnouncer({ roomId, &roomState(roomId).features, m.userId, m.subroom, receiverId },
                reply->mutable_mediastreams());
        }
        return event;
    }

    // Waiting users see only themselves; the others see them only when admins.
    bool sees(const std::string& roomId, const Member& receiver, const Member& subject)
    {
        // Comes first because a waiting receiver fails the next test for anyone else, yet must
        // still get its own record.
        if (receiver.userId == subject.userId) {
            return true;
        }
        if (receiver.waiting) {
            return false;
        }
        return !subject.waiting || isAdmin(roomId, receiver.userId);
    }

    // Calls `f(receiverId, connection)` for every joined stream of the room whose member passes `accept`.
    template <typename Accept, typename F> void forEachJoined(const std::string& roomId, Accept accept, F f)
    {
        // Walks the live map, so `f` must not add or remove members of the room. Sending does not
        // do so: a broken stream loses its record in a queued call, and its member goes when the
        // grace timer fires.
        for (auto& [id, member] : roomState(roomId).members) {
            if (member.connection && member.connection->joined && accept(id, member)) {
                f(id, *member.connection);
            }
        }
    }

    void broadcastMember(const std::string& roomId, const Member& m)
    {
        // The member's own stream is among the receivers, since sees lets a user see itself. That
        // is how a client hears of a change that somebody else made to its user, such as a move or
        // a lowered hand.
        forEachJoined(
            roomId, [&](const std::string&, const Member& other) { return sees(roomId, other, m); },
            [&](const std::string& id, Connection& c) { send(c, userEvent(roomId, m, id)); });
    }

    void broadcastLeave(const std::string& roomId, const std::string& userId)
    {
        // Nothing in this event depends on the receiver, so one event serves all, unlike
        // userEvent.
        clientService::TCPServerEvent event = statusEvent(common::USER_LEAVE);
        event.mutable_userstreamreply()->set_userid(userId);
        forEachJoined(
            roomId, [&](const std::string& id, const Member&) { return id != userId; },
            [&](const std::string&, Connection& c) { send(c, event); });
    }

    void removeMember(const std::string& roomId, const std::string& userId)
    {
        auto& members = roomState(roomId).members;
        auto it = members.find(userId);
        if (it == members.end()) {
            return;
        }
        // deleteLater and not delete, because this may be running from the timeout of one of these
        // very timers, and a plain delete would destroy the object whose signal is being
        // delivered.
        if (it->second.grace) {
            it->second.grace->deleteLater();
        }
        if (it->second.fakeTimeout) {
            it->second.fakeTimeout->deleteLater();
        }
        // Erased before the broadcast, so the leaver is no longer among the receivers. `userId` is
        // read once more afterwards: callers must not pass a reference into the entry itself, such
        // as its key or Member::userId.
        members.erase(it);
        broadcastLeave(roomId, userId);
    }

    // Every joined stream of the room that sees the room (not the waiting ones) gets the room with
    // its own rights; the live streams of the room get ROOM_CHANGE.
    void broadcastRoom(const std::string& roomId)
    {
        forEachJoined(
            roomId, [](const std::string&, const Member& member) { return !member.waiting; },
            [&](const std::string& id, Connection& c) {
                // A fresh event for each receiver, because roomFor fills in that receiver's own
                // rights.
                clientService::TCPServerEvent event;
                *event.mutable_roomupdate() = roomFor(roomId, id);
                send(c, event);
            });
        if (mediaAnnouncer) {
            // The media streams may follow the room's features.
            for (const auto& [id, member] : roomState(roomId).members) {
                broadcastMember(roomId, member);
            }
        }
        platform.pushLiveEvent(roomId, liveService::ROOM_CHANGE, roomId);
    }

    clientService::TCPServerEvent optionsEvent(const std::string& roomId)
    {
        const RoomState& room = roomState(roomId);
        clientService::TCPServerEvent event;
        // Both fields always: a reader takes an absent one as off or empty.
        event.mutable_waitingroomoptionsupdate()->set_enabled(room.waitingEnabled);
        event.mutable_waitingroomoptionsupdate()->set_welcomenote(room.waitingNote);
        return event;
    }

    void broadcastOptions(const std::string& roomId)
    {
        const clientService::TCPServerEvent event = optionsEvent(roomId);
        forEachJoined(
            roomId, [](const std::string&, const Member&) { return true; },
            [&](const std::string&, Connection& c) { send(c, event); });
    }

    // The user may no longer join: their stream gets 1006 and is closed, the others see them leave.
    void refuseMember(const std::string& roomId, const std::string& userId)
    {
        auto& members = roomState(roomId).members;
        auto it = members.find(userId);
        if (it == members.end()) {
            return;
        }
        // The status has to be written while the socket is still connected, and the orderly close
        // delivers it. Clearing `joined` before the close keeps streamLost from starting a grace
        // period for a user who may not come back.
        if (Connection* c = it->second.connection) {
            send(*c, statusEvent(statusInsufficientPermissions, "no longer allowed to join the room"));
            c->joined = false;
            closeConnection(*c, false);
        }
        removeMember(roomId, userId);
    }

    // The stream ended without a close: the user shows TIMED_OUT until they rejoin or the grace ends.
    void streamLost(Connection& c)
    {
        // One ending can lead here more than once: the silence timer or a bad frame calls this,
        // and the close that follows raises disconnected, which calls it again. The first call
        // clears `joined`, so the later ones stop here.
        if (!c.joined) {
            return;
        }
        c.joined = false;
        auto& members = roomState(c.roomId).members;
        auto it = members.find(c.userId);
        // Only the stream that the member points at may time it out. After a takeover the member
        // belongs to the newer stream.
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
        // Copies, since the connection's record may be gone when the timer fires. The member is
        // then looked up again by its ids.
        const std::string roomId = c.roomId;
        const std::string userId = c.userId;
        connect(m.grace, &QTimer::timeout, this, [this, roomId, userId] { removeMember(roomId, userId); });
        m.grace->start(timing.grace);
    }

    void closeConnection(Connection& c, bool reset)
    {
        // The orderly close still sends what was written before it, so a status sent just before
        // reaches the client; the reset throws it away. disconnected may be raised before this
        // returns, and `c` survives that because its record is erased by a queued call.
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
        // Drains the queue, so no connection is left waiting for the next signal. QSslServer
        // queues a socket once its handshake is done, so what is read here is already decrypted.
        while (QTcpSocket* next = server->nextPendingConnection()) {
            auto* socket = qobject_cast<QSslSocket*>(next);
            auto connection = std::make_unique<Connection>();
            connection->socket = socket;
            // A child of the socket, so that the two are destroyed together.
            connection->silence = new QTimer(socket);
            connection->silence->setSingleShot(true);
            Connection* c = connection.get();
            c->id = nextStreamId++;
            // Stored before the signals are connected, so that disconnected finds the record.
            // Moving the unique_ptr does not move the Connection, and `c` stays good.
            connections[socket] = std::move(connection);
            connect(c->silence, &QTimer::timeout, this, [this, c] {
                streamLost(*c);
                closeConnection(*c, true);
            });
            connect(socket, &QIODevice::readyRead, this, [this, c] { readFrom(*c); });
            connect(socket, &QAbstractSocket::disconnected, this, [this, socket] { disconnected(socket); });
            c->silence->start(timing.silence);
            // Bytes that arrived before readyRead was connected may raise no further signal, so
            // they are read here.
            readFrom(*c);
        }
    }

    void disconnected(QSslSocket* socket)
    {
        auto it = connections.find(socket);
        if (it == connections.end()) {
            return;
        }
        // Runs at once, so the room sees the user time out without waiting for the queued
        // clean-up.
        streamLost(*it->second);
        // The stream's record goes once the signal that may still use it has returned.
        QMetaObject::invokeMethod(
            this,
            [this, socket, alive = QPointer<QSslSocket>(socket)] {
                // The socket may have been destroyed before this queued call runs. The pointer is
                // used here only as a map key, and the QPointer tells whether there is still an
                // object to delete.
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
        // One read may bring several frames or only part of one. With 6 bytes of a 10-byte frame,
        // takeStreamFrame answers Incomplete, the 6 bytes stay in the buffer, and the next
        // readyRead goes on from there.
        c.buffer.append(c.socket->readAll());
        // Tested again before each frame, because handling the one before may have closed the
        // stream. Frames behind a close or a refused join are not to take effect.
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
            // Only a whole frame restarts the timer, so a client that sends single bytes without
            // ever finishing a frame is still cut off after timing.silence.
            c.silence->start(timing.silence);
            // A held frame is journaled now, on arrival, and not again when it is released.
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
        // Unknown and expired tokens both end up as the empty user. Callers that have to tell the
        // two apart use loginStatus.
        if (platform.state().checkAccessToken(token, &session) != PlatformState::TokenState::Valid) {
            return {};
        }
        return session.userId;
    }

    bool isLinkToken(const std::string& roomId, const std::string& token) const
    {
        const RoomEntry* entry = roomEntry(roomId);
        // Without the test for an empty link token, a room that has no link would match a call
        // that carries no token.
        return entry && !entry->linkToken.empty() && token == entry->linkToken;
    }

    // The guest of the room that a holder of the room's link token names, or empty. Whoever holds
    // the link may act as any of its guests: the link is all that tells them apart.
    std::string linkGuest(const std::string& roomId, const std::string& token, const std::string& named)
    {
        if (named.empty() || !isLinkToken(roomId, token)) {
            return {};
        }
        const RoomState& room = roomState(roomId);
        const auto it = room.members.find(named);
        // The name has to belong to a guest who is in the room now. The id of an ordinary member
        // gives nothing, so the link does not let its holder act as a user of the scenario.
        return it != room.members.end() && it->second.guest ? named : std::string();
    }

    // Whether a frame's token belongs to the stream's user (a guest's stream: the room's link).
    bool tokenOfStream(const Connection& c, const std::string& token) const
    {
        return c.guest ? isLinkToken(c.roomId, token) : tokenUser(token) == c.userId;
    }

    void handle(Connection& c, const clientService::TCPClientEvent& event)
    {
        const std::string& token = event.accessinfo().accesstoken();
        // Hello and the join request are taken before the membership test below, because the
        // stream has no user yet. join checks the token itself.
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
        // The token is checked on each further frame, not just at the join, so one that has
        // expired since then ends the stream. As streamLost runs first, the others see the user as
        // TIMED_OUT and a rejoin within the grace is possible.
        if (!c.joined || !tokenOfStream(c, token)) {
            send(c, statusEvent(statusAuthenticationError, "token does not belong to the stream's user"));
            streamLost(c);
            closeConnection(c, false);
            return;
        }
        Member& self = roomState(c.roomId).members[c.userId];
        if (event.has_pingrequest()) {
            send(c, statusEvent(common::PONG));
        } else if (event.has_userstateupdate()) {
            self.state = event.userstateupdate().state();
            self.bandwidthMode = event.userstateupdate().bandwidthmode();
            // The sender first gets its acknowledgement and then, through the broadcast, its own
            // changed record.
            send(c, statusEvent(common::ACCEPTED));
            broadcastMember(c.roomId, self);
        } else if (event.has_subroomjoin()) {
            const std::string target = event.subroomjoin().subroomid();
            // An unknown group is refused with a status only: the stream stays open and the member
            // stays where it was.
            if (!validSubroom(c.roomId, target)) {
                send(c, statusEvent(statusBadSubroom, "unknown subroom"));
                return;
            }
            const std::string subroom = target == lobbyId ? std::string() : target;
            // A raised hand belongs to the old group's queue: the move lowers it.
            if (subroom != self.subroom && self.handState == clientService::RAISED) {
                self.handState = clientService::LOWERED;
                self.handChangeMs = nowMs();
            }
            self.subroom = subroom;
            broadcastMember(c.roomId, self);
        } else if (event.has_mediaserverlistrequest()) {
            send(c, mediaServerList());
        } else if (event.has_userstreamclose()) {
            // A close that the client asks for is a leave, not a loss: with `joined` cleared no
            // grace starts, and the others get USER_LEAVE at once.
            c.joined = false;
            removeMember(c.roomId, c.userId);
            closeConnection(c, false);
        }
    }

    bool validSubroom(const std::string& roomId, const std::string& id)
    {
        // The lobby is accepted in both spellings and before the room is looked up. The roomEntry
        // test below also keeps roomState from creating an entry for an unknown room.
        if (id.empty() || id == lobbyId) {
            return true;
        }
        if (!roomEntry(roomId)) {
            return false;
        }
        const auto& subrooms = roomState(roomId).subrooms;
        return std::any_of(
            subrooms.begin(), subrooms.end(), [&](const SubroomEntry& s) { return s.id == id; });
    }

    static clientService::TCPServerEvent subroomEvent(
        clientService::SubRoomAction action, const SubroomEntry& s)
    {
        clientService::TCPServerEvent event;
        event.mutable_subroomupdate()->set_action(action);
        event.mutable_subroomupdate()->mutable_subroom()->set_subroomid(s.id);
        // A removal carries the id alone, as there is no group left to name or sort.
        if (action != clientService::REMOVE) {
            event.mutable_subroomupdate()->mutable_subroom()->set_displayname(s.name);
            event.mutable_subroomupdate()->mutable_subroom()->set_sort(static_cast<std::uint32_t>(s.sort));
        }
        return event;
    }

    // A group created or changed: every joined stream that sees the room hears of it.
    bool setSubroom(const std::string& roomId, const SubroomEntry& subroom)
    {
        // The lobby is never an entry of the list, so neither of its spellings can be created or
        // renamed.
        if (!roomEntry(roomId) || subroom.id.empty() || subroom.id == lobbyId) {
            return false;
        }
        auto& subrooms = roomState(roomId).subrooms;
        auto it = std::find_if(
            subrooms.begin(), subrooms.end(), [&](const SubroomEntry& s) { return s.id == subroom.id; });
        // Kept as a bool because push_back may invalidate `it`, while the choice between CREATE
        // and UPDATE comes after it.
        const bool created = it == subrooms.end();
        if (created) {
            subrooms.push_back(subroom);
        } else {
            *it = subroom;
        }
        const auto event = subroomEvent(created ? clientService::CREATE : clientService::UPDATE, subroom);
        forEachJoined(
            roomId, [](const std::string&, const Member& m) { return !m.waiting; },
            [&](const std::string&, Connection& c) { send(c, event); });
        return true;
    }

    // A group removed: its members move to the lobby first, then everyone hears it is gone.
    bool removeSubroom(const std::string& roomId, const std::string& subroomId)
    {
        if (!roomEntry(roomId)) {
            return false;
        }
        RoomState& room = roomState(roomId);
        auto it = std::find_if(room.subrooms.begin(), room.subrooms.end(),
            [&](const SubroomEntry& s) { return s.id == subroomId; });
        if (it == room.subrooms.end()) {
            return false;
        }
        // Copied, since the erase destroys the entry and the REMOVE event still needs its id.
        const SubroomEntry gone = *it;
        room.subrooms.erase(it);
        for (auto& [id, member] : room.members) {
            // Waiting members are not touched by this, because their subroom is their own
            // `waiting-` id. Each moved member is announced in the lobby before REMOVE goes out,
            // so a client has no member left in a group that is gone.
            if (member.subroom == subroomId) {
                member.subroom.clear();
                broadcastMember(roomId, member);
            }
        }
        const auto event = subroomEvent(clientService::REMOVE, gone);
        forEachJoined(
            roomId, [](const std::string&, const Member& m) { return !m.waiting; },
            [&](const std::string&, Connection& c) { send(c, event); });
        return true;
    }

    // Switches one feature of the room on or off (an UNCHANGED state changes nothing).
    static void applyFeature(RoomState& room, const common::RoomFeature& feature)
    {
        auto& on = room.features;
        const int id = feature.id();
        // `remove` beats the state: ENABLED with remove set takes the id off the list. Adding
        // tests for the id first, so the list gets no duplicate and one removal is enough to
        // switch the feature off.
        if (feature.state() == common::ENABLED && !feature.remove()) {
            if (std::find(on.begin(), on.end(), id) == on.end()) {
                on.push_back(id);
            }
        } else if (feature.state() == common::DISABLED || feature.remove()) {
            on.erase(std::remove(on.begin(), on.end(), id), on.end());
        }
    }

    // The scenario's lists, or the one media server the server was made with.
    clientService::TCPServerEvent mediaServerList() const
    {
        clientService::TCPServerEvent event;
        const auto& servers = platform.state().scenario().mediaServers;
        const auto add = [](auto* list, const std::string& uri, int priority) {
            auto* server = list->Add();
            server->set_uri(uri);
            server->set_priority(static_cast<std::uint32_t>(priority));
        };
        auto* lists = event.mutable_mediaserverlist();
        // Only an absent setting falls back to the single server, which is then listed for audio
        // and video with priority 1. Lists that are present but empty are sent empty.
        if (!servers) {
            add(lists->mutable_audioservers(), mediaServer, 1);
            add(lists->mutable_videoservers(), mediaServer, 1);
            return event;
        }
        for (const MediaServerEntry& e : servers->audio) {
            add(lists->mutable_audioservers(), e.uri, e.priority);
        }
        for (const MediaServerEntry& e : servers->video) {
            add(lists->mutable_videoservers(), e.uri, e.priority);
        }
        return event;
    }

    void join(Connection& c, const clientService::UserStreamRequest& request, const std::string& token)
    {
        const std::string roomId = request.roomid();
        // 0 means that the token may enter the room. The verdict is acted on only further down, so
        // that a stream which is already joined elsewhere is told just that and is not closed.
        const int access = platform.state().roomAccessStatus(token, roomId);
        std::string userId = tokenUser(token);
        // The room's link token joins a guest: a new one, or on its own stream the same again.
        const bool guest = userId.empty() && access == 0 && isLinkToken(roomId, token);
        if (guest) {
            // Example: the first stream to use the link raises guestCounter to 1 and becomes
            // guest-1. If it asks again for the same room it stays guest-1, while a second stream
            // with the same link becomes guest-2.
            userId = c.joined && c.guest && c.roomId == roomId ? c.userId
                                                               : "guest-" + std::to_string(++guestCounter);
        }
        // The refusal leaves the stream open and its present membership untouched. The same user
        // asking again for the same room passes and goes through the join once more.
        if (c.joined && (c.roomId != roomId || c.userId != userId)) {
            // One stream is one membership: its room keeps pointing at this connection.
            send(c, statusEvent(statusActionInvalid, "stream already joined to another room"));
            return;
        }
        if (access != 0 || userId.empty()) {
            // The status of the room check goes out as it is. The authentication error stands in
            // when the room would be open but the token leads to no user.
            send(c, statusEvent(access != 0 ? access : statusAuthenticationError, "join refused"));
            closeConnection(c, false);
            return;
        }
        // This is where a JOIN denied through promote takes effect for a user who was not in the
        // room at the time.
        if (!permissionsOf(roomId, userId).join()) {
            send(c, statusEvent(statusInsufficientPermissions, "not allowed to join the room"));
            closeConnection(c, false);
            return;
        }
        RoomState& room = roomState(roomId);
        auto existing = room.members.find(userId);
        if (existing != room.members.end() && existing->second.connection
            && existing->second.connection != &c) {
            // The newer stream takes over the member entry, which is not removed, so the hand and,
            // unless the request says otherwise, group and stage time carry over. `joined` is
            // cleared before the close so that the end of the older stream does not time the user
            // out.
            Connection* older = existing->second.connection;
            send(*older, statusEvent(statusOtherClientConnected, "another client of this user connected"));
            older->joined = false;
            closeConnection(*older, false);
        }
        // operator[] creates an empty Member for a newcomer, recognised by its empty userId. A
        // user who returns within the grace, takes over from an older stream or had a seat is not
        // fresh, and so keeps what the request does not set.
        Member& m = room.members[userId];
        const bool fresh = m.userId.empty();
        m.userId = userId;
        m.guest = guest;
        // The number is what follows the dash: guest-2 is shown as `Guest 2`.
        m.name = guest ? "Guest " + userId.substr(userId.find('-') + 1) : userName(userId);
        m.connection = &c;
        m.seated = false;
        m.state = common::CONNECTED;
        // The user is back in time: dropping the timer cancels the removal that was due.
        if (m.grace) {
            m.grace->deleteLater();
        }
        m.grace = nullptr;
        // A rejoin that brings no time keeps the earlier one; a newcomer without one gets the
        // present time.
        if (fresh || request.stageappearancetime() != 0) {
            m.stageTime = request.stageappearancetime() != 0 ? request.stageappearancetime() : nowMs();
        }
        // A newcomer who names no group lands in the lobby, and a rejoin that names none stays
        // where it was. An unknown group leads to the lobby in both cases and does not fail the
        // join.
        if (fresh || !request.subroomid().empty()) {
            m.subroom = validSubroom(roomId, request.subroomid()) && request.subroomid() != lobbyId
                ? request.subroomid()
                : std::string();
        }
        c.userId = userId;
        c.roomId = roomId;
        c.guest = guest;
        c.joined = true;
        // Only a newcomer is sent to the waiting room, so a user who has been admitted is not sent
        // back by a reconnect. Switching the option on does not affect those already inside
        // either.
        if (fresh && room.waitingEnabled && !isAdmin(roomId, userId)) {
            m.waiting = true;
            m.subroom = "waiting-" + userId; // its own waiting subroom, never announced as a subroom
        }
        // Comes after `waiting` and the subroom are settled, because they decide what the joiner
        // may see.
        sendRoomPicture(c, roomId, m);
        // The media servers come with the room: a client asks again only when its lists age.
        send(c, mediaServerList());
        forEachJoined(
            roomId,
            [&](const std::string& id, const Member& other) {
                // The joiner is left out, since its own record was the first event of the room
                // picture.
                return id != userId && sees(roomId, other, m);
            },
            [&](const std::string& id, Connection& other) { send(other, userEvent(roomId, m, id)); });
    }

    // What a joiner gets: its own record first, the others it may see, the groups and the options.
    void sendRoomPicture(Connection& c, const std::string& roomId, const Member& m)
    {
        const std::string& userId = m.userId;
        RoomState& room = roomState(roomId);
        const RoomEntry* entry = roomEntry(roomId);
        send(c, userEvent(roomId, m, userId));
        for (const auto& [id, other] : room.members) {
            if (id != userId && sees(roomId, m, other)) {
                send(c, userEvent(roomId, other, userId));
            }
        }
        if (entry) {
            // A waiting user is told of no groups but still gets the options, and with them the
            // welcome note. Both branches yield a copy, so the loop does not walk the live list.
            for (const SubroomEntry& s : m.waiting ? std::vector<SubroomEntry>() : room.subrooms) {
                send(c, subroomEvent(clientService::CREATE, s));
            }
            send(c, optionsEvent(roomId));
        }
    }

    // The reply status of a log-in token (0: valid, `session` filled).
    int loginStatus(const std::string& token, PlatformState::Session* session) const
    {
        // Tells an unknown token from an expired one, so that the client learns whether a refresh
        // may help; tokenUser gives an empty user for both.
        switch (platform.state().checkAccessToken(token, session)) {
        case PlatformState::TokenState::Unknown:
            return statusAuthenticationError;
        case PlatformState::TokenState::Expired:
            return statusTokenOutdated;
        case PlatformState::TokenState::Valid:
            break;
        }
        return 0;
    }

    // The caller of a room call: the reply status of the room check (0: allowed) and its user.
    struct Caller {
        int status = 0;
        std::string userId;
    };
    // A holder of the room's link token acts as the guest it names in `guest`, if any.
    Caller caller(
        const common::AccessInfo& access, const std::string& roomId, const std::string& guest = std::string())
    {
        const std::string& token = access.accesstoken();
        const std::string userId = tokenUser(token);
        // A valid log-in token decides the user and the name in `guest` is then ignored; only a
        // token without a user is tried as the room's link. The two fields are independent: a link
        // holder who names no guest can pass the room check with an empty userId, so calls that
        // need a user test both.
        return Caller { platform.state().roomAccessStatus(token, roomId),
            userId.empty() ? linkGuest(roomId, token, guest) : userId };
    }

    // The refusal of a room call that only the room's admins may make, or nothing.
    template <typename Reply>
    std::optional<Answer> refuseUnlessAdmin(const Caller& who, const std::string& roomId)
    {
        // The room check comes first, so its own status is reported rather than a missing right.
        // Callers of this pass no guest name to caller, so the holder of a link has an empty user
        // here and fails the admin test.
        if (who.status != 0) {
            return replyWithStatus<Reply>(who.status, "room not available");
        }
        if (!isAdmin(roomId, who.userId)) {
            return replyWithStatus<Reply>(statusInsufficientPermissions, "admins only");
        }
        return std::nullopt;
    }

    // An admin moves users to the lobby; a waiting user is admitted and gets the room like a joiner.
    Answer moveUser(const clientService::MoveUserRequest& request)
    {
        const Caller who = caller(request.accessinfo(), request.roomid());
        if (auto refused = refuseUnlessAdmin<clientService::MoveUserReply>(who, request.roomid())) {
            return std::move(*refused);
        }
        RoomState& room = roomState(request.roomid());
        for (const std::string& id : request.userids()) {
            auto it = room.members.find(id);
            // Ids that are not in the room are skipped, and the call still succeeds.
            if (it != room.members.end()) {
                moveToLobby(request.roomid(), it->second);
            }
        }
        return replyWithStatus<clientService::MoveUserReply>(0);
    }

    // A member to the lobby; a waiting one is admitted and gets the room like a joiner.
    void moveToLobby(const std::string& roomId, Member& m)
    {
        // Remembered before the flag is cleared. Flag and group have to change before the picture
        // is sent, because sees and the list of groups go by them: sent earlier, it would still be
        // the waiting user's narrow view.
        const bool admitted = m.waiting;
        m.waiting = false;
        m.subroom.clear();
        if (admitted && m.connection && m.connection->joined) {
            sendRoomPicture(*m.connection, roomId, m);
        }
        // Now reaches also the streams that could not see the member while it waited.
        broadcastMember(roomId, m);
    }

    // Room chat and direct messages to the room reach every joined, non-waiting stream of the room;
    // a direct message to a subroom its members and the sender; to a user that user and the sender.
    Answer chatSend(const common::ChatSendRequest& request)
    {
        // A copy, because the server fills in parts of the message itself before passing it on.
        common::ChatMessage chat = request.chatmessage();
        const std::string roomId = chat.receiver().roomid();
        // A guest names itself as the sender; the room's link token is its token.
        const Caller who = caller(request.accessinfo(), roomId, chat.sender().userid());
        if (who.status != 0) {
            return replyWithStatus<common::ChatSendReply>(who.status, "room not available");
        }
        const std::string& sender = who.userId;
        if (chat.text().size() > maxChatBytes) {
            return replyWithStatus<common::ChatSendReply>(statusMessageTooLong, "message too long");
        }
        auto roomIt = rooms.find(roomId);
        // The order of these tests matters: `at` throws for a user who is not a member, so the
        // count has to come first. find is used instead of roomState, so the test itself creates
        // no room entry.
        if (sender.empty() || roomIt == rooms.end() || roomIt->second.members.count(sender) == 0
            || roomIt->second.members.at(sender).waiting || !permissionsOf(roomId, sender).chat()) {
            return replyWithStatus<common::ChatSendReply>(
                statusInsufficientPermissions, "sender not in the room");
        }
        const Member& from = roomIt->second.members.at(sender);
        // Id, time and the sender's user, room, group and name are set here, whatever the client
        // put into them.
        chat.set_id(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
        chat.set_time(nowMs());
        chat.mutable_sender()->set_userid(sender);
        chat.mutable_sender()->set_roomid(roomId);
        chat.mutable_sender()->set_subroomid(from.subroom.empty() ? lobbyId : from.subroom);
        chat.set_senderdisplayname(userName(sender));
        const std::string toUser = chat.receiver().userid();
        const bool direct = chat.type() == common::DIRECT;
        // A direct message has three possible targets: the named user; without a user, the named
        // group; without either, the whole room. A named user wins over a group given in the same
        // message.
        const bool toSubroom = direct && toUser.empty() && !chat.receiver().subroomid().empty();
        // On the wire the lobby is the nil UUID, also as a receiver.
        if (toSubroom || (!direct && chat.receiver().subroomid().empty())) {
            if (chat.receiver().subroomid().empty()) {
                chat.mutable_receiver()->set_subroomid(lobbyId);
            }
        }
        // Back to the spelling that Member uses: the nil UUID becomes an empty string, which is
        // what members in the lobby hold, while an id such as a1 stays a1. Without this a message
        // to the lobby would match nobody but its sender.
        const std::string toGroup
            = chat.receiver().subroomid() == lobbyId ? std::string() : chat.receiver().subroomid();
        clientService::TCPServerEvent event;
        *event.mutable_chatmessage() = chat;
        for (auto& [id, member] : roomIt->second.members) {
            if (!member.connection || !member.connection->joined || member.waiting) {
                continue;
            }
            // The sender is exempt from this filter and the next, so its client gets the message
            // back with the id and time set above.
            if (direct && !toUser.empty() && id != toUser && id != sender) {
                continue;
            }
            if (toSubroom && member.subroom != toGroup && id != sender) {
                continue;
            }
            send(*member.connection, event);
        }
        return replyWithStatus<common::ChatSendReply>(0);
    }

    // One's own hand; an admin's also anyone else's.
    Answer changeHand(const clientService::ChangeHandRequest& request)
    {
        const Caller who = caller(request.accessinfo(), request.roomid(), request.userid());
        if (who.status != 0) {
            return replyWithStatus<clientService::ChangeHandReply>(who.status, "room not available");
        }
        // An empty userid means one's own hand. A guest has to name itself, because caller takes
        // the guest's id from this same field; without it who.userId stays empty and the call is
        // refused below.
        const std::string target = request.userid().empty() ? who.userId : request.userid();
        if (who.userId.empty() || (target != who.userId && !isAdmin(request.roomid(), who.userId))) {
            return replyWithStatus<clientService::ChangeHandReply>(
                statusInsufficientPermissions, "not allowed");
        }
        RoomState& room = roomState(request.roomid());
        auto memberIt = room.members.find(target);
        if (memberIt == room.members.end()) {
            return replyWithStatus<clientService::ChangeHandReply>(
                statusInsufficientPermissions, "not in the room");
        }
        // The time is set even when the hand state stays the same, so a repeated raise gets a new
        // time.
        memberIt->second.handState = request.handstate();
        memberIt->second.handChangeMs = nowMs();
        broadcastMember(request.roomid(), memberIt->second);
        return replyWithStatus<clientService::ChangeHandReply>(0);
    }

    // An admin allows or denies one right of users of the room. A denied join ends the user's stream.
    Answer promote(const clientService::PromoteRequest& request)
    {
        const Caller who = caller(request.accessinfo(), request.roomid());
        if (auto refused = refuseUnlessAdmin<clientService::PromoteReply>(who, request.roomid())) {
            return std::move(*refused);
        }
        const int permission = request.permission();
        // Checked as a whole before anything changes, so a bad request has no partial effect.
        // Permission 0 is refused along with numbers that the enum does not have.
        if ((request.action() != clientService::ALLOW && request.action() != clientService::DENY)
            || permission == 0 || !common::RoomPermission_IsValid(permission) || request.userids().empty()) {
            return replyWithStatus<clientService::PromoteReply>(
                statusActionInvalid, "allow or deny one right");
        }
        const bool allow = request.action() == clientService::ALLOW;
        RoomState& room = roomState(request.roomid());
        for (const std::string& id : request.userids()) {
            // Recorded for absent users too, whose rights are looked up when they join. A later
            // call for the same right replaces the earlier one.
            room.promoted[id][permission] = allow;
            // Also covers an id listed twice with a denied JOIN: the first pass removes the member
            // and the second one stops here, before `at` could throw.
            if (room.members.count(id) == 0) {
                continue;
            }
            if (permission == common::JOIN && !allow) {
                refuseMember(request.roomid(), id);
            } else {
                broadcastMember(request.roomid(), room.members.at(id));
            }
        }
        return replyWithStatus<clientService::PromoteReply>(0);
    }

    // Adds fake participants cloned from a user (leaving after their time-out, if one is given), or
    // removes one.
    Answer fakeUser(const clientService::FakeUserRequest& request)
    {
        const Caller who = caller(request.accessinfo(), request.roomid());
        if (who.status != 0) {
            return replyWithStatus<clientService::FakeUserReply>(who.status, "room not available");
        }
        // An id to remove decides the whole call: the fields for adding are then not looked at.
        if (!request.removeuserid().empty()) {
            if (!removeFakeUser(request.roomid(), request.removeuserid())) {
                return replyWithStatus<clientService::FakeUserReply>(
                    statusActionInvalid, "no such fake user");
            }
            return replyWithStatus<clientService::FakeUserReply>(0);
        }
        FakeUsersAdded added = addFakeUsers(
            request.roomid(), request.count(), request.vip(), request.cloneuserid(), request.timeoutsecond());
        if (added.status != 0) {
            return replyWithStatus<clientService::FakeUserReply>(added.status, added.error);
        }
        Answer answer = replyWithStatus<clientService::FakeUserReply>(0);
        // The reply has room for one id: with a count of 3 it names the first, and the other two
        // show up only in the events on the streams. front() has an element because status 0 means
        // that at least one was added.
        static_cast<clientService::FakeUserReply*>(answer.reply.get())->set_newuserid(added.ids.front());
        return answer;
    }

    // Removes a fake participant; false when the room has no fake one of that id.
    bool removeFakeUser(const std::string& roomId, const std::string& userId)
    {
        RoomState& room = roomState(roomId);
        const auto it = room.members.find(userId);
        // The test for `fake` keeps the id of a real participant from being removed this way.
        if (it == room.members.end() || !it->second.fake) {
            return false;
        }
        removeMember(roomId, userId);
        return true;
    }

    struct FakeUsersAdded {
        int status = 0; // a reply status; 0: added
        std::string error;
        std::vector<std::string> ids; // in the order added
    };
    // Adds `count` (1 to maxFakeUsers) fake participants cloned from a user, in the clone's group,
    // each leaving after `timeoutSecond` seconds when that is not 0.
    FakeUsersAdded addFakeUsers(const std::string& roomId, std::uint32_t count, bool vip,
        const std::string& cloneId, std::uint32_t timeoutSecond)
    {
        // Checked before anything is created, so a refused count adds nobody: 0 and 101 are
        // refused, 1 and 100 pass.
        if (count == 0 || count > maxFakeUsers) {
            return FakeUsersAdded { statusRangeError, "count must be 1 to " + std::to_string(maxFakeUsers),
                {} };
        }
        RoomState& room = roomState(roomId);
        // Stays valid through the loop, as inserting into a map does not invalidate iterators. A
        // clone who is not in the room still lends its name, but no group.
        const auto clone = room.members.find(cloneId);
        const std::string baseName = clone != room.members.end() ? clone->second.name
            : cloneId.empty()                                    ? std::string("Fake user")
                                                                 : userName(cloneId);
        FakeUsersAdded added;
        for (std::uint32_t i = 0; i < count; ++i) {
            // With fakeCounter at 4 and a count of 2, the new ids are fake-5 and fake-6, and
            // without a clone the names are `Fake user (5)` and `Fake user (6)`.
            const std::string id = "fake-" + std::to_string(++fakeCounter);
            Member& m = room.members[id];
            m.userId = id;
            m.name = baseName + " (" + std::to_string(fakeCounter) + ")";
            m.fake = true;
            m.vip = vip;
            m.stageTime = nowMs();
            // The subroom of a waiting clone is its private waiting place, so its copies go to the
            // lobby instead.
            m.subroom = clone != room.members.end() && !clone->second.waiting ? clone->second.subroom
                                                                              : std::string();
            if (timeoutSecond > 0) {
                m.fakeTimeout = new QTimer(this);
                m.fakeTimeout->setSingleShot(true);
                connect(
                    m.fakeTimeout, &QTimer::timeout, this, [this, roomId, id] { removeMember(roomId, id); });
                // The length of one second is a setting: with fakeUserSecond at 20 ms, a time-out
                // of 30 lasts 600 ms.
                m.fakeTimeout->start(timing.fakeUserSecond * timeoutSecond);
            }
            added.ids.push_back(id);
            broadcastMember(roomId, m);
        }
        return added;
    }

    // Waiting-room options: admins only; every stream of the room gets both options.
    Answer updateOption(const roomStateService::UpdateOptionRequest& request)
    {
        const Caller who = caller(request.accessinfo(), request.roomid());
        if (auto refused = refuseUnlessAdmin<roomStateService::UpdateOptionReply>(who, request.roomid())) {
            return std::move(*refused);
        }
        RoomState& room = roomState(request.roomid());
        if (request.has_waitingroomoptionsupdate()) {
            const auto& options = request.waitingroomoptionsupdate();
            // An absent field leaves the option as it is, while a present but empty note clears
            // it.
            if (options.has_enabled()) {
                room.waitingEnabled = options.enabled();
            }
            if (options.has_welcomenote()) {
                room.waitingNote = options.welcomenote();
            }
        }
        // Waiting streams get this as well, unlike the room record, since the note is meant for
        // them.
        broadcastOptions(request.roomid());
        return replyWithStatus<roomStateService::UpdateOptionReply>(0);
    }

    // A room's features: admins only; the joined streams get the room, the live streams ROOM_CHANGE.
    Answer roomUpdate(const roomService::RoomUpdateRequest& request)
    {
        const Caller who = caller(request.accessinfo(), request.roomid());
        if (auto refused = refuseUnlessAdmin<roomService::RoomUpdateReply>(who, request.roomid())) {
            return std::move(*refused);
        }
        RoomState& room = roomState(request.roomid());
        // Applied in the order given, so the later of two entries for one feature wins. The single
        // broadcast afterwards shows only the end result.
        for (const auto& feature : request.room().features()) {
            applyFeature(room, feature);
        }
        broadcastRoom(request.roomid());
        Answer answer = replyWithStatus<roomService::RoomUpdateReply>(0);
        *static_cast<roomService::RoomUpdateReply*>(answer.reply.get())->mutable_room()
            = roomFor(request.roomid(), who.userId);
        return answer;
    }

    // The rooms of the caller's company, or the asked ones, each with the caller's own rights.
    Answer roomList(const roomService::RoomListRequest& request)
    {
        const std::string& token = request.accessinfo().accesstoken();
        const std::string userId = tokenUser(token);
        Answer answer = replyWithStatus<roomService::RoomListReply>(0);
        auto* reply = static_cast<roomService::RoomListReply*>(answer.reply.get());
        if (request.filterroomids_size() > 0) {
            for (const auto& id : request.filterroomids()) {
                // One refused room fails the whole call, and the rooms collected so far are
                // dropped with `answer`.
                if (const int status = platform.state().roomAccessStatus(token, id); status != 0) {
                    return replyWithStatus<roomService::RoomListReply>(status, "room not available");
                }
                (*reply->mutable_rooms())[id] = roomFor(id, userId);
            }
            return answer;
        }
        PlatformState::Session session;
        // Without a filter the company comes from the session, so a log-in token is needed here; a
        // room's link does not name a company.
        if (const int status = loginStatus(token, &session); status != 0) {
            return replyWithStatus<roomService::RoomListReply>(status, "access token not valid");
        }
        for (const CompanyEntry& company : platform.state().scenario().companies) {
            if (company.id != session.companyId) {
                continue;
            }
            const std::size_t offset = request.offset();
            const std::size_t limit = request.limit() == 0 ? company.rooms.size() : request.limit();
            // With offset 2, limit 3 and 10 rooms, i takes 2, 3 and 4. Comparing i - offset with
            // the limit avoids adding two numbers of the caller, and an offset past the end gives
            // an empty list.
            for (std::size_t i = offset; i < company.rooms.size() && i - offset < limit; ++i) {
                (*reply->mutable_rooms())[company.rooms[i].id] = roomFor(company.rooms[i].id, userId);
            }
        }
        return answer;
    }

    Answer roomInfo(const clientService::RoomInfoRequest& request)
    {
        const Caller who = caller(request.accessinfo(), request.roomid());
        if (who.status != 0) {
            return replyWithStatus<clientService::RoomInfoReply>(who.status, "room not available");
        }
        Answer answer = replyWithStatus<clientService::RoomInfoReply>(0);
        auto* reply = static_cast<clientService::RoomInfoReply*>(answer.reply.get());
        reply->set_roomid(request.roomid());
        // A host set through setTcpHost comes first; this is how a test sends a client to another
        // listener.
        reply->set_tcphost(tcpHostFor(request.roomid()));
        *reply->mutable_room() = roomFor(request.roomid(), who.userId);
        return answer;
    }

    // Who is in the asked rooms of the caller's company, by subroom (the lobby as the nil UUID).
    Answer roomStatus(const roomStateService::RoomStatusRequest& request)
    {
        const std::string& token = request.accessinfo().accesstoken();
        PlatformState::Session session;
        if (const int status = loginStatus(token, &session); status != 0) {
            return replyWithStatus<roomStateService::RoomStatusReply>(status, "access token not valid");
        }
        Answer answer = replyWithStatus<roomStateService::RoomStatusReply>(0);
        auto* reply = static_cast<roomStateService::RoomStatusReply*>(answer.reply.get());
        for (const std::string& roomId : request.roomids()) {
            if (platform.state().roomAccessStatus(token, roomId) != 0) {
                continue; // unknown rooms and rooms of other companies are left out
            }
            RoomState& room = roomState(roomId);
            roomStateService::RoomInfo& info = (*reply->mutable_rooms())[roomId];
            info.mutable_waitingroomoptions()->set_enabled(room.waitingEnabled);
            info.mutable_waitingroomoptions()->set_welcomenote(room.waitingNote);
            for (const auto& [id, member] : room.members) {
                roomStateService::UserInfo user;
                // Fake and seated participants count as online although they have no stream. A
                // timed-out user is still listed, but as offline, because streamLost has set the
                // connection to null.
                user.set_online(member.fake || member.seated || member.connection != nullptr);
                user.set_isguest(member.guest);
                user.set_displayname(member.name);
                user.set_state(static_cast<common::UserState>(member.state));
                user.set_inwaitingroom(member.waiting);
                user.set_usersource(member.fake ? common::FAKE_USER : common::CLIENT_APP);
                (*info.mutable_users())[id] = user;
                if (request.groupbysubroom()) {
                    // The grouped form is added to the flat list of users and does not replace it.
                    const std::string group = member.subroom.empty() ? lobbyId : member.subroom;
                    (*(*info.mutable_subrooms())[group].mutable_users())[id] = user;
                }
            }
        }
        return answer;
    }
};

UserStreamServer::UserStreamServer(LocalPlatform& platform, std::string mediaServer, Timing timing)
    : _impl(std::make_unique<Impl>(platform, std::move(mediaServer), timing))
{
    Impl* impl = _impl.get();
    // Every room call runs on the server's thread, which owns the room state; the gRPC handler
    // waits for the outcome at most handlerWait.
    const auto install = [impl, &platform](const std::string& method, auto member, auto* requestType) {
        using Request = std::remove_pointer_t<decltype(requestType)>;
        // Remembered so that the destructor can give back just these methods. The null pointer
        // passed as third argument serves only to name the Request type.
        impl->installedMethods.insert(method);
        platform.setHandler(
            method, [impl, member](const google::protobuf::Message& message, const CallInfo&) {
                // Copied, because the gRPC handler may give up after handlerWait and return while
                // the queued call still waits for its turn; a reference to `message` would then
                // point to nothing.
                const Request request = static_cast<const Request&>(message);
                auto answer = impl->run(
                    [impl, member, request] { return std::make_shared<Answer>((impl->*member)(request)); },
                    impl->timing.handlerWait);
                // No answer in time is reported as a gRPC error and not as a reply status. The
                // queued call is not cancelled, so the change may still be made later.
                if (!answer) {
                    Answer busy;
                    busy.status = grpc::Status(grpc::StatusCode::UNAVAILABLE, "room state busy");
                    return busy;
                }
                return std::move(**answer);
            });
    };
    install("/clientService.clientService/RoomInfo", &Impl::roomInfo,
        static_cast<clientService::RoomInfoRequest*>(nullptr));
    install("/clientService.clientService/ChatSend", &Impl::chatSend,
        static_cast<common::ChatSendRequest*>(nullptr));
    install("/clientService.clientService/MoveUser", &Impl::moveUser,
        static_cast<clientService::MoveUserRequest*>(nullptr));
    install("/clientService.clientService/ChangeHand", &Impl::changeHand,
        static_cast<clientService::ChangeHandRequest*>(nullptr));
    install("/clientService.clientService/Promote", &Impl::promote,
        static_cast<clientService::PromoteRequest*>(nullptr));
    install("/clientService.clientService/FakeUser", &Impl::fakeUser,
        static_cast<clientService::FakeUserRequest*>(nullptr));
    install("/roomStateService.roomStateService/UpdateOption", &Impl::updateOption,
        static_cast<roomStateService::UpdateOptionRequest*>(nullptr));
    install("/roomStateService.roomStateService/Status", &Impl::roomStatus,
        static_cast<roomStateService::RoomStatusRequest*>(nullptr));
    install("/roomService.roomService/Update", &Impl::roomUpdate,
        static_cast<roomService::RoomUpdateRequest*>(nullptr));
    install("/roomService.roomService/List", &Impl::roomList,
        static_cast<roomService::RoomListRequest*>(nullptr));
    impl->directory = std::make_unique<DirectoryServices>(platform, *impl, impl->timing.handlerWait);
}

UserStreamServer::~UserStreamServer()
{
    // The platform may outlive this server: its room calls go back to the platform's own answers
    // instead of reaching a server that is gone.
    Impl* impl = _impl.get();
    // Goes first, because it was built on Impl as its room host and Impl is still whole here.
    impl->directory.reset();
    for (const std::string& method : impl->installedMethods) {
        impl->platform.setHandler(method, Handler());
    }
    // The filter takes over only the methods that were installed above, so handlers that others
    // have set on the platform stay as they are.
    impl->platform.state().registerHandlers([impl](const std::string& method, Handler handler) {
        if (impl->installedMethods.count(method) != 0) {
            impl->platform.setHandler(method, std::move(handler));
        }
    });
    // Last, when the platform no longer leads new room calls here. It does nothing if stop was
    // already called.
    stop();
}

bool UserStreamServer::start(
    int port, const std::string& certificatePem, const std::string& keyPem, std::string* error)
{
    Impl* impl = _impl.get();
    // An object can be moved only from the thread it lives on at that moment, here the caller's.
    // The server, its sockets and the timers are created inside lambdas on the worker, and so
    // belong to it.
    impl->moveToThread(&impl->thread);
    impl->thread.setObjectName(QStringLiteral("userStreamServer"));
    impl->thread.start();
    const auto result = impl->run(
        [impl, port, certificatePem, keyPem]() -> std::string {
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.setLocalCertificate(QSslCertificate(QByteArray::fromStdString(certificatePem)));
            const QSslKey key(QByteArray::fromStdString(keyPem), QSsl::Rsa);
            // Returning text means failure, and the empty string at the end means success. The key
            // is tested before the server exists, so nothing has to be undone here.
            if (key.isNull()) {
                return "the user-stream key does not load";
            }
            configuration.setPrivateKey(key);
            // Clients are not asked for a certificate: they show who they are by the access token
            // in their frames.
            configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
            impl->server = new QSslServer(impl);
            impl->server->setSslConfiguration(configuration);
            QObject::connect(
                impl->server, &QTcpServer::pendingConnectionAvailable, impl, [impl] { impl->accept(); });
            // With port 0 the system picks a free port, so the real number is read back below;
            // tcpHostFor and port() hand that one out.
            if (!impl->server->listen(QHostAddress::LocalHost, static_cast<quint16>(port))) {
                return "cannot listen on 127.0.0.1:" + std::to_string(port)
                    + " for the user stream: " + impl->server->errorString().toStdString();
            }
            impl->listeningPort = impl->server->serverPort();
            return {};
        },
        controlWait);
    // An answer that does not come within controlWait counts as a failure with a text of its own.
    const std::string failure = result ? *result : std::string("the user-stream server did not start");
    if (!failure.empty()) {
        *error = failure;
        // Also deletes a server that was created but could not listen, and ends the thread, so
        // that a later start begins afresh.
        stop();
        return false;
    }
    return true;
}

void UserStreamServer::stop()
{
    Impl* impl = _impl.get();
    // Makes a second stop harmless, such as the destructor's after an explicit one.
    if (!impl->thread.isRunning()) {
        return;
    }
    impl->run(
        [impl] {
            // The signals are cut before the abort, so disconnected does not run: no TIMED_OUT
            // goes out to streams that are being closed as well, and no erase is queued.
            auto all = std::move(impl->connections);
            impl->connections.clear();
            for (auto& [socket, connection] : all) {
                QObject::disconnect(socket, nullptr, impl, nullptr);
                socket->abort();
            }
            for (auto& [id, room] : impl->rooms) {
                for (auto& [userId, member] : room.members) {
                    // Deleted outright, as this does not run from a timer's signal. Each pointer
                    // may be null.
                    delete member.grace;
                    delete member.fakeTimeout;
                }
            }
            impl->rooms.clear();
            impl->web.stop();
            // The accepted sockets are children of the server and go with it, and with them their
            // silence timers.
            delete impl->server;
            impl->server = nullptr;
            // Only the thread that an object lives on can move it away, so this is the last step
            // on the worker. Left there, Impl would belong to a thread that no longer runs.
            impl->moveToThread(
                QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr);
            return true;
        },
        controlWait);
    impl->thread.quit();
    // A QThread must not be destroyed while it still runs, so stop waits for its end.
    impl->thread.wait();
}

QObject* UserStreamServer::threadContext()
{
    // Lets other code queue work to the server's thread, for example through callOnThread, which
    // announceMember needs.
    return _impl.get();
}

void UserStreamServer::setMediaAnnouncer(MediaAnnouncer announcer)
{
    _impl->mediaAnnouncer = std::move(announcer);
}

bool UserStreamServer::announceMember(const std::string& roomId, const std::string& userId)
{
    Impl* impl = _impl.get();
    // Reads the rooms directly, without run, so it has to be called on the server's thread.
    const auto& members = impl->roomState(roomId).members;
    const auto it = members.find(userId);
    if (it == members.end()) {
        return false;
    }
    impl->broadcastMember(roomId, it->second);
    return true;
}

void UserStreamServer::setMediaServer(const std::string& address)
{
    // Used only when the scenario has no media-server lists. Streams that have joined keep the
    // list they were sent until they ask again.
    _impl->mediaServer = address;
}

int UserStreamServer::port() const
{
    // 0 until start has its port. Atomic, so it can be read without waiting for the server's
    // thread.
    return _impl->listeningPort.load();
}

bool UserStreamServer::startWeb(
    int port, const std::string& certificatePem, const std::string& keyPem, std::string* error)
{
    Impl* impl = _impl.get();
    if (!impl->thread.isRunning()) {
        *error = "the web listener needs the user-stream server running";
        return false;
    }
    const auto result = impl->run(
        [impl, port, certificatePem, keyPem]() -> std::string {
            // A second start is refused and the running listener is left as it is, rather than
            // moved to the new port.
            if (impl->web.port() != 0) {
                return "the web listener is already listening";
            }
            std::string failure;
            return impl->web.start(impl, port, certificatePem, keyPem, &failure) ? std::string() : failure;
        },
        controlWait);
    const std::string failure = result ? *result : std::string("the web listener did not start");
    if (!failure.empty()) {
        *error = failure;
        return false;
    }
    return true;
}

int UserStreamServer::webPort() const
{
    return _impl->web.port();
}

void UserStreamServer::addWebRoute(const std::string& path, WebRoute route)
{
    _impl->web.addRoute(path, std::move(route));
}

WebLookups& UserStreamServer::webLookups()
{
    return _impl->web.lookups();
}

int UserStreamServer::pushToRoom(const std::string& roomId, const clientService::TCPServerEvent& event)
{
    Impl* impl = _impl.get();
    return impl
        ->run(
            [impl, roomId, event] {
                int reached = 0;
                for (auto& [id, member] : impl->roomState(roomId).members) {
                    // No visibility test here: waiting streams get the event too. What is counted
                    // is joined streams, including a stalled one that send passes over. A result
                    // of 0 can also mean that the thread did not answer in time.
                    if (member.connection && member.connection->joined) {
                        impl->send(*member.connection, event);
                        ++reached;
                    }
                }
                return reached;
            },
            controlWait)
        .value_or(0);
}

bool UserStreamServer::dropStream(const std::string& userId, bool reset)
{
    Impl* impl = _impl.get();
    return impl
        ->run(
            [impl, userId, reset] {
                for (auto& [socket, connection] : impl->connections) {
                    // Takes the first joined stream found and no more. The map is ordered by
                    // socket address, so for a user with streams in several rooms it is not
                    // settled which one goes.
                    if (connection->userId == userId && connection->joined) {
                        // Done first, so the others see TIMED_OUT at once and the grace starts,
                        // just as when a line breaks.
                        impl->streamLost(*connection);
                        impl->closeConnection(*connection, reset);
                        return true;
                    }
                }
                return false;
            },
            controlWait)
        .value_or(false);
}

void UserStreamServer::setGrace(std::chrono::milliseconds grace)
{
    Impl* impl = _impl.get();
    impl->run(
        [impl, grace] {
            // Grace timers that are already running keep the length they were started with.
            impl->timing.grace = grace;
            return true;
        },
        controlWait);
}

std::vector<std::string> UserStreamServer::members(const std::string& roomId)
{
    Impl* impl = _impl.get();
    return impl
        ->run(
            [impl, roomId] {
                std::vector<std::string> out;
                for (const auto& [id, member] : impl->roomState(roomId).members) {
                    // Each entry reads user, state number and subroom with colons between; a
                    // member in the lobby ends in the nil UUID.
                    out.push_back(id + ":" + std::to_string(member.state) + ":"
                        + (member.subroom.empty() ? lobbyId : member.subroom));
                }
                return out;
            },
            controlWait)
        .value_or(std::vector<std::string>());
}

// --- Hooks of the platform control ---

bool UserStreamServer::Impl::holdFrame(Connection& c, const clientService::TCPClientEvent& event)
{
    // Only a join request can start a hold, and a stream that is already held does not use up a
    // second one.
    if (!c.held && event.has_userstreamrequest()) {
        // A hold for the token's own user comes before one for anyone. A token without a user,
        // such as a room's link, gives the empty string and so finds the hold for anyone as well.
        auto hold = holdJoinsOf.find(tokenUser(event.accessinfo().accesstoken()));
        if (hold == holdJoinsOf.end()) {
            hold = holdJoinsOf.find(std::string());
        }
        if (hold != holdJoinsOf.end()) {
            c.held = true;
            if (hold->second) {
                // Remembers the id and not the pointer, because the stream may have ended before
                // the time is up; then no record matches and nothing happens.
                QTimer::singleShot(*hold->second, this, [this, id = c.id] {
                    for (auto& [socket, connection] : connections) {
                        if (connection->id == id) {
                            release(*connection);
                        }
                    }
                });
            }
            // One hold catches one join. The release time was read before this, as the erase
            // invalidates `hold`.
            holdJoinsOf.erase(hold);
        }
    }
    // The join itself and all frames behind it are kept in order. Returning true tells readFrom
    // not to handle the frame.
    if (c.held) {
        c.heldEvents.push_back(event);
    }
    return c.held;
}

void UserStreamServer::Impl::release(Connection& c)
{
    // Frames go straight to handle and not through holdFrame, so a hold that was set in the
    // meantime does not catch the released join again. The list is moved out first, leaving the
    // record ready for a new hold.
    c.held = false;
    const auto events = std::move(c.heldEvents);
    c.heldEvents.clear();
    for (const auto& event : events) {
        // A replayed frame can close the stream, as a refused join does; the frames behind it are
        // then dropped.
        if (!c.socket || c.socket->state() != QAbstractSocket::ConnectedState) {
            break;
        }
        handle(c, event);
    }
}

int UserStreamServer::Impl::releaseHeld()
{
    // Collected first and then released in order of id, which is the order of arrival; the map
    // itself is sorted by socket address. The pointers stay good throughout, because a stream that
    // closes on release is erased only by a queued call.
    std::vector<Connection*> held;
    for (auto& [socket, connection] : connections) {
        if (connection->held) {
            held.push_back(connection.get());
        }
    }
    std::sort(
        held.begin(), held.end(), [](const Connection* a, const Connection* b) { return a->id < b->id; });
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
        // An id above 0 picks exactly that stream, joined or not. Otherwise the user's joined
        // streams are compared and the highest id, the newest, wins: of streams 3 and 8 it is 8.
        // An empty roomId matches any room.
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
    // The lock is needed because setTcpHost and tcpHost run on the caller's thread, while roomInfo
    // comes here on the server's.
    std::lock_guard<std::mutex> lock(tcpHostMutex);
    const auto it = tcpHosts.find(roomId);
    return it != tcpHosts.end() ? it->second : "127.0.0.1:" + std::to_string(listeningPort.load());
}

namespace {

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
                    // Written as given, without a frame header, a journal entry or the test for a
                    // stall, so a test can send broken frames.
                    c->socket->write(bytes);
                    break;
                case StreamAction::Fin:
                case StreamAction::Reset:
                    // The user times out at once, for Fin as for Reset; the two differ only in how
                    // the socket ends.
                    impl->streamLost(*c);
                    impl->closeConnection(*c, action == StreamAction::Reset);
                    break;
                case StreamAction::Stall:
                    c->stalled = true;
                    // Frames are no longer read, so nothing would restart this timer, and left
                    // running it would reset the very stream that is meant to hang.
                    c->silence->stop();
                    // With room for one byte, Qt stops reading from the system. Data then piles up
                    // in the kernel until the client's own writes no longer get through. 0 would
                    // mean no limit.
                    c->socket->setReadBufferSize(1);
                    break;
                }
                // Ids start at 1, so 0 is free to mean that no stream matched or that no answer
                // came in time.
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
                    // Takes all matching streams, unlike findStream: a user joined in two rooms
                    // counts 2 when no room is named.
                    if (c.joined && c.userId == which.userId
                        && (which.roomId.empty() || c.roomId == which.roomId)) {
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
            // Another call for the same user replaces the first, so holds do not add up. Without a
            // time the join waits until releaseJoins.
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
                // Holds that have caught nobody yet are dropped too, so after this call joins go
                // through again.
                impl->holdJoinsOf.clear();
                return impl->releaseHeld();
            },
            controlWait)
        .value_or(0);
}

void UserStreamServer::setTcpHost(const std::string& roomId, const std::string& host)
{
    std::lock_guard<std::mutex> lock(_impl->tcpHostMutex);
    // An empty host takes the entry away, and the room goes back to this server's own address.
    if (host.empty()) {
        _impl->tcpHosts.erase(roomId);
    } else {
        _impl->tcpHosts[roomId] = host;
    }
}

std::string UserStreamServer::tcpHost(const std::string& roomId)
{
    return _impl->tcpHostFor(roomId);
}

int UserStreamServer::changeSubroom(const std::string& roomId, const SubroomEntry& subroom, bool remove)
{
    Impl* impl = _impl.get();
    // The room's live groups, the ones joins, room records and streams use.
    return impl
        ->run(
            [impl, roomId, subroom, remove] {
                if (remove) {
                    // The result is the number of the action carried out, or -1 when the room or
                    // the group is not known.
                    return impl->removeSubroom(roomId, subroom.id) ? int(clientService::REMOVE) : -1;
                }
                if (!impl->roomEntry(roomId)) {
                    return -1;
                }
                // Asked before the change, as afterwards the group would be known in any case.
                // validSubroom also says yes to the lobby, but setSubroom refuses that one, so the
                // result is then -1.
                const bool known = impl->validSubroom(roomId, subroom.id);
                if (!impl->setSubroom(roomId, subroom)) {
                    return -1;
                }
                return int(known ? clientService::UPDATE : clientService::CREATE);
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
                if (!impl->roomEntry(roomId)) {
                    return false;
                }
                RoomState& room = impl->roomState(roomId);
                // An option that is not given stays as it is. Both waiting-room options are set
                // before the one broadcast, so clients do not see a half-made change.
                if (options.waitingRoom) {
                    room.waitingEnabled = *options.waitingRoom;
                }
                if (options.welcomeNote) {
                    room.waitingNote = *options.welcomeNote;
                }
                if (options.waitingRoom || options.welcomeNote) {
                    impl->broadcastOptions(roomId);
                }
                if (options.features) {
                    // Replaces the whole list, where setFeature switches a single entry.
                    room.features = *options.features;
                }
                if (options.spectators) {
                    room.spectators = *options.spectators;
                }
                if (options.features || options.spectators) {
                    impl->broadcastRoom(roomId);
                }
                return true;
            },
            controlWait)
        .value_or(false);
}

std::vector<std::string> UserStreamServer::addFakeUsers(
    const std::string& roomId, int count, bool vip, std::string* error)
{
    Impl* impl = _impl.get();
    const auto added = impl->run(
        [impl, roomId, count, vip] {
            if (!impl->roomEntry(roomId)) {
                return Impl::FakeUsersAdded { statusRangeError, "no such room", {} };
            }
            // A negative count becomes 0, which addFakeUsers refuses as out of range: -3 gives the
            // same error as 0. The empty clone id leads to the name `Fake user`, and the time-out
            // 0 lets them stay until they are removed.
            const auto asked = count < 0 ? 0u : std::uint32_t(count);
            return impl->addFakeUsers(roomId, asked, vip, std::string(), 0);
        },
        controlWait);
    if (!added) {
        *error = "room state busy";
        return {};
    }
    if (added->status != 0) {
        *error = added->error;
        return {};
    }
    return added->ids;
}

int UserStreamServer::removeFakeUsers(
    const std::string& roomId, const std::string& userId, std::string* error)
{
    Impl* impl = _impl.get();
    const auto removed = impl->run(
        [impl, roomId, userId]() -> std::pair<int, std::string> {
            if (!impl->roomEntry(roomId)) {
                return { -1, "no such room" };
            }
            if (userId != "all") {
                return impl->removeFakeUser(roomId, userId)
                    ? std::pair<int, std::string>(1, std::string())
                    : std::pair<int, std::string>(-1, "no such fake user");
            }
            // Ids are collected first, because removeFakeUser erases from the map that this loop
            // walks.
            std::vector<std::string> fakes;
            for (const auto& [id, member] : impl->roomState(roomId).members) {
                if (member.fake) {
                    fakes.push_back(id);
                }
            }
            for (const std::string& id : fakes) {
                impl->removeFakeUser(roomId, id);
            }
            // With `all` a room without fake participants gives 0 and no error; only a single
            // unknown id gives -1.
            return { int(fakes.size()), std::string() };
        },
        controlWait);
    if (!removed) {
        *error = "room state busy";
        return -1;
    }
    if (removed->first < 0) {
        *error = removed->second;
    }
    return removed->first;
}

bool UserStreamServer::admitUser(const std::string& roomId, const std::string& userId, std::string* error)
{
    Impl* impl = _impl.get();
    const auto problem = impl->run(
        [impl, roomId, userId]() -> std::string {
            if (!impl->roomEntry(roomId)) {
                return "no such room";
            }
            RoomState& room = impl->roomState(roomId);
            const auto it = room.members.find(userId);
            if (it == room.members.end()) {
                return "'" + userId + "' is not in the room";
            }
            // A user who is not waiting is accepted too and is simply moved to the lobby.
            impl->moveToLobby(roomId, it->second);
            return std::string();
        },
        controlWait);
    *error = problem.value_or("room state busy");
    // `error` is written in any case and is empty on success, so it has to be a valid pointer
    // here.
    return error->empty();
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
                        // roomState and not a look into `rooms`: a room that nobody has used yet
                        // is created by this, and so appears with the scenario's options and
                        // seats.
                        const RoomState& room = impl->roomState(entry.id);
                        QJsonArray subrooms;
                        for (const SubroomEntry& s : room.subrooms) {
                            subrooms.append(subroomJson(s));
                        }
                        QJsonArray features;
                        for (int f : room.features) {
                            features.append(f);
                        }
                        const QJsonObject waiting { { QStringLiteral("enabled"), room.waitingEnabled },
                            { QStringLiteral("welcomeNote"), QString::fromStdString(room.waitingNote) } };
                        QJsonArray users;
                        for (const auto& [id, m] : room.members) {
                            // The stage time goes in as a double, which holds whole numbers
                            // exactly up to 2 to the power of 53, far above today's milliseconds.
                            // A stream of 0 means none, as ids start at 1.
                            users.append(QJsonObject { { QStringLiteral("id"), QString::fromStdString(id) },
                                { QStringLiteral("name"), QString::fromStdString(m.name) },
                                { QStringLiteral("state"), m.state },
                                { QStringLiteral("subroom"),
                                    QString::fromStdString(m.subroom.empty() ? lobbyId : m.subroom) },
                                { QStringLiteral("waiting"), m.waiting },
                                { QStringLiteral("seated"), m.seated },
                                { QStringLiteral("hand"), m.handState },
                                { QStringLiteral("stageTime"), double(m.stageTime) },
                                { QStringLiteral("stream"), m.connection ? m.connection->id : 0 } });
                        }
                        rooms.insert(QString::fromStdString(entry.id),
                            QJsonObject { { QStringLiteral("users"), users },
                                { QStringLiteral("subrooms"), subrooms },
                                { QStringLiteral("features"), features },
                                { QStringLiteral("spectators"), room.spectators },
                                { QStringLiteral("waitingRoom"), waiting },
                                { QStringLiteral("tcpHost"),
                                    QString::fromStdString(impl->tcpHostFor(entry.id)) } });
                    }
                }
                QJsonArray streams;
                std::vector<const Connection*> ordered;
                for (const auto& [socket, connection] : impl->connections) {
                    ordered.push_back(connection.get());
                }
                // Sorted by id, so the output follows the order of arrival; the map's own order
                // depends on socket addresses and changes from run to run.
                std::sort(ordered.begin(), ordered.end(),
                    [](const Connection* a, const Connection* b) { return a->id < b->id; });
                for (const Connection* c : ordered) {
                    streams.append(QJsonObject { { QStringLiteral("id"), c->id },
                        { QStringLiteral("user"), QString::fromStdString(c->userId) },
                        { QStringLiteral("room"), QString::fromStdString(c->roomId) },
                        { QStringLiteral("joined"), c->joined }, { QStringLiteral("stalled"), c->stalled },
                        { QStringLiteral("held"), c->held },
                        { QStringLiteral("connected"),
                            c->socket && c->socket->state() == QAbstractSocket::ConnectedState } });
                }
                const QJsonObject state { { QStringLiteral("streamPort"), impl->listeningPort.load() },
                    { QStringLiteral("graceMs"), double(impl->timing.grace.count()) },
                    { QStringLiteral("rooms"), rooms }, { QStringLiteral("streams"), streams } };
                return QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString();
            },
            controlWait)
        .value_or(std::string("{}"));
}

} // namespace localplatform

namespace localplatform {

bool UserStreamServer::setSubroom(const std::string& roomId, const SubroomEntry& subroom)
{
    Impl* impl = _impl.get();
    // Returns false when the room is unknown, when the id is a spelling of the lobby, and when the
    // thread does not answer in time.
    return impl->run([impl, roomId, subroom] { return impl->setSubroom(roomId, subroom); }, controlWait)
        .value_or(false);
}

bool UserStreamServer::removeSubroom(const std::string& roomId, const std::string& subroomId)
{
    Impl* impl = _impl.get();
    return impl->run(
                   [impl, roomId, subroomId] { return impl->removeSubroom(roomId, subroomId); }, controlWait)
        .value_or(false);
}

bool UserStreamServer::setWaitingRoom(
    const std::string& roomId, std::optional<bool> enabled, std::optional<std::string> note)
{
    Impl* impl = _impl.get();
    return impl
        ->run(
            [impl, roomId, enabled, note] {
                if (!impl->roomEntry(roomId)) {
                    return false;
                }
                RoomState& room = impl->roomState(roomId);
                // An absent value keeps the current one. Both options are sent out in either case,
                // even when neither has changed.
                room.waitingEnabled = enabled.value_or(room.waitingEnabled);
                room.waitingNote = note.value_or(room.waitingNote);
                impl->broadcastOptions(roomId);
                return true;
            },
            controlWait)
        .value_or(false);
}

bool UserStreamServer::setFeature(const std::string& roomId, int feature, bool on)
{
    Impl* impl = _impl.get();
    return impl
        ->run(
            [impl, roomId, feature, on] {
                if (!impl->roomEntry(roomId)) {
                    return false;
                }
                // Built as a request entry so that applyFeature decides, just as for the room
                // call: switching on twice adds the feature once, and switching off one that is
                // not on changes nothing.
                common::RoomFeature change;
                change.set_id(static_cast<common::RoomFeatureId>(feature));
                change.set_state(on ? common::ENABLED : common::DISABLED);
                Impl::applyFeature(impl->roomState(roomId), change);
                impl->broadcastRoom(roomId);
                return true;
            },
            controlWait)
        .value_or(false);
}

} // namespace localplatform

// --- What the directory's services reach of the rooms ---

namespace localplatform {

DirectoryServices& UserStreamServer::directory()
{
    return *_impl->directory;
}

Member& UserStreamServer::Impl::seatMember(RoomState& room, const PresentEntry& seat)
{
    // Creates the member or changes the one with this seat, and sends nothing. roomState calls it
    // while the room is being set up, and seat does the broadcast itself.
    Member& m = room.members[seat.user];
    m.userId = seat.user;
    m.name = userName(seat.user);
    m.subroom = seat.subroom == lobbyId ? std::string() : seat.subroom;
    m.state = seat.onBreak ? common::ON_BREAK : common::CONNECTED;
    m.guest = seat.guest;
    m.seated = true;
    // Moving a seated user keeps the first time.
    if (m.stageTime == 0) {
        m.stageTime = nowMs();
    }
    return m;
}

bool UserStreamServer::Impl::isRoomAdmin(const std::string& roomId, const std::string& userId)
{
    return isAdmin(roomId, userId);
}

bool UserStreamServer::Impl::sitsInLobby(const std::string& roomId, const std::string& userId)
{
    // Without this test, roomState would create an entry for an unknown id just because it was
    // asked about.
    if (!roomEntry(roomId)) {
        return false;
    }
    const auto& members = roomState(roomId).members;
    const auto it = members.find(userId);
    // Present means a seat or a joined stream. A user in the grace period and a fake participant
    // have neither, so they do not count.
    return it != members.end() && !it->second.waiting && it->second.subroom.empty()
        && (it->second.seated || (it->second.connection && it->second.connection->joined));
}

std::string UserStreamServer::Impl::memberName(const std::string& roomId, const std::string& userId)
{
    const auto& members = roomState(roomId).members;
    const auto it = members.find(userId);
    return it != members.end() ? it->second.name : userName(userId);
}

int UserStreamServer::Impl::sendToLobby(const std::string& roomId, const clientService::TCPServerEvent& event)
{
    int reached = 0;
    forEachJoined(
        roomId, [](const std::string&, const Member& m) { return !m.waiting && m.subroom.empty(); },
        [&](const std::string&, Connection& c) {
            // Counted per joined stream in the lobby; seated and fake members have none and are
            // passed over.
            send(c, event);
            ++reached;
        });
    return reached;
}

bool UserStreamServer::Impl::hasStreams(const std::string& roomId)
{
    for (const auto& [socket, connection] : connections) {
        if (connection->joined && connection->roomId == roomId) {
            return true;
        }
    }
    // Live streams are counted by the platform and are not among `connections`, so a room can be
    // in use without any user stream.
    return platform.liveStreamCount(roomId) > 0;
}

std::string UserStreamServer::Impl::seat(const std::string& roomId, const PresentEntry& place)
{
    if (!roomEntry(roomId)) {
        return "no such room";
    }
    if (!userEntry(place.user)) {
        return "no such user";
    }
    if (!place.subroom.empty() && place.subroom != lobbyId && !validSubroom(roomId, place.subroom)) {
        return "no such subroom";
    }
    RoomState& room = roomState(roomId);
    const auto it = room.members.find(place.user);
    // Someone who came by stream has `seated` cleared by join, and seating them would overwrite
    // the state their client has set. A user who is already seated passes, and is moved.
    if (it != room.members.end() && !it->second.seated) {
        return "the user is in the room with a stream";
    }
    broadcastMember(roomId, seatMember(room, place));
    return {};
}

std::string UserStreamServer::Impl::unseat(const std::string& roomId, const std::string& userId)
{
    if (!roomEntry(roomId)) {
        return "no such room";
    }
    RoomState& room = roomState(roomId);
    const auto it = room.members.find(userId);
    // Only a seat can be taken away here: once the user joins with a stream, `seated` is false and
    // the call is refused.
    if (it == room.members.end() || !it->second.seated) {
        return "the user has no seat in the room";
    }
    removeMember(roomId, userId);
    return {};
}

void UserStreamServer::Impl::forgetRoom(const std::string& roomId)
{
    // Looks the room up itself, since roomState would create the very entry that is to go. The
    // members disappear without a USER_LEAVE, and the next roomState call for this id starts again
    // from the scenario.
    const auto it = rooms.find(roomId);
    if (it == rooms.end()) {
        return;
    }
    for (auto& [userId, member] : it->second.members) {
        // A timer left running would remove a member of the same id from a room that was set up
        // anew.
        if (member.grace) {
            member.grace->deleteLater();
        }
        if (member.fakeTimeout) {
            member.fakeTimeout->deleteLater();
        }
    }
    rooms.erase(it);
}

} // namespace localplatform
