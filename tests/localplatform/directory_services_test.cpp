// The local platform's directory services through their gRPC calls and the web listener: the
// token and room checks of every new method, the toolbox's radios and web actions, seated people
// in the room status, transcription settings applied in field order with their rights, and the
// meetings' fields.

#include <functional>
#include <memory>
#include <string>

#include <QJsonDocument>
#include <QJsonObject>

#include <grpcpp/grpcpp.h>
#include <gtest/gtest.h>

#include "https_request.h"
#include "local_platform.h"
#include "meetingService/meeting.grpc.pb.h"
#include "platform_directory.h"
#include "platform_state.h"
#include "roomStateService/roomStateService.grpc.pb.h"
#include "test_certificates.h"
#include "toolboxService/internal.grpc.pb.h"
#include "transcriptionService/transcriptionService.grpc.pb.h"
#include "user_stream_server.h"

namespace {

// Exercises the local platform end to end: each test builds a Running, which starts the servers in
// the test process, and calls them over TLS with access tokens taken straight from the platform's
// state. State is changed by gRPC calls, control commands or web POSTs and then read back through
// gRPC, so the checks cover the answer as well as what was stored. A refusal arrives as a number
// inside the reply, which statusOf keeps apart from a failed call. The row tables of the toolbox,
// seat and transcription tests are cumulative: a row starts from the state the previous one left.
constexpr const char* lobby = "00000000-0000-0000-0000-000000000000";

// A failed read marks the test as failed but still returns, because gtest's fatal assertions can't
// be used in a function that returns a value.
std::string fileText(const char* path)
{
    std::string text;
    EXPECT_TRUE(localplatform::readFile(path, &text)) << path;
    return text;
}

// Changes only the token lifetime of the demo scenario. With 0 seconds a token is already past its
// lifetime when the first call presents it.
localplatform::Scenario withTokenSeconds(int seconds)
{
    localplatform::Scenario s = localplatform::demoScenario();
    s.accessTokenSeconds = seconds;
    return s;
}

// The platform with its user-stream server and web listener on ephemeral ports.
class Running {
public:
    // Starts everything in the constructor, where a fatal assertion can't end the test. The
    // outcome is therefore kept in `started`, which a test must assert before it uses the channel
    // or the ports.
    explicit Running(localplatform::Scenario scenario = localplatform::demoScenario())
        : platform(std::move(scenario))
        , streams(platform, "127.0.0.1:1")
    {
        // gRPC reads these variables when it connects, and a proxy set on the machine would take
        // the loopback calls elsewhere. They have to be gone before the channel is created.
        for (const char* name : { "grpc_proxy", "https_proxy", "http_proxy", "HTTPS_PROXY", "HTTP_PROXY" }) {
            unsetenv(name);
        }
        const std::string cert = fileText(testcerts::serverCertificatePath);
        const std::string key = fileText(testcerts::serverKeyPath);
        std::string error;
        // The chain stops at the first server that fails, so `error` still holds that server's
        // message when it is printed below.
        started = platform.start(0, cert, key, &error) && streams.start(0, cert, key, &error)
            && streams.startWeb(0, cert, key, &error);
        EXPECT_TRUE(started) << error;
        grpc::SslCredentialsOptions options;
        options.pem_root_certs = fileText(testcerts::caCertificatePath);
        // The port is asked for only after the start, since 0 was passed in and the real number is
        // chosen when the server binds. The channel accepts just certificates issued by the test
        // CA.
        channel = grpc::CreateChannel(
            "127.0.0.1:" + std::to_string(platform.port()), grpc::SslCredentials(options));
    }

    // Skips any sign-in call and has the state issue the token. The company is part of what is
    // issued: the same user with another company gets other rooms and meetings.
    std::string token(const char* user, const char* company = "demo-company")
    {
        return platform.state().issueAccessToken(user, company);
    }

