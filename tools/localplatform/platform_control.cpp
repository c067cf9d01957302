/*
 * Turns one JSON request into one action on the running local platform and one JSON reply, and
 * offers the same actions as typed calls. A request line is parsed in handleLine and passed to
 * handle, which reads its "cmd". Some commands are answered by helper objects that get the whole
 * request; the rest go through a table of handlers, most of which end in the typed calls. Handlers
 * that take fields read them through one Request, which remembers the first problem, and test that
 * error before they act, so a refused field changes nothing. State lives in the platform and
 * stream server held by reference, and both must outlive this object.
 */
#include "platform_control.h"

#include "connect_recorder.h"
#include "platform_credentials_control.h"
#include "platform_dns.h"
#include "platform_media.h"
#include "web_routes_lookup.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>

#include <QJsonArray>
#include <QJsonDocument>

#include <google/protobuf/util/json_util.h>

#include "liveService/event.pb.h"
#include "local_platform.h"
#include "platform_directory.h"

namespace localplatform {

namespace {

// A request's fields, each checked for its type; the first problem is the reply's error.
class Request {
public:
    explicit Request(const QJsonObject& object)
        : _object(object)
    {
    }

    bool has(const char* key) const { return _object.contains(QLatin1String(key)); }

    // An absent optional field gives an empty string, so a caller that must tell absent from ""
    // asks has() first. A field that is present with another type, null included, is an error even
    // when optional. The empty return after an error lets the caller go on reading and test
    // error() once at the end.
    std::string text(const char* key, bool required = false)
    {
        const QJsonValue value = _object.value(QLatin1String(key));
        if (value.isUndefined() && !required) {
            return {};
        }
        if (!value.isString()) {
            fail(std::string("'") + key + "' needs a string");
            return {};
        }
        return value.toString().toStdString();
    }

    // Returns the fallback both for an absent field and for a refused one; only error() tells them
    // apart. Fractions pass, so a command that needs a whole number checks for it itself.
    double number(const char* key, double fallback)
    {
        const QJsonValue value = _object.value(QLatin1String(key));
        if (value.isUndefined()) {
            return fallback;
        }
        // Every number ends up an id, a count or milliseconds in an int: larger ones are refused
        // rather than converted out of range.
        if (!value.isDouble() || !std::isfinite(value.toDouble()) || value.toDouble() < 0) {
            fail(std::string("'") + key + "' needs a number 0 or more");
            return fallback;
        }
        if (value.toDouble() > double(std::numeric_limits<int>::max())) {
            fail(std::string("'") + key + "' is too large");
            return fallback;
        }
        return value.toDouble();
    }

    // Empty means absent or of the wrong type, the second also leaving an error. Callers choose
    // the default with value_or, or pass the empty optional on as "not given".
    std::optional<bool> flag(const char* key)
    {
        const QJsonValue value = _object.value(QLatin1String(key));
        if (value.isUndefined()) {
            return std::nullopt;
        }
        if (!value.isBool()) {
            fail(std::string("'") + key + "' needs true or false");
            return std::nullopt;
        }
        return value.toBool();
    }

    // The unchecked way in, for fields whose type a handler judges itself; an absent field comes
    // back as Undefined, which fails isObject(), isDouble() and isString() alike.
    QJsonValue value(const char* key) const { return _object.value(QLatin1String(key)); }

    // STREAM: "stream":ID, or "user":U with an optional "room":R.
    PlatformControl::Stream stream()
    {
        PlatformControl::Stream which;
        if (has("stream")) {
            // A field of the wrong type makes number() fail and return 0, so the test below fails
            // too, but the first message is the one kept. Ids start at 1 here because 0 stands for
            // "no stream" in the replies.
            which.id = int(number("stream", 0));
            if (which.id <= 0) {
                fail("'stream' needs a stream id from the state");
            }
            return which;
        }
        // Without a stream id the user is required, while an absent room stays empty.
        which.userId = text("user", true);
        which.roomId = text("room");
        return which;
    }

