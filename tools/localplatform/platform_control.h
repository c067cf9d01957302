#pragma once

// The local platform's control: what a test does to the running platform that no client request
// can (push events, break streams, hold joins, inject faults, move a room's user-stream address,
// change groups and options, read the state and the journal). Typed calls for tests in process;
// handle()/handleLine() take the same as one JSON object per request, the form the control socket
// (control_socket.h) speaks:
//
//   {"cmd":"state"}                                     -> {"ok":true,"state":{...}}
//   {"cmd":"journal","since":N}                         -> {"ok":true,"lines":[...],"next":M}
//   {"cmd":"push","room":R,"event":{TCPServerEvent}}    -> {"ok":true,"reached":N}
//   {"cmd":"push","user":U[,"room":R],"event":{...}}    -> {"ok":true,"reached":N}
//   {"cmd":"raw",STREAM,"base64":B}                     -> {"ok":true,"stream":ID,"bytes":N}
//   {"cmd":"close",STREAM[,"mode":"fin"|"reset"]}       -> {"ok":true,"stream":ID}  (default reset)
//   {"cmd":"stall",STREAM}                              -> {"ok":true,"stream":ID}
//   {"cmd":"delayJoin"[,"user":U][,"ms":N]}             -> {"ok":true}
//   {"cmd":"releaseJoin"}                               -> {"ok":true,"released":N}
//   {"cmd":"fail","method":P,...fault keys}             -> {"ok":true}   (the scenario's fault form)
//   {"cmd":"delay","method":P,"delayMs":N[,"times":T]}  -> {"ok":true}
//   {"cmd":"clearFaults"}                               -> {"ok":true}
//   {"cmd":"subroom","room":R,"id":S[,"name":T][,"sort":N][,"remove":true]}
//                                                       -> {"ok":true,"action":"CREATE"|"UPDATE"|"REMOVE"}
//   {"cmd":"options","room":R[,"waitingRoom":B][,"welcomeNote":T][,"features":[N...]][,"spectators":B]}
//                                                       -> {"ok":true}  (spectators: the room's spectator mode)
//   {"cmd":"fakeUsers","room":R,"count":N[,"vip":B]}    -> {"ok":true,"users":[ID...]}  (N 1 to 100,
//                                                       as the FakeUser call adds them)
//   {"cmd":"fakeUsers","room":R,"remove":ID|"all"}      -> {"ok":true,"removed":N}
//   {"cmd":"admit","room":R,"user":U}                   -> {"ok":true}  (to the lobby, as an admin's
//                                                       MoveUser: a waiting user is admitted)
//   {"cmd":"tcpHost","room":R,"host":TEXT}              -> {"ok":true,"tcpHost":TEXT}
//   {"cmd":"tcpHost","room":R,"listener":"secondKey"|"plain"|"noAccept"}
//                                                       -> {"ok":true,"tcpHost":"127.0.0.1:PORT"}
//   {"cmd":"tcpHost","room":R}                          -> {"ok":true,"tcpHost":own address}
//   {"cmd":"grace","seconds":S}                         -> {"ok":true}
//   {"cmd":"live","room":R,"event":N|NAME[,"id":T]}     -> {"ok":true,"reached":N}
//   {"cmd":"endLive"[,"room":R][,"code":C][,"message":T]} -> {"ok":true,"ended":N}
//                                                       (C a gRPC status code, default 0: OK)
//   {"cmd":"dns",...}                                   -> {"ok":true}  (records and faults of the
//                                                       DNS responder, platform_dns.h; needs --dns)
//   {"cmd":"mediaFaults"[,"drop":P][,"delayMs":N][,"jitterMs":N][,"reorder":P][,"duplicate":P]
//    [,"pongDelayMs":N]}                               -> {"ok":true,"faults":{...}}  (the media relay's
//                                                       faults on live and new connections; absent: 0)
//   {"cmd":"connectRecorder"}                           -> {"ok":true,"port":N}  (connect_recorder.h:
//                                                       journals each CONNECT's target and credentials)
//   {"cmd":"refreshToken","token":T,"user":U[,"company":C]}
//                                                       -> {"ok":true}  (a refresh token taken as
//                                                       issued before, platform_credentials_control.h)
//   {"cmd":"webReply","path":P,...} / {"cmd":"webStall","path":P,...}
//                                                       -> {"ok":true}  (answers and stalls of the web
//                                                       listener, web_routes_lookup.h)
//
// STREAM is "user":U with an optional "room":R (the user's newest joined stream), or "stream":ID
// (an id from the state's "streams"). Failures answer {"ok":false,"error":"..."}.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QJsonObject>