    // Runs a control command in process, without a connection. No reply becomes an empty object,
    // in which "ok" is undefined, so a check for true fails on it just as on a refusal.
    QJsonObject control(const char* json)
    {
        const auto reply = streams.directory().handleControl(QJsonDocument::fromJson(json).object());
        return reply ? *reply : QJsonObject();
    }

    // Must stay declared before `streams`, whose constructor is given this object. Members are
    // built in declaration order and destroyed in reverse, so the platform also outlives the
    // stream server.
    localplatform::LocalPlatform platform;
    localplatform::UserStreamServer streams;
    std::shared_ptr<grpc::Channel> channel;
    bool started = false;
};

// Works for any request message that has an accessinfo field. The caller adds the remaining fields
// to the returned copy.
template <typename Request> Request withAccess(const std::string& token)
{
    Request request;
    request.mutable_accessinfo()->set_accesstoken(token);
    return request;
}

// One call of a new method: the reply's status code (-1 for a failed call).
using Call = std::function<int(
    const std::shared_ptr<grpc::Channel>&, const std::string& token, const std::string& room)>;

// Request and Reply are deduced from the pointer to the stub's method, so a call site names just
// the method. The result is -1 if gRPC itself failed, otherwise the code in the reply, where 0
// means accepted.
template <typename Stub, typename Request, typename Reply>
int statusOf(grpc::Status (Stub::*method)(grpc::ClientContext*, const Request&, Reply*), Stub& stub,
    const Request& request)
{
    // A ClientContext serves a single call, so each call gets its own.
    grpc::ClientContext context;
    Reply reply;
    const grpc::Status status = (stub.*method)(&context, request, &reply);
    return status.ok() ? int(reply.replyinfo().statuscode()) : -1;
}

// One minimal request for each method that takes a room. The entries receive the channel as an
// argument and keep no state, so the table is built once and shared by tests that run different
// platforms. ListTools must stay first: the fault check picks it by index 0.
const std::vector<std::pair<const char*, Call>>& roomCalls()
{
    using namespace transcriptionService;
    static const std::vector<std::pair<const char*, Call>> calls = {
        { "ListTools",
            [](const auto& channel, const std::string& token, const std::string& room) {
                auto stub = toolboxService::internal::NewStub(channel);
                auto request = withAccess<toolboxService::ListToolsRequest>(token);
                request.set_roomid(room);
                return statusOf(&toolboxService::internal::Stub::ListTools, *stub, request);
            } },
        { "GetSettings",
            [](const auto& channel, const std::string& token, const std::string& room) {
                auto stub = TranscriptionService::NewStub(channel);
                auto request = withAccess<GetSettingsRequest>(token);
                request.set_roomid(room);
                return statusOf(&TranscriptionService::Stub::GetSettings, *stub, request);
            } },
        { "Languages",
            [](const auto& channel, const std::string& token, const std::string& room) {
                auto stub = TranscriptionService::NewStub(channel);
                auto request = withAccess<LanguagesRequest>(token);
                request.set_roomid(room);
                return statusOf(&TranscriptionService::Stub::Languages, *stub, request);
            } },
        { "UpdateSettings",
            [](const auto& channel, const std::string& token, const std::string& room) {
                auto stub = TranscriptionService::NewStub(channel);
                auto request = withAccess<UpdateSettingsRequest>(token);
                request.set_roomid(room);
                return statusOf(&TranscriptionService::Stub::UpdateSettings, *stub, request);
            } },
        { "UpdateUserSettings",
            [](const auto& channel, const std::string& token, const std::string& room) {
                auto stub = TranscriptionService::NewStub(channel);
                auto request = withAccess<UpdateUserSettingsRequest>(token);
                request.set_roomid(room);
                // The same user as the token the tests pass. Naming somebody else is refused with
                // 1006, as the transcription test shows, and would hide the result of the token
                // and room checks.
                request.set_userid("user-ada");
                return statusOf(&TranscriptionService::Stub::UpdateUserSettings, *stub, request);
            } },
    };
    return calls;
}

// Meetings aren't addressed by room, so these entries ignore the room argument. They keep the
// signature of the room calls so that one loop can walk both tables.
const std::vector<std::pair<const char*, Call>>& meetingCalls()
{
    using namespace meetingService;
    static const std::vector<std::pair<const char*, Call>> calls = {
        { "List",
            [](const auto& channel, const std::string& token, const std::string&) {
                auto stub = meeting::NewStub(channel);
                return statusOf(&meeting::Stub::List, *stub, withAccess<ListRequest>(token));
            } },
        { "CanCreate",
            [](const auto& channel, const std::string& token, const std::string&) {
                auto stub = meeting::NewStub(channel);
                return statusOf(&meeting::Stub::CanCreate, *stub, withAccess<CanCreateRequest>(token));
            } },
        { "GetCreateLink",
            [](const auto& channel, const std::string& token, const std::string&) {
                auto stub = meeting::NewStub(channel);
                return statusOf(
                    &meeting::Stub::GetCreateLink, *stub, withAccess<GetCreateLinkRequest>(token));
            } },
        { "GetEditLink",
            [](const auto& channel, const std::string& token, const std::string&) {
                auto stub = meeting::NewStub(channel);
                auto request = withAccess<GetEditLinkRequest>(token);
                // Has to be a meeting of the demo scenario: an unknown id gives 1025 even with a
                // valid token.
                request.set_id("meeting-weekly");
                return statusOf(&meeting::Stub::GetEditLink, *stub, request);
            } },
        { "Cancel",
            [](const auto& channel, const std::string& token, const std::string&) {
                auto stub = meeting::NewStub(channel);
                auto request = withAccess<CancelRequest>(token);
                // A valid token really cancels this meeting. No other test is affected, because
                // each one runs its own platform.
                request.set_id("meeting-budget");
                return statusOf(&meeting::Stub::Cancel, *stub, request);
            } },
    };
    return calls;
}

TEST(DirectoryServices, TokensAndRoomsAreCheckedAsForRoomCalls)
{
    Running running;
    ASSERT_TRUE(running.started);
    const std::string ada = running.token("user-ada");
    const struct {
        const char* what;
        std::string token;
        const char* room;
        int status;
    } rows[] = {
        { "valid", ada, "demo-room", 0 },
        { "unknown token", "not-a-token", "demo-room", 1002 },
        { "unknown room", ada, "no-room", 1025 },
        { "room of another company", ada, "second-room", 1006 },
    };
    // Four rows by five methods make 20 calls, and a row expects the same code from all five. For
    // the other company's room, ada's token is valid and the room exists, which is why 1006 is
    // expected rather than 1002 or 1025.
    for (const auto& row : rows) {
        for (const auto& [name, call] : roomCalls()) {
            SCOPED_TRACE(std::string(row.what) + ", " + name);
            EXPECT_EQ(call(running.channel, row.token, row.room), row.status);
        }
    }
    for (const auto& [name, call] : meetingCalls()) {
        SCOPED_TRACE(name);
        // The room stays empty because the meeting calls don't read it.
        EXPECT_EQ(call(running.channel, ada, ""), 0);
        EXPECT_EQ(call(running.channel, "not-a-token", ""), 1002);
    }

    // An injected fault reaches the new methods too.
    localplatform::Fault fault;
    // Faults are matched by the full gRPC method path: package, service and method.
    fault.method = "/toolboxService.internal/ListTools";
    // Sets the code inside a reply that gRPC delivers normally, so statusOf returns 1042 and not
    // -1.
    fault.replyStatus = 1042;
    // One use only: the first call below gets 1042, and the identical second call gets 0 again.
    fault.times = 1;
    running.platform.addFault(fault);
    EXPECT_EQ(roomCalls()[0].second(running.channel, ada, "demo-room"), 1042);
    EXPECT_EQ(roomCalls()[0].second(running.channel, ada, "demo-room"), 0);
}

TEST(DirectoryServices, ExpiredTokensAreOutdated)
{
    Running running(withTokenSeconds(0));
    ASSERT_TRUE(running.started);
    const std::string expired = running.token("user-ada");
    // Token and room are otherwise valid, so the lifetime alone causes the refusal. 1049 must come
    // back instead of the 1002 of a token the platform doesn't know.
    for (const auto& calls : { roomCalls(), meetingCalls() }) {
        for (const auto& [name, call] : calls) {
            SCOPED_TRACE(name);
            EXPECT_EQ(call(running.channel, expired, "demo-room"), 1049);
        }
    }
}

// Checks just that the call went through and hands the reply over as it is, so callers can compare
// what different users get to see.
toolboxService::ListToolsReply tools(
    Running& running, const std::string& token, const char* room = "demo-room")
{
    auto stub = toolboxService::internal::NewStub(running.channel);
    auto request = withAccess<toolboxService::ListToolsRequest>(token);
    request.set_roomid(room);
    grpc::ClientContext context;
    toolboxService::ListToolsReply reply;
    EXPECT_TRUE(stub->ListTools(&context, request, &reply).ok());
    return reply;
}

// Flattens the options of all cards and the controls into one map from id to checked state. A
// repeated id would overwrite the earlier one, so the ids in the toolbox under test have to be
// distinct across cards and controls.
std::map<std::string, bool> checkedOf(const toolboxService::ListToolsReply& reply)
{
    std::map<std::string, bool> out;
    for (const auto& card : reply.cards()) {
        for (const auto& option : card.options()) {
            out[option.id()] = option.checked();
        }
    }
    for (const auto& option : reply.controls()) {
        out[option.id()] = option.checked();
    }
    return out;
}

// Installs a toolbox by control command, compares what an admin and another user are given, then
// posts to its web actions and reads the checked states back after each request.
TEST(DirectoryServices, ToolboxRadiosToggleAndTheControlsAreTheAdminsOnly)
{
    Running running;
    ASSERT_TRUE(running.started);
    // Asserted because everything below relies on this toolbox. In the rows further down, options
    // of type 1 act as radios and those of type 2 as checkboxes; "yes" and "elsewhere" start
    // checked, each in its own card.
    ASSERT_EQ(running
                  .control(R"({"cmd":"toolbox","room":"demo-room","toolbox":{
        "cards":[{"id":"vote","options":[
            {"id":"yes","type":1,"checked":true,"action":"post"},{"id":"no","type":1,"action":"post"},
            {"id":"remind","type":2,"action":"post"},{"id":"broken","action":"fail"},
            {"id":"help","url":"https://example.com/help","external":true}]},
          {"id":"other","options":[{"id":"elsewhere","type":1,"checked":true}]}],
        "controls":[{"id":"mute","type":2,"action":"post"}]}})")
                  .value("ok"),
        true);
    const std::string ada = running.token("user-ada");
    const std::string grace = running.token("user-grace");
    const auto adaTools = tools(running, ada);
    // Fatal, since controls(0) is read below and an index past the end of a repeated field is not
    // allowed.
    ASSERT_EQ(adaTools.controls_size(), 1);
    // Grace is no admin of the room, so the controls are left out of her reply altogether.
    EXPECT_EQ(tools(running, grace).controls_size(), 0);
    const std::string base = "https://127.0.0.1:" + std::to_string(running.streams.webPort());
    // An option with an action gets a generated address on the web listener: the action becomes
    // the path, and the room and option id become the query. So "no" with "post" turns into
    // /toolbox/post?room=demo-room&option=no.
    EXPECT_EQ(adaTools.cards(0).options(1).url(), base + "/toolbox/post?room=demo-room&option=no");
    EXPECT_EQ(adaTools.cards(0).options(3).url(), base + "/toolbox/fail?room=demo-room&option=broken");
    // An option that brings its own url keeps it unchanged.
    EXPECT_EQ(adaTools.cards(0).options(4).url(), "https://example.com/help");
    EXPECT_EQ(adaTools.controls(0).url(), base + "/toolbox/post?room=demo-room&option=mute");

    const int port = running.streams.webPort();
    // The content type the action accepts; the last check of this test sends text/plain and gets
    // 415.
    const QByteArray form = "application/x-www-form-urlencoded";
    // `checked` is the whole state expected after the row. Posting "no" first clears "yes" and
    // sets "no"; posting "no" again in the third row unchecks it and does not bring "yes" back, so
    // the card ends with no radio set. "remind" keeps its state throughout those changes.
    // "elsewhere" exists but was given no action, and posting it is a 404.
    const struct {
        const char* target;
        int status;
        std::map<std::string, bool> checked;
    } rows[] = {
        // A radio clears its card's other radios, not the checkbox nor another card's radio.
        { "/toolbox/post?room=demo-room&option=no", 200,
            { { "yes", false }, { "no", true }, { "remind", false }, { "elsewhere", true },
                { "mute", false } } },
        { "/toolbox/post?room=demo-room&option=remind", 200,
            { { "yes", false }, { "no", true }, { "remind", true }, { "elsewhere", true },
                { "mute", false } } },
        { "/toolbox/post?room=demo-room&option=no", 200,
            { { "yes", false }, { "no", false }, { "remind", true }, { "elsewhere", true },
                { "mute", false } } },
        { "/toolbox/post?room=demo-room&option=mute", 200,
            { { "yes", false }, { "no", false }, { "remind", true }, { "elsewhere", true },
                { "mute", true } } },
        // Failures change nothing.
        { "/toolbox/fail?room=demo-room&option=broken", 500,
            { { "yes", false }, { "no", false }, { "remind", true }, { "elsewhere", true },
                { "mute", true } } },
        { "/toolbox/post?room=demo-room&option=elsewhere", 404,
            { { "yes", false }, { "no", false }, { "remind", true }, { "elsewhere", true },
                { "mute", true } } },
        { "/toolbox/post?room=second-room&option=no", 404,
            { { "yes", false }, { "no", false }, { "remind", true }, { "elsewhere", true },
                { "mute", true } } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.target);
        EXPECT_EQ(testweb::request(port, "POST", row.target, form).status, row.status);
        // Read with ada's token, because a reply for grace would lack the "mute" control.
        auto checked = checkedOf(tools(running, ada));
        // These two options are in every reply but have no part in the toggling. Removing them
        // keeps the expected maps short while the comparison stays exact for the rest.
        checked.erase("broken");
        checked.erase("help");
        EXPECT_EQ(checked, row.checked);
    }
    // The address and option are valid, so the method alone is what gets refused.
    EXPECT_EQ(testweb::request(port, "GET", "/toolbox/post?room=demo-room&option=no").status, 405);
    EXPECT_EQ(
        testweb::request(port, "POST", "/toolbox/post?room=demo-room&option=no", "text/plain").status, 415);
}