    void fail(const std::string& problem)
    {
        // Later problems are often consequences of the first, such as a fallback value failing a
        // range test, so only the first one is kept.
        if (_error.empty()) {
            _error = problem;
        }
    }
    const std::string& error() const { return _error; }

private:
    QJsonObject _object;
    std::string _error;
};

QJsonObject failure(const std::string& error)
{
    return QJsonObject { { QStringLiteral("ok"), false }, { QStringLiteral("error"), QString::fromStdString(error) } };
}

// "ok" is inserted last, so it replaces any "ok" already among the fields a helper returned.
QJsonObject success(QJsonObject fields = QJsonObject())
{
    fields.insert(QStringLiteral("ok"), true);
    return fields;
}

QJsonObject noStream() { return failure("no such stream"); }

} // namespace

PlatformControl::PlatformControl(
    LocalPlatform& platform, UserStreamServer& streams, std::string secondCertificatePem, std::string secondKeyPem)
    : _platform(platform)
    , _streams(streams)
    , _listeners(std::move(secondCertificatePem), std::move(secondKeyPem))
{
}

// Stops the spare listeners explicitly, before any member is destroyed.
PlatformControl::~PlatformControl() { _listeners.stop(); }

int PlatformControl::pushToRoom(const std::string& roomId, const clientService::TCPServerEvent& event)
{
    return _streams.pushToRoom(roomId, event);
}

int PlatformControl::pushToUser(
    const std::string& userId, const std::string& roomId, const clientService::TCPServerEvent& event)
{
    // Id 0 leaves the choice to the user and room, as stream() does for a request without
    // "stream".
    return _streams.pushToUser(Stream { 0, userId, roomId }, event);
}

int PlatformControl::sendRaw(const Stream& which, const QByteArray& bytes)
{
    return _streams.actOnStream(which, UserStreamServer::StreamAction::Raw, bytes);
}

int PlatformControl::closeStream(const Stream& which, bool reset)
{
    return _streams.actOnStream(which, reset ? UserStreamServer::StreamAction::Reset : UserStreamServer::StreamAction::Fin);
}

int PlatformControl::stallStream(const Stream& which)
{
    return _streams.actOnStream(which, UserStreamServer::StreamAction::Stall);
}

void PlatformControl::delayJoin(const std::string& userId, std::optional<std::chrono::milliseconds> after)
{
    _streams.holdNextJoin(userId, after);
}

int PlatformControl::releaseJoins() { return _streams.releaseJoins(); }

void PlatformControl::addFault(const Fault& fault) { _platform.addFault(fault); }

void PlatformControl::clearFaults() { _platform.clearFaults(); }

int PlatformControl::changeSubroom(const std::string& roomId, const SubroomEntry& subroom, bool remove)
{
    return _streams.changeSubroom(roomId, subroom, remove);
}

bool PlatformControl::changeRoomOptions(const std::string& roomId, const RoomOptions& options)
{
    return _streams.changeRoomOptions(roomId, options);
}

void PlatformControl::setTcpHost(const std::string& roomId, const std::string& host) { _streams.setTcpHost(roomId, host); }

// Starts the listener first and changes the room's address only once there is a port. On port 0
// the room keeps the address it had, and the empty result tells the caller to read the error.
std::string PlatformControl::useListener(const std::string& roomId, SpareListeners::Kind kind, std::string* error)
{
    const int port = _listeners.start(kind, error);
    if (port == 0) {
        return {};
    }
    const std::string host = "127.0.0.1:" + std::to_string(port);
    _streams.setTcpHost(roomId, host);
    return host;
}

void PlatformControl::setGrace(std::chrono::milliseconds grace) { _streams.setGrace(grace); }

int PlatformControl::pushLiveEvent(const std::string& roomId, int eventType, const std::string& id)
{
    return _platform.pushLiveEvent(roomId, eventType, id);
}

int PlatformControl::endLiveStreams(const std::string& roomId, const grpc::Status& status)
{
    return _platform.endLiveStreams(roomId, status);
}

// Merges three sources: the stream server's own JSON as the base, the spare listeners' counters,
// and the platform's live stream count for each room in that base. "media" appears only when a
// relay has been set.
QJsonObject PlatformControl::state()
{
    QJsonObject out = QJsonDocument::fromJson(QByteArray::fromStdString(_streams.stateJson())).object();
    out.insert(QStringLiteral("listeners"), _listeners.stats());
    QJsonObject rooms = out.value(QStringLiteral("rooms")).toObject();
    for (auto it = rooms.begin(); it != rooms.end(); ++it) {
        QJsonObject room = it.value().toObject();
        room.insert(QStringLiteral("liveStreams"), _platform.liveStreamCount(it.key().toStdString()));
        // toObject() returned a copy, so the changed room has to be written back into rooms, and
        // rooms back into out below; without both steps the count would be lost.
        it.value() = room;
    }
    out.insert(QStringLiteral("rooms"), rooms);
    if (_media) {
        out.insert(QStringLiteral("media"), _media->state());
    }
    return out;
}

std::vector<std::string> PlatformControl::journal(std::size_t since)
{
    std::vector<std::string> lines = _platform.journal();
    // An index at or past the end gives no lines, and the test also keeps the erase below within
    // the vector. With 5 lines, since 3 returns the last two and since 5 returns none.
    if (since >= lines.size()) {
        return {};
    }
    lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(since));
    return lines;
}

