#pragma once

// korvanta-localplatform: the project's own stand-in for the platform's gRPC services, for tests
// (in process, on an ephemeral port) and for running the client locally. It answers every unary
// call through one generic handler: the request is parsed with the schema's descriptors, written
// to the journal (secrets as their length), matched against the injected faults and then answered
// by the handler registered for its path, by a canned reply, or with UNIMPLEMENTED.
//
// Handlers are plain functions per method path so that later stages (user stream, media helpers)
// add their own without touching this file. The one streaming call served is the live room-event
// stream ("/liveService.event/Room"): its token is checked as for room calls (a refusal is a gRPC
// error status), then it gets ROOM_STREAM_WELCOME and the room's events until the client cancels,
// the control ends it or the server stops.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <QJsonObject>

#include <google/protobuf/message.h>
#include <grpcpp/support/status.h>

#include "scenario.h"

namespace localplatform {

// What a handler answers: a status, for OK a reply, and metadata for the response headers
// (initial) and trailers.
struct Answer {
    grpc::Status status;
    std::unique_ptr<google::protobuf::Message> reply; // null with OK: an empty reply
    std::vector<std::pair<std::string, std::string>> initialMetadata;
    std::vector<std::pair<std::string, std::string>> trailingMetadata;
};

struct CallInfo {
    std::string method;
    std::multimap<std::string, std::string> metadata;
    std::string peer;
};

using Handler = std::function<Answer(const google::protobuf::Message& request, const CallInfo& call)>;

class PlatformState;

class LocalPlatform {
public:
    explicit LocalPlatform(Scenario scenario);
    ~LocalPlatform();
    LocalPlatform(const LocalPlatform&) = delete;
    LocalPlatform& operator=(const LocalPlatform&) = delete;

    // Listens on 127.0.0.1:port (0: an ephemeral port) with TLS. False with `error` set when the
    // port is taken or the key does not load.
    bool start(int port, const std::string& certificatePem, const std::string& keyPem, std::string* error);
    // Stops the server: calls still waiting in a delay end with CANCELLED.
    void stop();
    int port() const;

    // Appends one JSON line per call to `path` (opened for appending). False when it cannot open.
    bool setJournalFile(const std::string& path, std::string* error);
    // Journals one user-stream message ("fromClient" or "toClient"); secrets only by their length.
    void writeStreamJournal(const std::string& direction, const std::string& userId,
        const std::string& roomId, const google::protobuf::Message& message);
    // Journals one request to the web listener with the status it got, and the route's further
    // fields (`extra`), for instance the user agent and the parsed body.
    void writeWebJournal(const std::string& method, const std::string& path, const std::string& query,
        const std::string& contentType, std::size_t bodyLength, int status, const QJsonObject& extra = {});
    // Journals one question to the DNS responder: the server (0 first, 1 fallback), name, type and
    // what it got ("answered", "nodata", "nxdomain", "servfail", "silence", "invalid").
    void writeDnsJournal(int server, const std::string& name, const std::string& type, const std::string& outcome);
    // Journals one request the CONNECT recorder read: its target and the credentials of its
    // Proxy-Authorization as they arrived (test tooling: the password is what is looked at), or
    // why it could not be read.
    void writeConnectJournal(const std::string& target, bool hasAuthorization, const std::string& user,
        const std::string& password, const std::string& error);
    // Journals one line of the media relay: `entryJson` is the relay's entry as a JSON object, its
    // "type" becoming "relay".
    void writeRelayJournal(const std::string& entryJson);
    // Every journal line of this run, oldest first.
    std::vector<std::string> journal() const;

    // Live room events. Sends one event (any number, also undeclared ones) to every open live
    // stream of the room; the number of streams reached.
    int pushLiveEvent(const std::string& roomId, int eventType, const std::string& id = std::string());
    // Ends every open live stream of the room (empty: of every room) with `status`; the number ended.
    int endLiveStreams(const std::string& roomId, const grpc::Status& status);
    // The number of open live streams of the room (welcomed, not yet ended).
    int liveStreamCount(const std::string& roomId) const;

    void addFault(const Fault& fault);
    void clearFaults();
    void setHandler(const std::string& method, Handler handler);

    // The scenario's state (tokens, rooms), for handlers added by later stages and for tests.
    PlatformState& state();

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

// Reads a whole file; false when it cannot.
bool readFile(const std::string& path, std::string* contents);

} // namespace localplatform
