#pragma once

// The local platform's user-stream server: a TLS listener on 127.0.0.1 with its own framing, and
// the one shared state of every room (participants, rights, options), owned by the server's thread
// together with every stream. The room calls (RoomInfo, ChatSend, ChangeHand, MoveUser, Promote,
// FakeUser, the room list and update, the waiting-room options, the room status) hand their work
// to that thread and wait, bounded, for the outcome.
//
// Served: hello (WELCOME), ping (PONG), the join with its token check and the room's picture,
// state updates (ACCEPTED, shown to everyone), subroom joins, media-server list requests and the
// close. A second stream of the same user and room takes over (the older gets 1013). A stream lost
// without a close shows its user TIMED_OUT and leaves after the grace time unless they rejoin.
// Admins of a room (scenario, or promoted) hold every right, the others join, voice, video, chat
// and screen, each changed by Promote; with the waiting room on, others join waiting, seen only by
// themselves and the admins, until an admin moves them to the lobby. A room change reaches the
// streams as user updates or leaves, the waiting-room options (both fields) or the room with the
// receiver's own rights, which the live streams see as ROOM_CHANGE.
//
// The platform's one web listener (HTTPS on 127.0.0.1) runs on the same thread, so that its
// routes read and change the rooms directly. Every request is journaled (method, path, query,
// content type, body length, status); a path without a route answers 404.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QJsonObject>
#include <QObject>

#include "clientService/clientService.pb.h"
#include "scenario.h"

namespace localplatform {

class WebLookups;

class LocalPlatform;
class DirectoryServices;

// One request to the web listener, as a route sees it.
struct WebRequest {
    std::string method; // "GET", "POST", ...
    std::string path;
    std::string query; // without the '?'
    std::string contentType; // the media type without parameters, lower case; empty when none
    std::string userAgent; // the User-Agent header as sent; empty when none
    QByteArray body;
};

struct WebReply {
    int status = 200;
    QByteArray contentType = "text/plain; charset=utf-8";
    QByteArray body;
    bool noLength = false; // no Content-Length: the connection closes after the body
    QJsonObject journal; // further fields of the request's journal line
};

// A route answers one method; any other gets 405. With `contentType` set, a request of another
// type gets 415. The handler runs on the user-stream server's thread.
struct WebRoute {
    std::string method = "GET";
    std::string contentType;
    std::function<WebReply(const WebRequest&)> handler;
};

// One user record on its way to a receiver, as the media side sees it.
struct MediaAnnouncement {
    std::string roomId;
    const std::vector<int>* features = nullptr; // the room's switched-on features
    std::string subjectId; // whose record it is
    std::string subjectSubroom; // the subject's subroom now; empty: the lobby
    std::string receiverId;
};
// Adds the subject's media streams, as the receiver is to see them, to the record. Runs on the
// server's thread.
using MediaAnnouncer = std::function<void(
    const MediaAnnouncement&, google::protobuf::Map<std::string, clientService::Stream>* streams)>;

struct UserStreamTiming {
    std::chrono::milliseconds silence { 10000 }; // a stream without any message is lost
    std::chrono::milliseconds grace { 15000 }; // a lost user leaves after this
    std::chrono::milliseconds handlerWait { 2000 }; // a gRPC handler waits this long for the state
    std::chrono::milliseconds fakeUserSecond { 1000 }; // one second of a fake user's time-out
};

class UserStreamServer {
public:
    using Timing = UserStreamTiming;

    // Installs the RoomInfo, ChatSend and ChangeHand handlers on `platform`.
    UserStreamServer(LocalPlatform& platform, std::string mediaServer, Timing timing = Timing());
    ~UserStreamServer();
    UserStreamServer(const UserStreamServer&) = delete;
    UserStreamServer& operator=(const UserStreamServer&) = delete;

    // Listens on 127.0.0.1:port (0: ephemeral). False with `error` set when it cannot.
    bool start(int port, const std::string& certificatePem, const std::string& keyPem, std::string* error);
    void stop();
    int port() const;

    // Starts the web listener on 127.0.0.1:port (0: ephemeral) with TLS, once start() succeeded.
    // False with `error` set when it cannot. stop() ends it too.
    bool startWeb(int port, const std::string& certificatePem, const std::string& keyPem, std::string* error);
    // The web listener's port; 0 when it does not listen.
    int webPort() const;
    // Adds the route for the exact path `path` (replacing one there); at any time.
    void addWebRoute(const std::string& path, WebRoute route);
    // The web listener's look-up and file routes and control-set answers (web_routes_lookup.h).
    WebLookups& webLookups();