// Reads the command, tries those handled by helpers, then looks in the table. The order matters: a
// name answered earlier never reaches the table, and the unknown-command reply comes only after
// every step has declined.
QJsonObject PlatformControl::handle(const QJsonObject& object)
{
    Request r(object);
    const std::string command = r.text("cmd", true);
    if (!r.error().empty()) {
        return failure(r.error());
    }
    using Command = std::function<QJsonObject(Request&)>;
    // Built anew for each request, with lambdas that capture this and run before handle returns.
    // To add a command, read all fields, return failure on q.error(), and only then act, so that a
    // bad request has no partial effect.
    const std::map<std::string, Command> commands = {
        { "state", [this](Request&) { return success({ { QStringLiteral("state"), state() } }); } },
        { "journal",
            [this](Request& q) {
                const double since = q.number("since", 0);
                if (!q.error().empty()) {
                    return failure(q.error());
                }
                const std::vector<std::string> all = _platform.journal();
                const std::size_t first = std::min(std::size_t(since), all.size());
                QJsonArray lines;
                for (std::size_t i = first; i < all.size(); ++i) {
                    // Each journal line is itself the text of a JSON object, parsed here so that
                    // the reply nests objects and not quoted strings.
                    lines.append(QJsonDocument::fromJson(QByteArray::fromStdString(all[i])).object());
                }
                // Taken from the same copy as the lines sent. A client that passes it as its next
                // "since" gets neither a repeated line nor a gap, even if the journal grew in the
                // meantime.
                const std::size_t next = all.size();
                return success({ { QStringLiteral("lines"), lines }, { QStringLiteral("next"), double(next) } });
            } },
        { "push",
            [this](Request& q) {
                const std::string room = q.text("room");
                const std::string user = q.text("user");
                const QJsonValue eventJson = q.value("event");
                if (!eventJson.isObject()) {
                    q.fail("'event' needs a user-stream event object");
                }
                if (room.empty() && user.empty()) {
                    q.fail("push needs 'room' or 'user'");
                }
                if (!q.error().empty()) {
                    return failure(q.error());
                }
                clientService::TCPServerEvent event;
                // The event passes from Qt's JSON to protobuf's parser, which by default rejects
                // field names the message does not have, so a misspelt field gives an error and
                // not an event lacking it.
                const auto parsed = google::protobuf::util::JsonStringToMessage(
                    QJsonDocument(eventJson.toObject()).toJson(QJsonDocument::Compact).toStdString(), &event);
                if (!parsed.ok()) {
                    return failure("event: " + std::string(parsed.message()));
                }
                // When both are given the user decides the target and the room only narrows it;
                // the room alone addresses the whole room.
                const int reached = user.empty() ? pushToRoom(room, event) : pushToUser(user, room, event);
                return success({ { QStringLiteral("reached"), reached } });
            } },
        { "raw",
            [this](Request& q) {
                const Stream which = q.stream();
                const std::string base64 = q.text("base64", true);
                if (!q.error().empty()) {
                    return failure(q.error());
                }
                // By default Qt skips characters outside the Base64 alphabet and would decode
                // something other than what was meant; the abort option turns them into an error.
                const auto decoded = QByteArray::fromBase64Encoding(
                    QByteArray::fromStdString(base64), QByteArray::AbortOnBase64DecodingErrors);
                if (!decoded) {
                    return failure("'base64' is not Base64");
                }
                const int id = sendRaw(which, *decoded);
                return id == 0 ? noStream()
                               : success({ { QStringLiteral("stream"), id },
                                   { QStringLiteral("bytes"), double((*decoded).size()) } });
            } },
        { "close",
            [this](Request& q) {
                const Stream which = q.stream();
                // Only an absent mode means reset. A mode of the wrong type comes back as "" and
                // fails the next test too, yet the reply keeps the earlier message that a string
                // is needed.
                const std::string mode = q.has("mode") ? q.text("mode") : "reset";
                if (mode != "fin" && mode != "reset") {
                    q.fail("'mode' is fin or reset");
                }
                if (!q.error().empty()) {
                    return failure(q.error());
                }
                const int id = closeStream(which, mode == "reset");
                return id == 0 ? noStream() : success({ { QStringLiteral("stream"), id } });
            } },
        { "stall",
            [this](Request& q) {
                const Stream which = q.stream();
                if (!q.error().empty()) {
                    return failure(q.error());
                }
                const int id = stallStream(which);
                return id == 0 ? noStream() : success({ { QStringLiteral("stream"), id } });
            } },
        { "delayJoin",
            [this](Request& q) {
                const std::string user = q.text("user");
                // Stays empty when "ms" is absent, which is different from "ms":0: the first
                // passes on no time, the second a time of zero.
                std::optional<std::chrono::milliseconds> after;
                if (q.has("ms")) {
                    after = std::chrono::milliseconds(std::int64_t(q.number("ms", 0)));
                }
                if (!q.error().empty()) {
                    return failure(q.error());
                }
                delayJoin(user, after);
                return success();
            } },
        { "releaseJoin", [this](Request&) { return success({ { QStringLiteral("released"), releaseJoins() } }); } },
        { "clearFaults",
            [this](Request&) {
                clearFaults();
                return success();
            } },
        { "subroom",
            [this](Request& q) {
                const std::string room = q.text("room", true);
                SubroomEntry subroom;
                subroom.id = q.text("id", true);
                subroom.name = q.text("name");
                subroom.sort = int(q.number("sort", 0));
                const bool remove = q.flag("remove").value_or(false);
                // text() with required set refuses an absent id but accepts "", so emptiness needs
                // its own test.
                if (subroom.id.empty() && q.error().empty()) {
                    q.fail("'id' may not be empty");
                }
                if (!q.error().empty()) {
                    return failure(q.error());
                }
                const int action = changeSubroom(room, subroom, remove);
                // A negative result means nothing matched; zero or more is a SubRoomAction value,
                // whose name goes into the reply. The subroom can be at fault only when removing,
                // since otherwise an unknown id is not an error.
                if (action < 0) {
                    return failure(remove ? "no such room or subroom" : "no such room");
                }
                return success({ { QStringLiteral("action"),
                    QString::fromStdString(clientService::SubRoomAction_Name(action)) } });
            } },
        { "options",
            [this](Request& q) {
                const std::string room = q.text("room", true);
                RoomOptions options;
                // Options the request does not mention stay empty optionals, so the stream server
                // can tell "not given" from false.
                options.waitingRoom = q.flag("waitingRoom");
                options.spectators = q.flag("spectators");
                // Asks has() because text() gives "" for an absent note, which would look the same
                // as a request for an empty one.
                if (q.has("welcomeNote")) {
                    options.welcomeNote = q.text("welcomeNote");
                }
                if (q.has("features")) {
                    const QJsonValue features = q.value("features");
                    std::vector<int> ids;
                    // toArray() on anything but an array is empty, so the loop then does nothing
                    // and the isArray() test below reports the problem.
                    for (const QJsonValue& f : features.toArray()) {
                        if (!f.isDouble()) {
                            q.fail("'features' needs an array of feature numbers");
                        }
                        ids.push_back(f.toInt());
                    }
                    if (!features.isArray()) {
                        q.fail("'features' needs an array of feature numbers");
                    }
                    // Set only when the field is present, so "features":[] hands over an empty
                    // list while leaving the field out hands over nothing.
                    options.features = ids;
                }
                if (!q.error().empty()) {
                    return failure(q.error());
                }
                return changeRoomOptions(room, options) ? success() : failure("no such room");
            } },
        { "fakeUsers",
            [this](Request& q) {
                const std::string room = q.text("room", true);
                std::string error;
                // The presence of "remove" selects the form. That branch returns on each path, so
                // the count is neither read nor required there.
                if (q.has("remove")) {
                    const std::string which = q.text("remove", true);
                    if (q.has("count") || q.has("vip")) {
                        q.fail("fakeUsers takes 'count' and 'vip', or 'remove', not both");
                    }
                    if (!q.error().empty()) {
                        return failure(q.error());
                    }
                    const int removed = _streams.removeFakeUsers(room, which, &error);
                    // Zero removed is still a success; only a negative result is a failure,
                    // explained by the error text.
                    return removed < 0 ? failure(error) : success({ { QStringLiteral("removed"), removed } });
                }
                const QJsonValue count = q.value("count");
                // Read without number() so that a negative count is not refused here and the range
                // is left to addFakeUsers. An absent count is Undefined and fails isDouble().
                if (!count.isDouble() || count.toDouble() != std::floor(count.toDouble())) {
                    q.fail("'count' needs a whole number");
                }
                const bool vip = q.flag("vip").value_or(false);
                if (!q.error().empty()) {
                    return failure(q.error());
                }
                // Beyond an int it is out of range all the same.
                const double asked = std::clamp(count.toDouble(), -1.0, 1000.0);
                // The clamp keeps the conversion to int defined: 1e12 becomes 1000 and -5 becomes
                // -1, both still outside the 1 to 100 that may be added. An empty list signals
                // failure.
                const std::vector<std::string> ids = _streams.addFakeUsers(room, int(asked), vip, &error);
                if (ids.empty()) {
                    return failure(error);
                }
                QJsonArray users;
                for (const std::string& id : ids) {
                    users.append(QString::fromStdString(id));
                }
                return success({ { QStringLiteral("users"), users } });
            } },
        { "admit",
            [this](Request& q) {
                const std::string room = q.text("room", true);
                const std::string user = q.text("user", true);
                if (!q.error().empty()) {
                    return failure(q.error());
                }
                std::string error;
                return _streams.admitUser(room, user, &error) ? success() : failure(error);
            } },
        { "tcpHost",
            [this](Request& q) {
                const std::string room = q.text("room", true);
                const std::string host = q.text("host");
                const std::string listener = q.text("listener");
                // Tests presence and not content, so an empty "host" beside a "listener" also
                // counts as giving both.
                if (q.has("host") && q.has("listener")) {
                    q.fail("tcpHost takes 'host' or 'listener', not both");
                }
                // The initial kind is only a placeholder: it is used solely when "listener" is
                // present, and by then kindFromName has accepted the name or the request has
                // failed.
                SpareListeners::Kind kind = SpareListeners::Kind::SecondKey;
                if (q.has("listener") && !SpareListeners::kindFromName(listener, &kind)) {
                    q.fail("'listener' is secondKey, plain or noAccept");
                }
                if (!q.error().empty()) {
                    return failure(q.error());
                }
                std::string result;
                if (q.has("listener")) {
                    std::string error;
                    result = useListener(room, kind, &error);
                    if (result.empty()) {
                        return failure(error);
                    }
                } else {
                    // With neither field given, host is "" and the room returns to the server's
                    // own address. The reply therefore reads the address back, as echoing host
                    // would show an empty text.
                    setTcpHost(room, host);
                    result = _streams.tcpHost(room);
                }
                return success({ { QStringLiteral("tcpHost"), QString::fromStdString(result) } });
            } },
        { "grace",
            [this](Request& q) {
                // Needs its own test because the fallback of 0 below is a valid grace, so a
                // forgotten field would silently set it to zero.
                if (!q.has("seconds")) {
                    q.fail("grace needs 'seconds'");
                }
                const double seconds = q.number("seconds", 0);
                // The grace runs on a timer of int milliseconds.
                if (seconds * 1000.0 > double(std::numeric_limits<int>::max())) {
                    q.fail("'seconds' is too large");
                }
                if (!q.error().empty()) {
                    return failure(q.error());
                }
                // Fractions of a second are allowed, and rounding keeps them exact to the
                // millisecond: 1.001 * 1000.0 comes out just below 1001 in a double, which plain
                // truncation would turn into 1000.
                setGrace(std::chrono::milliseconds(std::int64_t(std::llround(seconds * 1000.0))));
                return success();
            } },
        { "live",
            [this](Request& q) {
                const std::string room = q.text("room", true);
                const std::string id = q.text("id");
                const QJsonValue event = q.value("event");
                int type = 0;
                if (event.isString()) {
                    liveService::RoomEventType named {};
                    // A name must be one the enum knows, while a number below need not be, so a
                    // test can send event types the protocol does not define.
                    if (!liveService::RoomEventType_Parse(event.toString().toStdString(), &named)) {
                        q.fail("'event' names no live room event");
                    }
                    type = named;
                } else if (event.isDouble() && event.toDouble() == double(event.toInt())) {
                    // toInt() gives 0 for a fraction or a value beyond int, so the comparison
                    // above refuses 2.5 and 1e12, while a real 0 still equals itself and passes.
                    type = event.toInt();
                } else {
                    q.fail("'event' needs a live room event number or name");
                }
                if (!q.error().empty()) {
                    return failure(q.error());
                }
                return success({ { QStringLiteral("reached"), pushLiveEvent(room, type, id) } });
            } },
        { "endLive",
            [this](Request& q) {
                const std::string room = q.text("room");
                const double code = q.number("code", 0);
                const std::string message = q.text("message");
                // number() has already refused negatives. Comparing with the truncated value
                // refuses fractions: 2.5 becomes 2 and no longer matches. What remains is within
                // the enum's range for the cast below.
                if (code > 16 || code != double(int(code))) {
                    q.fail("'code' needs a gRPC status code 0 to 16");
                }
                if (!q.error().empty()) {
                    return failure(q.error());
                }
                const int ended = endLiveStreams(room, grpc::Status(static_cast<grpc::StatusCode>(int(code)), message));
                return success({ { QStringLiteral("ended"), ended } });
            } },
    };
    // Helper commands receive the whole object and report through an error string: empty means
    // success, and the returned object then supplies the reply's fields. An absent helper is
    // reported the same way.
    if (command == "dns") {
        std::string error;
        const QJsonObject reply = _dns ? _dns->handle(object, &error) : QJsonObject();
        if (!_dns) {
            error = "the platform runs without --dns";
        }
        return error.empty() ? success(reply) : failure(error);
    }
    if (command == "mediaFaults") {
        std::string error;
        const QJsonObject reply = _media ? _media->handleFaults(object, &error) : QJsonObject();
        if (!_media) {
            error = "the platform runs without its media relay";
        }
        return error.empty() ? success(reply) : failure(error);
    }
    if (command == "webReply" || command == "webStall") {
        std::string error;
        const QJsonObject reply = _streams.webLookups().control(object, &error);
        return error.empty() ? success(reply) : failure(error);
    }
    if (command == "connectRecorder") {
        // Created on the first request and then kept, so later requests call start on the same
        // recorder.
        if (!_connectRecorder) {
            LocalPlatform* platform = &_platform;
            _connectRecorder = std::make_unique<ConnectRecorder>(
                [platform](const std::optional<ConnectRequest>& request, const std::string& error) {
                    // When no request could be read, the journal entry gets empty fields and no
                    // authorization, and the error text says why.
                    platform->writeConnectJournal(request ? request->target : std::string(),
                        request && request->hasAuthorization, request ? request->user : std::string(),
                        request ? request->password : std::string(), error);
                });
        }
        std::string error;
        const int port = _connectRecorder->start(&error);
        return port ? success({ { QStringLiteral("port"), port } }) : failure(error);
    }
    if (command == "fail" || command == "delay") {
        // The rest of the object is a fault in the scenario's form.
        QJsonObject fault = object;
        // What is left after removing "cmd" is handed to the scenario's parser, so
        // {"cmd":"delay","method":P,"delayMs":200} becomes {"method":P,"delayMs":200}. "delay"
        // differs from "fail" only in insisting on "delayMs".
        fault.remove(QStringLiteral("cmd"));
        if (command == "delay" && !fault.contains(QStringLiteral("delayMs"))) {
            return failure("delay needs 'delayMs'");
        }
        std::string error;
        const auto parsed = parseFault(QJsonDocument(fault).toJson(QJsonDocument::Compact).toStdString(), &error);
        if (!parsed) {
            return failure(error);
        }
        addFault(*parsed);
        return success();
    }
    if (command == "refreshToken") {
        return refreshTokenControl(_platform.state(), object);
    }
    // An empty result means the directory does not handle this command, and the search moves on to
    // the table.
    if (auto reply = _streams.directory().handleControl(object)) {
        return *reply;
    }
    const auto it = commands.find(command);
    if (it == commands.end()) {
        return failure("unknown command '" + command + "'");
    }
    try {
        // Passes on the Request used for "cmd"; its error is known to be empty here, so what a
        // handler finds comes from its own fields. An exception thrown inside a handler becomes a
        // failure reply.
        return it->second(r);
    } catch (const std::exception& e) {
        return failure(std::string("failed: ") + e.what());
    }
}

// Gives a reply for malformed input too, so a client that sends a line can wait for one back.
// Compact output escapes line breaks inside strings, which keeps the reply on a single line.
std::string PlatformControl::handleLine(const std::string& line)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    QJsonObject reply;
    if (error.error != QJsonParseError::NoError) {
        reply = failure("not JSON: " + error.errorString().toStdString());
    } else if (!document.isObject()) {
        reply = failure("a request is one JSON object");
    } else {
        reply = handle(document.object());
    }
    return QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace localplatform