// Asks for a single room, grouped by subroom, because the tests look at both the room's users and
// those of its subrooms. A room missing from the reply comes back as an empty RoomInfo and so
// looks like a room with nobody in it.
roomStateService::RoomInfo statusOfRoom(Running& running, const std::string& token, const char* room)
{
    auto stub = roomStateService::roomStateService::NewStub(running.channel);
    auto request = withAccess<roomStateService::RoomStatusRequest>(token);
    request.add_roomids(room);
    request.set_groupbysubroom(true);
    grpc::ClientContext context;
    roomStateService::RoomStatusReply reply;
    EXPECT_TRUE(stub->Status(&context, request, &reply).ok());
    return reply.rooms().count(room) ? reply.rooms().at(room) : roomStateService::RoomInfo();
}

TEST(DirectoryServices, SeatedPeopleInTheRoomStatus)
{
    Running running;
    ASSERT_TRUE(running.started);
    const std::string ada = running.token("user-ada");
    const auto platformRoom = statusOfRoom(running, ada, "platform-room");
    // Fatal because at() on a protobuf map aborts the process when the key is missing.
    ASSERT_EQ(platformRoom.users().size(), 2u);
    EXPECT_TRUE(platformRoom.users().at("user-linus").online());
    EXPECT_EQ(platformRoom.users().at("user-linus").state(), common::CONNECTED);
    EXPECT_EQ(platformRoom.users().at("user-margaret").state(), common::ON_BREAK);
    EXPECT_EQ(platformRoom.users().at("user-margaret").displayname(), "Margaret");
    EXPECT_TRUE(statusOfRoom(running, ada, "hq-reception").users().at("user-visitor").isguest());
    const auto lounge = statusOfRoom(running, ada, "engineering-lounge");
    // Guards the at() on the next line in the same way.
    ASSERT_TRUE(lounge.subrooms().count("lounge-pairing"));
    EXPECT_TRUE(lounge.subrooms().at("lounge-pairing").users().count("user-katherine"));
    // Ada's token grants access to rooms but does not seat her anywhere. The rows below also need
    // the demo room to start without katherine.
    EXPECT_TRUE(statusOfRoom(running, ada, "demo-room").users().empty()) << "nobody sits in the demo room";

    // Follows one person through the rooms. Katherine starts in lounge-pairing; without a subroom
    // she moves to the lobby group, then with "from" to group-b of the demo room. The unknown
    // group-z is refused and leaves her in group-b. Leaving works once, and the second attempt is
    // refused because she is no longer there.
    const struct {
        const char* line;
        bool ok;
        const char* room;
        const char* group; // where katherine sits afterwards; empty: not in `room`
    } rows[] = {
        { R"({"cmd":"present","room":"engineering-lounge","user":"user-katherine"})", true,
            "engineering-lounge", lobby },
        { R"({"cmd":"present","room":"demo-room","user":"user-katherine","subroom":"group-b","from":"engineering-lounge"})",
            true, "demo-room", "group-b" },
        { R"({"cmd":"present","room":"demo-room","user":"user-katherine","subroom":"group-z"})", false,
            "demo-room", "group-b" },
        { R"({"cmd":"present","room":"demo-room","user":"user-katherine","leave":true})", true, "demo-room",
            "" },
        { R"({"cmd":"present","room":"demo-room","user":"user-katherine","leave":true})", false, "demo-room",
            "" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(running.control(row.line).value("ok").toBool(), row.ok);
        const auto info = statusOfRoom(running, ada, row.room);
        // `*row.group` is the first character of the name, so an empty name reads as zero and
        // expects her to be absent from the room.
        EXPECT_EQ(info.users().count("user-katherine"), *row.group ? 1u : 0u);
        if (*row.group) {
            EXPECT_TRUE(info.subrooms().at(row.group).users().count("user-katherine"));
        }
    }
    // Moving katherine out took just her seat; the others in the lounge keep theirs.
    EXPECT_TRUE(statusOfRoom(running, ada, "engineering-lounge").users().count("user-interpreter"));
    // The "from" of the second row has to clear the old seat, otherwise she would show up in two
    // rooms.
    EXPECT_FALSE(statusOfRoom(running, ada, "engineering-lounge").users().count("user-katherine"));

    // A room change keeps the seats of the scenario; a room with rooms under it stays.
    EXPECT_EQ(running.control(R"({"cmd":"room","id":"platform-room","name":"Stand-up"})").value("ok"), true);
    EXPECT_EQ(statusOfRoom(running, ada, "platform-room").users().size(), 2u);
    // Compared with false itself and not through toBool(), so a command without a reply would fail
    // here instead of passing as a refusal.
    EXPECT_EQ(running.control(R"({"cmd":"room","id":"hq-platform","remove":true})").value("ok"), false);
}

// Reads the demo room's settings as the given user sees them. It is the read-back for the updates
// in the test below.
transcriptionService::GetSettingsReply settings(Running& running, const std::string& token)
{
    auto stub = transcriptionService::TranscriptionService::NewStub(running.channel);
    auto request = withAccess<transcriptionService::GetSettingsRequest>(token);
    request.set_roomid("demo-room");
    grpc::ClientContext context;
    transcriptionService::GetSettingsReply reply;
    EXPECT_TRUE(stub->GetSettings(&context, request, &reply).ok());
    return reply;
}

TEST(DirectoryServices, TranscriptionSettingsApplyInFieldOrderWithTheirRights)
{
    Running running;
    ASSERT_TRUE(running.started);
    const std::string ada = running.token("user-ada");
    const std::string grace = running.token("user-grace");
    auto stub = transcriptionService::TranscriptionService::NewStub(running.channel);
    using Request = transcriptionService::UpdateSettingsRequest;
    // `fill` sets just the fields a case is about. Fields left out are not part of the request,
    // which lets a row change the status or the active flag alone.
    const auto update = [&](const std::string& token, const std::function<void(Request&)>& fill) {
        auto request = withAccess<Request>(token);
        request.set_roomid("demo-room");
        fill(request);
        return statusOf(&transcriptionService::TranscriptionService::Stub::UpdateSettings, *stub, request);
    };
    // `available` and `active` are the state after the row. The room starts available and
    // inactive: grace's refused start leaves it so, ada then makes it unavailable, and starting it
    // in that state gives 1005 without changing anything.
    const struct {
        const char* what;
        const std::string* token;
        std::function<void(Request&)> fill;
        int status;
        bool available;
        bool active;
    } rows[] = {
        { "not an admin", &grace, [](Request& r) { r.mutable_active()->set_active(true); }, 1006, true,
            false },
        { "unavailable", &ada, [](Request& r) { r.mutable_status()->set_enabled(false); }, 0, false, false },
        { "starting while unavailable", &ada, [](Request& r) { r.mutable_active()->set_active(true); }, 1005,
            false, false },
        { "available, then started", &ada,
            [](Request& r) {
                // Set before the status on purpose of the case: the order of these two statements
                // isn't sent, only which fields are present. The platform has to apply the status
                // first, since an active flag applied while still unavailable would give 1005 as
                // in the row above.
                r.mutable_active()->set_active(true);
                r.mutable_status()->set_enabled(true);
            },
            0, true, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(update(*row.token, row.fill), row.status);
        // Read back after refusals too, to show that a refused update left nothing behind.
        const auto now = settings(running, ada);
        EXPECT_EQ(now.enabled(), row.available);
        EXPECT_EQ(now.active(), row.active);
    }
    EXPECT_EQ(update(ada,
                  [](Request& r) {
                      r.mutable_translations()->add_languages("it-IT");
                      r.mutable_spokenlanguage()->set_default_("de-DE");
                  }),
        0);
    // Ada made the change and grace reads it: the setting belongs to the room and not to the user
    // who set it.
    EXPECT_EQ(settings(running, grace).spokenlanguage().default_(), "de-DE");
    // The request above set the default language but not this flag, so it reads as false.
    EXPECT_FALSE(settings(running, grace).spokenlanguage().allowuseroverride());
    ASSERT_EQ(settings(running, grace).languages_size(), 1);

    // Each user sets only their own spoken language.
    const auto own = [&](const std::string& token, const char* user, const char* language) {
        // Token and user id are passed separately so that a caller can name somebody else, which
        // is the case refused with 1006.
        auto request = withAccess<transcriptionService::UpdateUserSettingsRequest>(token);
        request.set_roomid("demo-room");
        request.set_userid(user);
        request.mutable_settings()->set_spokenlanguage(language);
        return statusOf(
            &transcriptionService::TranscriptionService::Stub::UpdateUserSettings, *stub, request);
    };
    EXPECT_EQ(own(grace, "user-grace", "fr-FR"), 0);
    EXPECT_EQ(own(grace, "user-ada", "fr-FR"), 1006);
    const auto after = settings(running, ada);
    EXPECT_EQ(after.usersettings().at("user-grace").spokenlanguage(), "fr-FR");
    // The refused call must not have created an entry for ada. Grace's own entry is visible to ada
    // in the same reply.
    EXPECT_FALSE(after.usersettings().count("user-ada"));
}

TEST(DirectoryServices, MeetingsOfTheCallerAndTheirCancel)
{
    Running running;
    ASSERT_TRUE(running.started);
    auto stub = meetingService::meeting::NewStub(running.channel);
    // Keyed by id, so the checks don't depend on the order in which the platform lists the
    // meetings.
    const auto list = [&](const std::string& token) {
        grpc::ClientContext context;
        meetingService::ListReply reply;
        EXPECT_TRUE(stub->List(&context, withAccess<meetingService::ListRequest>(token), &reply).ok());
        std::map<std::string, meetingService::Meeting> out;
        for (const auto& m : reply.meetings()) {
            out[m.id()] = m;
        }
        return out;
    };
    const std::string ada = running.token("user-ada");
    const std::string grace = running.token("user-grace");
    const auto adas = list(ada);
    // Fatal, since the entries are looked up by id below and at() throws on a missing one.
    ASSERT_EQ(adas.size(), 7u);
    EXPECT_EQ(list(grace).size(), 2u);
    EXPECT_EQ(list(running.token("user-ada", "second-company")).size(), 0u) << "the caller's company only";
    const auto& weekly = adas.at("meeting-weekly");
    EXPECT_EQ(weekly.state(), meetingService::ONGOING);
    EXPECT_TRUE(weekly.callercanjoinnow());
    EXPECT_TRUE(weekly.roomavailable());
    // Start and end are compared as differences, which hold at whatever time the test runs. The
    // weekly meeting lasts an hour and the review starts 25 minutes into it.
    EXPECT_EQ(weekly.end().seconds() - weekly.start().seconds(), 3600);
    EXPECT_EQ(adas.at("meeting-review").start().seconds() - weekly.start().seconds(), 25 * 60);
    EXPECT_FALSE(adas.at("meeting-lunch").roomavailable());

    const auto cancel = [&](const std::string& token, const char* id) {
        auto request = withAccess<meetingService::CancelRequest>(token);
        request.set_id(id);
        return statusOf(&meetingService::meeting::Stub::Cancel, *stub, request);
    };
    // Grace has this meeting in her list and still may not cancel it: seeing a meeting and
    // cancelling it are separate rights.
    EXPECT_EQ(cancel(grace, "meeting-review"), 1006);
    EXPECT_EQ(list(ada).at("meeting-review").state(), meetingService::SCHEDULED);
    EXPECT_EQ(cancel(ada, "no-such-meeting"), 1025);
    EXPECT_EQ(cancel(ada, "meeting-review"), 0);
    // A cancelled meeting stays in the list with a new state, and the other participant sees the
    // change too.
    EXPECT_EQ(list(grace).at("meeting-review").state(), meetingService::CANCELED);

    auto edit = withAccess<meetingService::GetEditLinkRequest>(ada);
    edit.set_id("no-such-meeting");
    EXPECT_EQ(statusOf(&meetingService::meeting::Stub::GetEditLink, *stub, edit), 1025);
    grpc::ClientContext context;
    meetingService::CanCreateReply canCreate;
    ASSERT_TRUE(
        stub->CanCreate(&context, withAccess<meetingService::CanCreateRequest>(grace), &canCreate).ok());
    // The call itself succeeds and the refusal is carried in the reply's own status field, so
    // checking ok() alone would not show it.
    EXPECT_EQ(canCreate.status(), meetingService::DENIED);
}

} // namespace