    // Control. Each runs on the server's thread and returns once done there.
    // Sends `event` to every joined stream of the room; the number of streams reached.
    int pushToRoom(const std::string& roomId, const clientService::TCPServerEvent& event);
    // Ends the user's stream without a close message, as a lost connection would (abort: reset).
    bool dropStream(const std::string& userId, bool reset = true);
    void setGrace(std::chrono::milliseconds grace);
    // The room's members as "userId:state:subroom" lines (state: the common.UserState number).
    std::vector<std::string> members(const std::string& roomId);
    // Groups and options, changed with the broadcasts an admin's room call would cause. False for
    // an unknown room (or group, or the lobby's id as a group).
    bool setSubroom(const std::string& roomId, const SubroomEntry& subroom); // creates or updates
    bool removeSubroom(const std::string& roomId, const std::string& subroomId); // members go to the lobby
    bool setWaitingRoom(
        const std::string& roomId, std::optional<bool> enabled, std::optional<std::string> note);
    bool setFeature(const std::string& roomId, int feature, bool on);

    // --- Hooks of the platform's media (platform_media.h) ---
    // The object whose thread runs the server (and the media relay beside it), once started.
    QObject* threadContext();
    // Every user record gets the announcer's streams; a room change sends every member's record
    // again. Set on the server's thread, or before start().
    void setMediaAnnouncer(MediaAnnouncer announcer);
    // Sends the member's record to everyone in the room who sees them (their streams changed).
    // On the server's thread; false for an unknown member.
    bool announceMember(const std::string& roomId, const std::string& userId);
    // The one media server of the list when the scenario names none; on the server's thread or
    // before start().
    void setMediaServer(const std::string& address);

    // --- Hooks of the platform control (platform_control.h); each runs on the server's thread ---
    enum class StreamAction { Raw, Fin, Reset, Stall };
    // A stream by its id (state's "streams"), else the user's joined stream (in `roomId` when set).
    struct StreamSelector {
        int id = 0;
        std::string userId;
        std::string roomId;
    };
    // Acts on the selected stream: the stream's id, or 0 when none matched.
    int actOnStream(const StreamSelector& which, StreamAction action, const QByteArray& bytes = QByteArray());
    // Sends `event` to the selected user's joined streams: the number reached.
    int pushToUser(const StreamSelector& which, const clientService::TCPServerEvent& event);
    // Holds the next join (of `userId`; anyone's when empty) and every later frame of its stream
    // until releaseJoins, or for `after` from the join's arrival when set.
    void holdNextJoin(const std::string& userId, std::optional<std::chrono::milliseconds> after);
    // Handles the held joins in arrival order and drops the holds still waiting for a join: the
    // number of streams released.
    int releaseJoins();
    // RoomInfo's tcpHost for the room; empty: this server's own address.
    void setTcpHost(const std::string& roomId, const std::string& host);
    std::string tcpHost(const std::string& roomId);
    // Adds, changes or removes a subroom and tells the room's streams: the SubRoomAction done, or
    // -1 for an unknown room (or an unknown subroom to remove).
    int changeSubroom(const std::string& roomId, const SubroomEntry& subroom, bool remove);
    struct RoomOptions {
        std::optional<bool> waitingRoom;
        std::optional<std::string> welcomeNote;
        std::optional<std::vector<int>> features;
        std::optional<bool> spectators; // the room's spectator mode
    };
    // Changes a room's options and tells its streams; false for an unknown room.
    bool changeRoomOptions(const std::string& roomId, const RoomOptions& options);
    // Fake participants as the FakeUser call adds them without a clone ("Fake user (N)"): their
    // ids, or none with `error` set for an unknown room or a count outside 1 to 100.
    std::vector<std::string> addFakeUsers(const std::string& roomId, int count, bool vip, std::string* error);
    // Removes the room's fake participant `userId`, or every one for "all": the number removed, or
    // -1 with `error` set for an unknown room or an id of no fake participant there.
    int removeFakeUsers(const std::string& roomId, const std::string& userId, std::string* error);
    // Moves a member to the lobby as an admin's MoveUser does (a waiting one is admitted); false
    // with `error` set for an unknown room or someone who is not in it.
    bool admitUser(const std::string& roomId, const std::string& userId, std::string* error);
    // Rooms (members, subrooms, options) and streams, as a compact JSON object.
    std::string stateJson();
    // Meetings, toolbox, transcription and seats (platform_directory.h), living on this server's thread.
    DirectoryServices& directory();

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

} // namespace localplatform
