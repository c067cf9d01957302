/*
 * Carries the services' calls and the control's commands to the rooms' thread, where they read and
 * edit the scenario. A platform call goes through install(), which waits for the thread as long as
 * the constructor was told; a control request goes through handleControl(), which picks a member
 * function by 'cmd' and waits up to ten seconds. roomCommand() and presentCommand() check the
 * request's form first, then bring the scenario and the host's live rooms to the same state. The
 * const lookups return pointers into the current scenario, which are used here only before the
 * next edit.
 */
#include "platform_directory.h"

#include <algorithm>
#include <memory>

#include <QJsonDocument>

#include "thread_call.h"

namespace localplatform {

namespace {

constexpr int statusAuthenticationError = 1002;
constexpr int statusTokenOutdated = 1049;
// How long a control request waits for the rooms' thread.
constexpr std::chrono::milliseconds controlWait(10000);

QJsonObject failure(const std::string& error)
{
    return QJsonObject { { QStringLiteral("ok"), false },
        { QStringLiteral("error"), QString::fromStdString(error) } };
}

QJsonObject success(QJsonObject fields = QJsonObject())
{
    // Set last, so a caller's own "ok" field could not override it.
    fields.insert(QStringLiteral("ok"), true);
    return fields;
}

// A missing key and a value that is not a string both read as empty, so callers that must tell
// these apart check the key first.
std::string text(const QJsonObject& request, const char* key)
{
    return request.value(QLatin1String(key)).toString().toStdString();
}

// The request without the control's own keys, as a scenario entry's JSON.
std::string entryJson(QJsonObject request, std::initializer_list<const char*> controlKeys)
{
    // The request is a by-value copy, so the callers can still read the removed keys, such as
    // 'company' or 'from', from their own.
    for (const char* key : controlKeys) {
        request.remove(QLatin1String(key));
    }
    return QJsonDocument(request).toJson(QJsonDocument::Compact).toStdString();
}

// A text key that must be a non-empty string: the problem, or empty.
std::string requireText(const QJsonObject& request, const char* key)
{
    const QJsonValue value = request.value(QLatin1String(key));
    if (!value.isString() || value.toString().isEmpty()) {
        return std::string("'") + key + "' needs a non-empty string";
    }
    return {};
}

// An absent key and a wrong type both give nothing, but only the wrong type writes *problem.
// Callers therefore take value_or(false) and then look at the problem text: "remove":1 or
// "remove":null is an error, not a false.
std::optional<bool> flagOf(const QJsonObject& request, const char* key, std::string* problem)
{
    const QJsonValue value = request.value(QLatin1String(key));
    if (value.isUndefined()) {
        return std::nullopt;
    }
    if (!value.isBool()) {
        *problem = std::string("'") + key + "' needs true or false";
        return std::nullopt;
    }
    return value.toBool();
}

} // namespace

DirectoryServices::DirectoryServices(
    LocalPlatform& platform, RoomHost& host, std::chrono::milliseconds handlerWait)
    : _platform(platform)
    , _host(host)
    , _handlerWait(handlerWait)
    , _start(std::chrono::system_clock::now())
{
    installMeetings();
    installToolbox();
    installTranscription();
    addMeetingRoutes();
}

DirectoryServices::~DirectoryServices()
{
    // install() records each name it registers, so this list matches the handlers to take out,
    // whichever of the install steps added them.
    for (const std::string& method : _methods) {
        _platform.setHandler(method, Handler());
    }
}

// Registers a wrapper that runs `handler` on the rooms' thread while the calling thread waits. The
// handlers can thus use the scenario and the host without locks of their own.
void DirectoryServices::install(const std::string& method, Method handler)
{
    _methods.push_back(method);
    QObject* context = _host.context();
    const std::chrono::milliseconds wait = _handlerWait;
    _platform.setHandler(
        method, [context, handler, wait](const google::protobuf::Message& message, const CallInfo&) {
            // The message is sure to live only as long as this call. The shared copy belongs to
            // the queued work too, so a handler that starts or ends after the wait has run out
            // still reads a valid request. New() gives an empty message of the same concrete type,
            // which CopyFrom() needs.
            std::shared_ptr<google::protobuf::Message> request(message.New());
            request->CopyFrom(message);
            auto answer = callOnThreadFor(
                context, [handler, request] { return std::make_shared<Answer>(handler(*request)); }, wait);
            // No result within the wait: the call ends with UNAVAILABLE instead of holding its
            // thread for as long as the rooms are busy.
            if (!answer) {
                Answer busy;
                busy.status = grpc::Status(grpc::StatusCode::UNAVAILABLE, "room state busy");
                return busy;
            }
            return std::move(**answer);
        });
}

int DirectoryServices::loginStatus(const std::string& token, PlatformState::Session* session) const
{
    // Valid leaves the switch for the 0 at the end. There is no default, so a state added to
    // TokenState needs its own case here, or it would count as valid too.
    switch (_platform.state().checkAccessToken(token, session)) {
    case PlatformState::TokenState::Unknown:
        return statusAuthenticationError;
    case PlatformState::TokenState::Expired:
        return statusTokenOutdated;
    case PlatformState::TokenState::Valid:
        break;
    }
    return 0;
}

std::string DirectoryServices::tokenUser(const std::string& token) const
{
    PlatformState::Session session;
    // The session is read only after a status of 0; an unknown or expired token gives an empty
    // user.
    return loginStatus(token, &session) == 0 ? session.userId : std::string();
}

// The writable lookup, for use inside editScenario() on the scenario passed in there. It goes
// through all companies and takes the first room with the id, so room ids have to be unique across
// companies, not just within one. *company is written only on a hit.
RoomEntry* DirectoryServices::room(Scenario& scenario, const std::string& roomId, CompanyEntry** company)
{
    for (CompanyEntry& c : scenario.companies) {
        for (RoomEntry& r : c.rooms) {
            if (r.id == roomId) {
                if (company) {
                    *company = &c;
                }
                return &r;
            }
        }
    }
    return nullptr;
}

// The same search on the state's current scenario, for checks before an edit.
const RoomEntry* DirectoryServices::room(const std::string& roomId, const CompanyEntry** company) const
{
    for (const CompanyEntry& c : _platform.state().scenario().companies) {
        for (const RoomEntry& r : c.rooms) {
            if (r.id == roomId) {
                if (company) {
                    *company = &c;
                }
                return &r;
            }
        }
    }
    return nullptr;
}

const UserEntry* DirectoryServices::user(const std::string& userId) const
{
    for (const UserEntry& u : _platform.state().scenario().users) {
        if (u.id == userId) {
            return &u;
        }
    }
    return nullptr;
}

std::string DirectoryServices::webBase()
{
    return "https://127.0.0.1:" + std::to_string(_host.webPort());
}

std::optional<QJsonObject> DirectoryServices::handleControl(const QJsonObject& request)
{
    using Command = QJsonObject (DirectoryServices::*)(const QJsonObject&);
    static const std::map<std::string, Command> commands = {
        { "toolbox", &DirectoryServices::toolboxCommand },
        { "meeting", &DirectoryServices::meetingCommand },
        { "room", &DirectoryServices::roomCommand },
        { "present", &DirectoryServices::presentCommand },
        { "transcript", &DirectoryServices::transcriptCommand },
    };
    const auto it = commands.find(text(request, "cmd"));
    if (it == commands.end()) {
        return std::nullopt;
    }
    const Command command = it->second;
    // The command and the request are captured by value, since the work may outlast the wait and
    // with it the caller's request.
    const auto reply = callOnThreadFor(
        _host.context(),
        [this, command, request] {
            // A command's exception becomes an error reply here, before it can leave the work that
            // runs on the rooms' thread.
            try {
                return (this->*command)(request);
            } catch (const std::exception& e) {
                return failure(std::string("failed: ") + e.what());
            }
        },
        controlWait);
    return reply ? *reply : failure("the rooms' thread did not answer");
}

// Removes, adds or changes a room; without 'remove', whether the id exists decides between add and
// change. Each path makes its checks before its single edit, so a refused request leaves the
// scenario as it was, and calls forgetRoom() after it, so the live state is rebuilt from the new
// entry.
QJsonObject DirectoryServices::roomCommand(const QJsonObject& request)
{
    if (const std::string problem = requireText(request, "id"); !problem.empty()) {
        return failure(problem);
    }
    const std::string id = text(request, "id");
    std::string problem;
    const bool remove = flagOf(request, "remove", &problem).value_or(false);
    if (!problem.empty()) {
        return failure(problem);
    }
    if (request.contains(QLatin1String("company")) && !request.value(QLatin1String("company")).isString()) {
        return failure("'company' needs a string");
    }
    const RoomEntry* existing = room(id);
    // forgetRoom() drops the live room, so this check has to come before any path that reaches it.
    if (existing && _host.hasStreams(id)) {
        return failure("the room has streams");
    }
    if (remove) {
        if (!existing) {
            return failure("no such room");
        }
        const CompanyEntry* company = nullptr;
        room(id, &company);
        // Removing a parent would leave rooms whose parentId names nothing. Only the room's own
        // company is searched.
        const bool parent = std::any_of(company->rooms.begin(), company->rooms.end(),
            [&](const RoomEntry& r) { return r.parentId == id; });
        if (parent) {
            return failure("rooms sit under the room");
        }
        _platform.state().editScenario([&](Scenario& s) {
            CompanyEntry* c = nullptr;
            // The lookup above found the room and nothing has edited the scenario since, so `c` is
            // set here.
            room(s, id, &c);
            c->rooms.erase(std::remove_if(c->rooms.begin(), c->rooms.end(),
                               [&](const RoomEntry& r) { return r.id == id; }),
                c->rooms.end());
        });
        _host.forgetRoom(id);
        return success({ { QStringLiteral("action"), QStringLiteral("remove") } });
    }
    const auto parsed = parseRoomEntry(entryJson(request, { "cmd", "company", "remove" }), &problem);
    if (!parsed) {
        return failure(problem);
    }
    // Admins and seats refer to users by id; checking them before the edit keeps ids without a
    // user entry out of the scenario.
    for (const std::string& admin : parsed->admins) {
        if (!user(admin)) {
            return failure("admins: unknown user '" + admin + "'");
        }
    }
    for (const PresentEntry& seat : parsed->present) {
        if (!user(seat.user)) {
            return failure("present: unknown user '" + seat.user + "'");
        }
    }
    if (!existing) {
        const std::string companyId = text(request, "company");
        const auto& companies = _platform.state().scenario().companies;
        if (std::none_of(companies.begin(), companies.end(),
                [&](const CompanyEntry& c) { return c.id == companyId; })) {
            // Both cases end here because no company matched; the text tells a missing 'company'
            // from an unknown one.
            return failure(companyId.empty() ? "a new room needs 'company'" : "no such company");
        }
        _platform.state().editScenario([&](Scenario& s) {
            for (CompanyEntry& c : s.companies) {
                if (c.id == companyId) {
                    c.rooms.push_back(*parsed);
                }
            }
        });
        _host.forgetRoom(id);
        return success({ { QStringLiteral("action"), QStringLiteral("add") } });
    }
    // Refused even when it names the company the room is already in.
    if (request.contains(QLatin1String("company"))) {
        return failure("a room stays in its company");
    }
    // A change takes the keys the request names and keeps the others.
    const auto has = [&](const char* key) { return request.contains(QLatin1String(key)); };
    _platform.state().editScenario([&](Scenario& s) {
        // `existing` was found above, so the lookup cannot give null.
        RoomEntry& r = *room(s, id);
        // The parsed entry has some value in every field, also in those the request left out, so
        // has() must guard each assignment. With {"id":"r1","sort":3} only `sort` is copied;
        // copying the whole entry would reset the name, admins and seats. A new room key needs its
        // own line here, or changes to it are lost.
        if (has("name"))
            r.name = parsed->name;
        if (has("parentId"))
            r.parentId = parsed->parentId;
        if (has("type"))
            r.type = parsed->type;
        if (has("sort"))
            r.sort = parsed->sort;
        if (has("features"))
            r.features = parsed->features;
        if (has("linkToken"))
            r.linkToken = parsed->linkToken;
        if (has("admins"))
            r.admins = parsed->admins;
        // One request key fills two fields, so the flag and the note change together.
        if (has("waitingRoom")) {
            r.waitingRoomEnabled = parsed->waitingRoomEnabled;
            r.waitingRoomNote = parsed->waitingRoomNote;
        }
        if (has("subrooms"))
            r.subrooms = parsed->subrooms;
        if (has("present"))
            r.present = parsed->present;
        if (has("toolbox"))
            r.toolbox = parsed->toolbox;
        if (has("transcription"))
            r.transcription = parsed->transcription;
    });
    _host.forgetRoom(id);
    return success({ { QStringLiteral("action"), QStringLiteral("change") } });
}

// Seats a user, moves them with 'from', or takes them out with 'leave'. The host goes first in
// each step because it can refuse; the scenario follows only after it agreed, so that a room
// rebuilt later from the scenario shows the same people.
QJsonObject DirectoryServices::presentCommand(const QJsonObject& request)
{
    for (const char* key : { "room", "user" }) {
        if (const std::string problem = requireText(request, key); !problem.empty()) {
            return failure(problem);
        }
    }
    const std::string roomId = text(request, "room");
    std::string problem;
    const bool leave = flagOf(request, "leave", &problem).value_or(false);
    if (request.contains(QLatin1String("from")) && !request.value(QLatin1String("from")).isString()) {
        problem = "'from' needs a string";
    }
    if (!problem.empty()) {
        return failure(problem);
    }
    // 'user' stays in, as it is part of the seat entry, while the removed keys only steer this
    // command.
    const auto parsed = parsePresentEntry(entryJson(request, { "cmd", "room", "leave", "from" }), &problem);
    if (!parsed) {
        return failure(problem);
    }
    // Takes the user's seats out of a room's scenario entry. An unknown room or a user without a
    // seat there changes nothing.
    const auto forget = [&](const std::string& from) {
        _platform.state().editScenario([&](Scenario& s) {
            if (RoomEntry* r = room(s, from)) {
                auto& seats = r->present;
                seats.erase(std::remove_if(seats.begin(), seats.end(),
                                [&](const PresentEntry& e) { return e.user == parsed->user; }),
                    seats.end());
            }
        });
    };
    if (leave) {
        if (const std::string error = _host.unseat(roomId, parsed->user); !error.empty()) {
            return failure(error);
        }
        forget(roomId);
        return success();
    }
    const std::string from = text(request, "from");
    // A 'from' equal to the target room is no move: the seat is then just updated in place below.
    if (!from.empty() && from != roomId) {
        if (const std::string error = _host.unseat(from, parsed->user); !error.empty()) {
            return failure(error);
        }
        forget(from);
    }
    if (const std::string error = _host.seat(roomId, *parsed); !error.empty()) {
        return failure(error);
    }
    _platform.state().editScenario([&](Scenario& s) {
        // seat() gives an error for an unknown room, so the room exists once this point is
        // reached.
        auto& seats = room(s, roomId)->present;
        const auto it = std::find_if(
            seats.begin(), seats.end(), [&](const PresentEntry& e) { return e.user == parsed->user; });
        // Replacing an entry that is already there keeps one seat per user in the room when the
        // command is repeated.
        if (it == seats.end()) {
            seats.push_back(*parsed);
        } else {
            *it = *parsed;
        }
    });
    return success();
}

} // namespace localplatform
