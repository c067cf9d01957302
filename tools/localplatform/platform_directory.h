#pragma once

// The local platform's directory services, which live with the room state on the user-stream
// server's thread: meetings (meetingService.meeting), the room toolbox (toolboxService.internal)
// and transcription (transcriptionService.TranscriptionService), their pages and actions on the web
// listener, people seated in rooms without a stream, and the control's commands that change them:
//
//   {"cmd":"toolbox","room":R,"toolbox":{"cards":[...],"controls":[...]}}  -> {"ok":true,"reached":N}
//   {"cmd":"meeting","company":C,"id":I,...meeting keys}                  ->
//   {"ok":true,"action":"add"|"change"}
//   {"cmd":"meeting","company":C,"id":I,"remove":true}                    -> {"ok":true,"action":"remove"}
//   {"cmd":"room"[,"company":C],"id":I,...room keys}                      ->
//   {"ok":true,"action":"add"|"change"}
//   {"cmd":"room","id":I,"remove":true}                                   -> {"ok":true,"action":"remove"}
//   {"cmd":"present","room":R,"user":U[,"subroom":S][,"onBreak":B][,"guest":B][,"from":R0]}
//                                                                         -> {"ok":true}
//   {"cmd":"present","room":R,"user":U,"leave":true}                      -> {"ok":true}
//   {"cmd":"transcript","room":R,"user":U,"text":T[,"language":L][,"id":I]}
//                                                                         ->
//                                                                         {"ok":true,"id":I,"messages":N,"reached":M}
//
// The keys are those of the scenario's entries. A room changes only while no stream is on it; a
// meeting or room change keeps the keys it does not name.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QJsonObject>

#include <google/protobuf/message.h>

#include "clientService/clientService.pb.h"
#include "local_platform.h"
#include "platform_state.h"
#include "scenario.h"
#include "user_stream_server.h"

class QObject;

namespace localplatform {

// What the directory services reach of the rooms. Every call on the user-stream server's thread.
class RoomHost {
public:
    virtual ~RoomHost() = default;
    // The object whose thread owns the rooms.
    virtual QObject* context() = 0;
    virtual bool isRoomAdmin(const std::string& roomId, const std::string& userId) = 0;
    // Whether the user sits in the room's lobby (with a stream or seated), not waiting.
    virtual bool sitsInLobby(const std::string& roomId, const std::string& userId) = 0;
    virtual std::string memberName(const std::string& roomId, const std::string& userId) = 0;
    // Sends `event` to the joined streams of the room's lobby that are not waiting: the number reached.
    virtual int sendToLobby(const std::string& roomId, const clientService::TCPServerEvent& event) = 0;
    // Whether a user stream or a live stream is on the room.
    virtual bool hasStreams(const std::string& roomId) = 0;
    // Seats a user without a stream, or moves or changes their seat, and shows it to the room's
    // streams. An error text for an unknown room, user or subroom, or a user with a stream there.
    virtual std::string seat(const std::string& roomId, const PresentEntry& place) = 0;
    // Takes a seated user out of the room: an error text when they have no seat there.
    virtual std::string unseat(const std::string& roomId, const std::string& userId) = 0;
    // Drops the room's live state; the next use rebuilds it from the scenario.
    virtual void forgetRoom(const std::string& roomId) = 0;
    virtual int webPort() = 0;
    virtual void addWebRoute(const std::string& path, WebRoute route) = 0;
};

class DirectoryServices {
public:
    // Installs the services' handlers on `platform` and their routes on the host's web listener.
    DirectoryServices(LocalPlatform& platform, RoomHost& host, std::chrono::milliseconds handlerWait);
    // Takes the handlers back out (the calls then get the platform's empty replies).
    ~DirectoryServices();
    DirectoryServices(const DirectoryServices&) = delete;
    DirectoryServices& operator=(const DirectoryServices&) = delete;

    // A control request of one of the commands above: its reply, or nothing for another command.
    // From any thread; the work runs on the rooms' thread.
    std::optional<QJsonObject> handleControl(const QJsonObject& request);

    // The base of the web listener's links, "https://127.0.0.1:PORT".
    std::string webBase();

private:
    using Method = std::function<Answer(const google::protobuf::Message&)>;
    void install(const std::string& method, Method handler);

    // The caller behind a log-in token: its reply status (0: valid) and session.
    int loginStatus(const std::string& token, PlatformState::Session* session) const;
    // The user behind a token, or empty (the room's link token).
    std::string tokenUser(const std::string& token) const;
    RoomEntry* room(Scenario& scenario, const std::string& roomId, CompanyEntry** company = nullptr);
    const RoomEntry* room(const std::string& roomId, const CompanyEntry** company = nullptr) const;
    const UserEntry* user(const std::string& userId) const;

    // platform_meetings.cpp
    void installMeetings();
    Answer meetingList(const google::protobuf::Message& request);
    Answer meetingCanCreate(const google::protobuf::Message& request);
    Answer meetingCreateLink(const google::protobuf::Message& request);
    Answer meetingEditLink(const google::protobuf::Message& request);
    Answer meetingCancel(const google::protobuf::Message& request);
    QJsonObject meetingCommand(const QJsonObject& request);
    // web_routes_meetings.cpp
    void addMeetingRoutes();

    // platform_toolbox.cpp
    void installToolbox();
    Answer listTools(const google::protobuf::Message& request);
    WebReply toolboxAction(const WebRequest& request, bool fail);
    QJsonObject toolboxCommand(const QJsonObject& request);

    // platform_transcription.cpp
    void installTranscription();
    Answer transcriptionSettings(const google::protobuf::Message& request);
    Answer transcriptionLanguages(const google::protobuf::Message& request);
    Answer updateTranscription(const google::protobuf::Message& request);
    Answer updateUserTranscription(const google::protobuf::Message& request);
    QJsonObject transcriptCommand(const QJsonObject& request);

    // platform_directory.cpp
    QJsonObject roomCommand(const QJsonObject& request);
    QJsonObject presentCommand(const QJsonObject& request);

    LocalPlatform& _platform;
    RoomHost& _host;
    std::chrono::milliseconds _handlerWait;
    std::vector<std::string> _methods;
    std::chrono::system_clock::time_point _start; // meeting times count from here
    int _transcriptCounter = 0;
};

} // namespace localplatform