#include <grpcpp/support/status.h>

#include "clientService/clientService.pb.h"
#include "scenario.h"
#include "spare_listeners.h"
#include "user_stream_server.h"

namespace localplatform {

class LocalPlatform;
class PlatformDns;
class PlatformMedia;
class ConnectRecorder;

class PlatformControl {
public:
    using Stream = UserStreamServer::StreamSelector;
    using RoomOptions = UserStreamServer::RoomOptions;

    // `secondCertificatePem` and `secondKeyPem`: the second local key, for the SecondKey listener.
    PlatformControl(LocalPlatform& platform, UserStreamServer& streams, std::string secondCertificatePem,
        std::string secondKeyPem);
    ~PlatformControl();
    PlatformControl(const PlatformControl&) = delete;
    PlatformControl& operator=(const PlatformControl&) = delete;

    // The number of streams reached.
    int pushToRoom(const std::string& roomId, const clientService::TCPServerEvent& event);
    int pushToUser(const std::string& userId, const std::string& roomId, const clientService::TCPServerEvent& event);
    // Each returns the stream's id, 0 when no stream matched.
    int sendRaw(const Stream& which, const QByteArray& bytes);
    int closeStream(const Stream& which, bool reset);
    int stallStream(const Stream& which);
    void delayJoin(const std::string& userId, std::optional<std::chrono::milliseconds> after = std::nullopt);
    int releaseJoins();
    void addFault(const Fault& fault);
    void clearFaults();
    // The SubRoomAction done, -1 for an unknown room or subroom.
    int changeSubroom(const std::string& roomId, const SubroomEntry& subroom, bool remove);
    bool changeRoomOptions(const std::string& roomId, const RoomOptions& options);
    // Any text as the room's tcpHost; empty: the user-stream server's own address again.
    void setTcpHost(const std::string& roomId, const std::string& host);
    // Points the room at a spare listener: "127.0.0.1:PORT", or empty with `error` set.
    std::string useListener(const std::string& roomId, SpareListeners::Kind kind, std::string* error);
    void setGrace(std::chrono::milliseconds grace);
    // Sends one live room event (any number) to the room's live streams: the number reached.
    int pushLiveEvent(const std::string& roomId, int eventType, const std::string& id = std::string());
    // Ends the room's live streams (every room's when empty) with `status`: the number ended.
    int endLiveStreams(const std::string& roomId, const grpc::Status& status);
    // Rooms, users, subrooms, streams and the spare listeners' counters.
    QJsonObject state();
    // Journal lines from index `since` on.
    std::vector<std::string> journal(std::size_t since);

    // The DNS responder the "dns" request changes (none: the request fails).
    void setDns(PlatformDns* dns) { _dns = dns; }
    // The media relay that "mediaFaults" changes and "state" lists (its "media").
    void setMedia(PlatformMedia* media) { _media = media; }

    // One request; never throws.
    QJsonObject handle(const QJsonObject& request);
    // One request line to one reply line (without its newline).
    std::string handleLine(const std::string& line);

private:
    LocalPlatform& _platform;
    UserStreamServer& _streams;
    SpareListeners _listeners;
    PlatformDns* _dns = nullptr;
    PlatformMedia* _media = nullptr;
    std::unique_ptr<ConnectRecorder> _connectRecorder; // started on first use
};

} // namespace localplatform
