// Every call form against the in-process local platform: the path and call name, the deadline the
// server sees, the token sent or not, the request id (unique, well-formed, in the request or the
// metadata) and the fields that are more than a copy.

#include <functional>
#include <regex>
#include <set>

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "platform_fixture.h"
#include "service/grpc_helpers_common.h"

namespace {

// Sends a table of call forms through one loop and compares what the client built with what the
// server received. Each Row has a closure that constructs a wrapper and may have one that checks
// the request. Constructing the wrapper performs the call, so its names and request id are copied
// into a Made before the temporary is gone. After each row the loop takes the newest journal entry
// and checks the points common to the table, then the row's own. The later tests cover error
// replies, failed calls, deadlines and the channel's trust.
struct Made {
    std::string callName;
    std::string requestId;
    // Kept as a pointer, so it must refer to storage that outlives the wrapper, as a string
    // literal does.
    const char* serviceName;
};

// The path, the deadline and the token flag are compared with the journal entry, expectedCallName
// with what the wrapper reports. The two names can differ: the method companyList is reported as
// CompanyList.
struct Row {
    const char* label;
    std::string path;
    int deadlineSeconds;
    bool sendsToken;
    // May throw when the platform refuses the call; the loop then fills the Made from the
    // exception.
    std::function<Made(const GrpcSharedChannel&, const std::string& token)> make;
    // Null where a row has nothing to check beyond the common points; the loop tests for that
    // before calling it.
    std::function<void(const QJsonObject& request)> check;
    const char* expectedCallName;
};

// Accepts any type with these three getters. The reference binds to the temporary wrapper, which
// lives until the end of the full expression, so the strings are copied in time.
template <typename W> Made made(const W& w)
{
    return Made { w.callName(), w.requestId(), w.serviceName() };
}

// A missing key or a value of another type gives an empty array, so a comparison fails cleanly
// instead of stopping the test program.
QJsonArray array(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toArray();
}

// JSON object keys are strings, so the permission numbers appear as text. The size and the loop
// together demand exactly these seven, each true: an eighth key fails the size, and a missing one
// reads as false in the loop.
void expectPermissionRequest(const QJsonObject& request)
{
    const QJsonObject permissions = request.value("permissions").toObject();
    EXPECT_EQ(permissions.keys().size(), 7);
    for (const char* key : { "13", "10", "15", "2", "4", "5", "16" }) {
        EXPECT_TRUE(permissions.value(key).toBool()) << key;
    }
}

// Comparing the complete key list also shows that no access token was sent in accessInfo.
void expectOnlyRequestId(const QJsonObject& request)
{
    EXPECT_EQ(request.value("accessInfo").toObject().keys(), QStringList { "requestId" });
}

// Builds the table anew on each call. The auto parameters take their types from Row::make: the
// first is the channel, the second the token.
std::vector<Row> rows()
{
    using namespace std::string_literals;
    const QByteArray q("q");
    // A row reads: label, path, deadline in seconds, whether accessInfo carries the token, the
    // call, the check, the reported name. A row added here also changes the count that the loop
    // test expects.
    return {
        { "magic", "/authentication.AuthenticationService/authenticate", 10, false,
            [](auto& c, auto&) { return made(authenticationService::AuthenticateRPC(c, "demo-magic-ada")); },
            [](const QJsonObject& r) {
                expectPermissionRequest(r);
                // The journal shows this token by its length instead of its text: "demo-magic-ada"
                // has 14 characters.
                EXPECT_EQ(r.value("magicTokenCredentials")
                              .toObject()
                              .value("magicToken")
                              .toObject()
                              .value("length"),
                    14);
                expectOnlyRequestId(r);
            },
            "authenticate" },
        { "refresh", "/authentication.AuthenticationService/authenticate", 10, false,
            [](auto& c, auto&) {
                return made(authenticationService::RefreshAuthenticationRPC(c, "r", "demo-company"));
            },
            [](const QJsonObject& r) {
                expectPermissionRequest(r);
                EXPECT_EQ(r.value("refreshTokenCredentials").toObject().value("companyId"), "demo-company");
            },
            "authenticate" },
        { "switch", "/authentication.AuthenticationService/authenticate", 10, false,
            [](auto& c, auto& t) {
                // The access token travels inside the credentials here while accessInfo keeps just
                // the request id. That is why the row says false for sending the token although
                // one goes out.
                return made(authenticationService::SwitchCompanyRPC(c, t, "r", "second-company"));
            },
            [](const QJsonObject& r) {
                expectPermissionRequest(r);
                const QJsonObject s = r.value("companySwitchCredentials").toObject();
                EXPECT_EQ(s.value("companyId"), "second-company");
                // The length of the token the test got from the platform, the same 32 that the
                // loop expects in accessInfo.
                EXPECT_EQ(s.value("accessToken").toObject().value("length"), 32);
                expectOnlyRequestId(r);
            },
            "authenticate" },
        { "v2 password", "/authService.v2.AuthService/AuthenticateUsernamePassword", 10, false,
            [](auto& c, auto&) {
                return made(
                    authenticationService::v2::AuthenticateRPC(c, "ada@example.com", "korvanta-demo"));
            },
            [](const QJsonObject& r) {
                EXPECT_EQ(r.value("username"), "ada@example.com");
                // This API has no accessInfo in its requests; the loop looks for the request id in
                // the metadata instead.
                EXPECT_FALSE(r.contains("accessInfo"));
                EXPECT_FALSE(r.contains("requestedTokenPermissions"));
            },
            "AuthenticateUsernamePassword" },
        { "v2 second factor, other type", "/authService.v2.AuthService/FinishMultiFactorAuthentication", 10,
            false,
            [](auto& c, auto&) {
                // The cast makes a type for which the wrapper fills no code field. The request
                // still goes out, with the session token and without the "123456".
                return made(authenticationService::v2::FinishMultiFactorAuthentication(
                    c, "session", "123456", static_cast<MultiFactorCode::Type>(7)));
            },
            [](const QJsonObject& r) {
                EXPECT_FALSE(r.contains("totpCode"));
                EXPECT_FALSE(r.contains("recoveryCode"));
                // The length of "session"; it has nothing to do with the 7 used as the type above.
                EXPECT_EQ(r.value("mfaLoginSessionToken").toObject().value("length"), 7);
            },
            "FinishMultiFactorAuthentication" },
        { "v2 second factor, recovery", "/authService.v2.AuthService/FinishMultiFactorAuthentication", 10,
            false,
            [](auto& c, auto&) {
                return made(authenticationService::v2::FinishMultiFactorAuthentication(
                    c, "session", "abc", MultiFactorCode::Recovery));
            },
            [](const QJsonObject& r) {
                // With a known type one code field is filled and the other stays absent: "abc"
                // arrives as a recovery code of length 3.
                EXPECT_FALSE(r.contains("totpCode"));
                EXPECT_EQ(r.value("recoveryCode").toObject().value("length"), 3);
            },
            "FinishMultiFactorAuthentication" },
        { "check version", "/clientService.clientService/CheckVersion", 2, false,
            [](auto& c, auto&) { return made(clientService::CheckVersionRPC(c, 4711)); },
            [](const QJsonObject& r) {
                EXPECT_EQ(r.value("clientVersion"), 4711);
                expectOnlyRequestId(r);
            },
            "CheckVersion" },
        { "company list", "/companyService.CompanyService/companyList", 2, true,
            [](auto& c, auto& t) {
                // This wrapper takes the token as a QByteArray, whereas others take the
                // std::string directly; hence the conversion in some rows.
                return made(companyService::CompanyListRPC(c, QByteArray::fromStdString(t),
                    { QStringLiteral("demo-company"), QStringLiteral("second-company") }));
            },
            [](const QJsonObject& r) {
                // The comparison covers the order as well as the ids. The outer parentheses are
                // needed: without them the comma inside the braces would split the macro's
                // arguments.
                EXPECT_EQ(array(r, "companyIdList"), (QJsonArray { "demo-company", "second-company" }));
            },
            "CompanyList" },
        { "vanity domain", "/companyService.SettingsService/getVanityDomain", 2, false,
            [](auto& c, auto&) {
                return made(companyService::GetVanityDomainRPC(c, QStringLiteral("demo-company")));
            },
            [](const QJsonObject& r) {
                EXPECT_EQ(r.value("companyId"), "demo-company");
                expectOnlyRequestId(r);
            },
            "GetVanityDomain" },
        { "can create", "/meetingService.meeting/CanCreate", 2, true,
            [](auto& c, auto& t) { return made(meetingService::CanCreateRPC(c, t)); }, nullptr, "CanCreate" },
        { "create link", "/meetingService.meeting/GetCreateLink", 2, true,
            [](auto& c, auto& t) { return made(meetingService::GetCreateLinkRPC(c, t)); }, nullptr,
            "GetCreateLink" },
        { "edit link", "/meetingService.meeting/GetEditLink", 2, true,
            [](auto& c, auto& t) { return made(meetingService::GetEditLinkRPC(c, t, "m1")); },
            [](const QJsonObject& r) { EXPECT_EQ(r.value("id"), "m1"); }, "GetEditLink" },
        { "meeting list", "/meetingService.meeting/List", 10, true,
            [](auto& c, auto& t) { return made(meetingService::ListRPC(c, t)); }, nullptr, "List" },
        { "cancel", "/meetingService.meeting/Cancel", 2, true,
            [](auto& c, auto& t) { return made(meetingService::CancelRPC(c, t, "m2")); },
            [](const QJsonObject& r) {
                EXPECT_EQ(r.value("id"), "m2");
                // A cancellation built from the id alone leaves both options off the wire, so the
                // keys are missing rather than empty or false.
                EXPECT_FALSE(r.contains("reason"));
                EXPECT_FALSE(r.contains("skipNotification"));
            },
            "Cancel" },
        { "change hand", "/clientService.clientService/ChangeHand", 2, true,
            [](auto& c, auto& t) {
                // Takes the protobuf value RAISED, which is 1 on the wire, and not the
                // UserHandState that GrpcService accepts.
                return made(clientService::ChangeHandRPC(
                    c, t, QStringLiteral("u1"), QStringLiteral("demo-room"), clientService::RAISED));
            },
            [](const QJsonObject& r) {
                EXPECT_EQ(r.value("userId"), "u1");
                EXPECT_EQ(r.value("handState"), 1);
            },
            "ChangeHand" },
        { "chat", "/clientService.clientService/ChatSend", 2, true,
            [](auto& c, auto& t) {
                return made(clientService::ChatSendRPC(c, t, "demo-room", "u1", "group-a", "hi"));
            },
            [](const QJsonObject& r) {
                const QJsonObject m = r.value("chatMessage").toObject();
                EXPECT_FALSE(m.contains("type")); // ROOM_CHAT is the default, absent on the wire
                EXPECT_EQ(m.value("text"), "hi");
                // The whole object is compared, so an extra key would fail. In a room chat the
                // sender is the user alone; the room and the group belong to the receiver.
                EXPECT_EQ(m.value("sender").toObject(), (QJsonObject { { "userId", "u1" } }));
                EXPECT_EQ(m.value("receiver").toObject(),
                    (QJsonObject { { "roomId", "demo-room" }, { "subroomId", "group-a" } }));
            },
            "ChatSend" },
        { "direct to room", "/clientService.clientService/ChatSend", 2, true,
            [](auto& c, auto& t) {
                // The sender's arguments come first, as user, subroom and room; the receiver
                // follows and the text is last.
                return made(clientService::SendDirectChatToRoomRPC(
                    c, t, "u1", "group-a", "demo-room", "demo-room", "x"));
            },
            [](const QJsonObject& r) {
                const QJsonObject m = r.value("chatMessage").toObject();
                // DIRECT is not the default value, so the type is present here, unlike in the room
                // chat. The sender is also given in full, with subroom and room.
                EXPECT_EQ(m.value("type"), common::DIRECT);
                EXPECT_EQ(m.value("sender").toObject(),
                    (QJsonObject {
                        { "userId", "u1" }, { "subroomId", "group-a" }, { "roomId", "demo-room" } }));
                EXPECT_EQ(m.value("receiver").toObject(), (QJsonObject { { "roomId", "demo-room" } }));
            },
            "SendDirectChatToRoomRPC" },
        { "direct to subroom", "/clientService.clientService/ChatSend", 2, true,
            [](auto& c, auto& t) {
                // The direct forms share one method, and the receiver's keys decide who is meant:
                // a room alone in the row above, a subroom within a room here, a user within a
                // room in the next row. The reported call name is what tells the forms apart in a
                // log.
                return made(clientService::SendDirectChatToSubroomRPC(
                    c, t, "u1", "group-a", "demo-room", "group-b", "demo-room", "x"));
            },
            [](const QJsonObject& r) {
                EXPECT_EQ(r.value("chatMessage").toObject().value("receiver").toObject(),
                    (QJsonObject { { "subroomId", "group-b" }, { "roomId", "demo-room" } }));
            },
            "SendDirectChatToSubroomRPC" },
        { "direct to user", "/clientService.clientService/ChatSend", 2, true,
            [](auto& c, auto& t) {
                return made(clientService::SendDirectChatToUserRPC(
                    c, t, "u1", "group-a", "demo-room", "u2", "demo-room", "x"));
            },
            [](const QJsonObject& r) {
                EXPECT_EQ(r.value("chatMessage").toObject().value("receiver").toObject(),
                    (QJsonObject { { "userId", "u2" }, { "roomId", "demo-room" } }));
            },
            "SendDirectChatToUserRPC" },
        { "fake user", "/clientService.clientService/FakeUser", 2, true,
            [](auto& c, auto& t) {
                // A vip of true and a count of 3 both differ from the protobuf defaults, so both
                // are visible in the journal.
                return made(clientService::FakeUserRPC(c, t, "demo-room", "u1", true, 3));
            },
            [](const QJsonObject& r) {
                EXPECT_EQ(r.value("cloneUserId"), "u1");
                EXPECT_EQ(r.value("vip"), true);
                EXPECT_EQ(r.value("count"), 3);
                // Not an argument of the call: the wrapper itself adds 3600 seconds, one hour.
                EXPECT_EQ(r.value("timeoutSecond"), 3600);
            },
            "FakeUser" },
        { "fake user removal", "/clientService.clientService/FakeUser", 2, true,
            [](auto& c, auto& t) { return made(clientService::FakeUserRemoveRPC(c, t, "demo-room", "u9")); },
            [](const QJsonObject& r) {
                // Removal uses the same method as adding. It is recognised by removeUserId, and
                // the timeout is left out.
                EXPECT_EQ(r.value("removeUserId"), "u9");
                EXPECT_FALSE(r.contains("timeoutSecond"));
            },
            "FakeUserRemove" },
        { "move users", "/clientService.clientService/MoveUser", 2, true,
            [](auto& c, auto& t) {
                return made(clientService::MoveUserRPC(
                    c, t, QStringLiteral("demo-room"), { QStringLiteral("u1"), QStringLiteral("u2") }));
            },
            [](const QJsonObject& r) {
                EXPECT_EQ(array(r, "userIds"), (QJsonArray { "u1", "u2" }));
            },
            "MoveUser" },
        { "ping", "/clientService.clientService/Ping", 2, false,
            [](auto& c, auto&) { return made(clientService::PingRPC(c)); }, expectOnlyRequestId, "Ping" },
        { "room info", "/clientService.clientService/RoomInfo", 2, true,
            [](auto& c, auto& t) { return made(clientService::RoomInfoRPC(c, t, "demo-room", 12)); },
            [](const QJsonObject& r) { EXPECT_EQ(r.value("clientVersion"), 12); }, "RoomInfo" },
        { "promote", "/clientService.clientService/Promote", 2, true,
            [](auto& c, auto& t) {
                // Two translations are checked: Audio becomes VOICE and false becomes DENY. The
                // single user is sent as a list with one element.
                return made(clientService::SetPermissionRPC(
                    c, t, "demo-room", "u1", UserPermissionType::Audio, false));
            },
            [](const QJsonObject& r) {
                EXPECT_EQ(array(r, "userIds"), (QJsonArray { "u1" }));
                EXPECT_EQ(r.value("permission"), common::VOICE);
                EXPECT_EQ(r.value("action"), clientService::DENY);
            },
            "Promote" },
        { "room list, one room", "/roomService.roomService/List", 10, true,
            [](auto& c, auto& t) {
                return made(roomService::RoomListRPC(c, t, QStringLiteral("demo-room")));
            },
            [](const QJsonObject& r) {
                // The wrapper derives the limit from asking for a single room. The offset stays at
                // its default and is therefore absent.
                EXPECT_EQ(r.value("limit"), 1);
                EXPECT_FALSE(r.contains("offset"));
                // Elements of a repeated field are sent even when they are zero, so the 0 stays in
                // the list, unlike a single field with that value.
                EXPECT_EQ(array(r, "skipFlags"), (QJsonArray { 1, 0, 3 }));
                EXPECT_EQ(array(r, "filterRoomIds"), (QJsonArray { "demo-room" }));
            },
            "RoomList" },
        { "room list, page", "/roomService.roomService/List", 10, true,
            [](auto& c, auto& t) { return made(roomService::RoomListRPC(c, t, 0u, 1000u, {})); },
            [](const QJsonObject& r) {
                // The second of the two numbers passed in; this form leaves the page size to the
                // caller.
                EXPECT_EQ(r.value("limit"), 1000);
                EXPECT_EQ(array(r, "skipFlags"), (QJsonArray { 1, 0, 3 }));
                // An empty repeated field is not written at all, so having no filter shows as a
                // missing key and not as an empty array.
                EXPECT_FALSE(r.contains("filterRoomIds"));
            },
            "RoomList" },
        { "room update", "/roomService.roomService/Update", 2, true,
            [](auto& c, auto& t) {
                common::Room room;
                // add_features returns a pointer to an element that room owns: it must not be
                // deleted, and it is valid only while room lives.
                auto* feature = room.add_features();
                feature->set_id(common::RAISE_HANDS);
                feature->set_state(common::DISABLED);
                return made(roomService::RoomUpdateRPC(c, t, "demo-room", room));
            },
            [](const QJsonObject& r) {
                EXPECT_EQ(r.value("roomId"), "demo-room");
                EXPECT_EQ(array(r.value("room").toObject(), "features").size(), 1);
                EXPECT_FALSE(r.contains("removeDefaultPermissions"));
            },
            "RoomUpdate" },
        { "room status", "/roomStateService.roomStateService/Status", 10, true,
            [](auto& c, auto& t) {
                return made(roomStateService::RoomStatusRPC(c, t, { QStringLiteral("demo-room") }));
            },
            [](const QJsonObject& r) {
                // Not an argument of the call: the wrapper asks for the grouping itself.
                EXPECT_EQ(r.value("groupBySubroom"), true);
                EXPECT_EQ(array(r, "roomIds"), (QJsonArray { "demo-room" }));
            },
            "RoomStatus" },
        { "welcome note", "/roomStateService.roomStateService/UpdateOption", 2, true,
            [](auto& c, auto& t) {
                // The type of the last argument selects what is updated: a QString sets the
                // welcome note, a bool switches the waiting room. Keep the QStringLiteral, since a
                // plain char pointer converts to bool more readily than to QString.
                return made(roomStateService::UpdateOptionRPC(
                    c, t, QStringLiteral("demo-room"), QStringLiteral("Welcome")));
            },
            [](const QJsonObject& r) {
                // Two field names that differ by a single letter: the one with "Option" must stay
                // unset, and the one with "Options" carries the change.
                EXPECT_FALSE(r.contains("waitingRoomOptionUpdate"));
                EXPECT_EQ(r.value("waitingRoomOptionsUpdate").toObject(),
                    (QJsonObject { { "welcomeNote", "Welcome" } }));
            },
            "UpdateOptionRequest" },
        { "waiting room enabled", "/roomStateService.roomStateService/UpdateOption", 2, true,
            [](auto& c, auto& t) {
                return made(roomStateService::UpdateOptionRPC(c, t, QStringLiteral("demo-room"), false));
            },
            [](const QJsonObject& r) {
                EXPECT_FALSE(r.contains("waitingRoomOptionUpdate"));
                // The false is present although it is a protobuf default. This field tracks
                // whether it was set, so switching the room off differs from not mentioning it.
                EXPECT_EQ(
                    r.value("waitingRoomOptionsUpdate").toObject(), (QJsonObject { { "enabled", false } }));
            },
            "UpdateOptionRequest" },
        { "transcription settings", "/transcriptionService.TranscriptionService/GetSettings", 2, true,
            [](auto& c, auto& t) {
                return made(transcriptionService::GetSettingsRPC(
                    c, QByteArray::fromStdString(t), QStringLiteral("demo-room")));
            },
            [](const QJsonObject& r) { EXPECT_EQ(r.value("roomId"), "demo-room"); }, "GetSettings" },
        { "languages", "/transcriptionService.TranscriptionService/Languages", 2, true,
            [](auto& c, auto& t) {
                return made(transcriptionService::LanguagesRPC(
                    c, QByteArray::fromStdString(t), QStringLiteral("demo-room")));
            },
            [](const QJsonObject& r) { EXPECT_FALSE(r.contains("provider")); }, "Languages" },
        { "transcription active", "/transcriptionService.TranscriptionService/UpdateSettings", 2, true,
            [](auto& c, auto& t) {
                // SetActive, SetStatus, SetTranslation and SetRoomSpokenLanguage all go to
                // UpdateSettings, and each fills a message of its own inside the request: active,
                // status, translations or spokenLanguage.
                return made(transcriptionService::SetActiveRPC(
                    c, QByteArray::fromStdString(t), QStringLiteral("demo-room"), true));
            },
            [](const QJsonObject& r) {
                EXPECT_EQ(r.value("active").toObject(), (QJsonObject { { "active", true } }));
            },
            "UpdateSettings" },
        { "transcription status", "/transcriptionService.TranscriptionService/UpdateSettings", 2, true,
            [](auto& c, auto& t) {
                return made(transcriptionService::SetStatusRPC(
                    c, QByteArray::fromStdString(t), QStringLiteral("demo-room"), true));
            },
            [](const QJsonObject& r) {
                // The inner key is enabled here, while the active message repeats its own name as
                // the key.
                EXPECT_EQ(r.value("status").toObject(), (QJsonObject { { "enabled", true } }));
            },
            "UpdateSettings" },
        { "translation", "/transcriptionService.TranscriptionService/UpdateSettings", 2, true,
            [](auto& c, auto& t) {
                return made(transcriptionService::SetTranslationRPC(
                    c, QByteArray::fromStdString(t), QStringLiteral("demo-room"), { QStringLiteral("de") }));
            },
            [](const QJsonObject& r) {
                EXPECT_EQ(r.value("translations").toObject(),
                    (QJsonObject { { "languages", QJsonArray { "de" } } }));
            },
            "UpdateSettings" },
        { "room spoken language", "/transcriptionService.TranscriptionService/UpdateSettings", 2, true,
            [](auto& c, auto& t) {
                // The flag comes before the language: true ends up in allowUserOverride and "en"
                // under the key default.
                return made(transcriptionService::SetRoomSpokenLanguageRPC(c, QByteArray::fromStdString(t),
                    QStringLiteral("demo-room"), true, QStringLiteral("en")));
            },
            [](const QJsonObject& r) {
                EXPECT_EQ(r.value("spokenLanguage").toObject(),
                    (QJsonObject { { "default", "en" }, { "allowUserOverride", true } }));
            },
            "UpdateSettings" },
        { "user spoken language", "/transcriptionService.TranscriptionService/UpdateUserSettings", 2, true,
            [](auto& c, auto& t) {
                // The setting of one user goes to a method of its own, with the user id next to
                // the settings and not inside them.
                return made(transcriptionService::SetUserSpokenLanguageRPC(c, QByteArray::fromStdString(t),
                    QStringLiteral("demo-room"), QStringLiteral("u1"), QStringLiteral("fr")));
            },
            [](const QJsonObject& r) {
                EXPECT_EQ(r.value("userId"), "u1");
                EXPECT_EQ(r.value("settings").toObject(), (QJsonObject { { "spokenLanguage", "fr" } }));
            },
            "UpdateUserSettings" },
        { "tools", "/toolboxService.internal/ListTools", 2, true,
            [](auto& c, auto& t) {
                return made(toolboxService::ListToolsRPC(
                    c, QByteArray::fromStdString(t), QStringLiteral("demo-room"), QStringLiteral("de-DE")));
            },
            [](const QJsonObject& r) { EXPECT_EQ(r.value("locale"), "de-DE"); }, "ListTools" },
        { "report", "/errorService.ErrorService/Report", 2, true,
            [](auto& c, auto& t) {
                ErrorInfo a;
                a.timestamp = 1700000000;
                a.service = "roomService.roomService";
                a.method = "RoomList";
                a.endpointIP = "ipv4:127.0.0.1:1";
                a.status = "UNAVAILABLE";
                a.requestId = "r1";
                a.error = "down";
                return made(errorService::ReportRPC(c, t, "Dev", { a }));
            },
            [](const QJsonObject& r) {
                EXPECT_EQ(r.value("clientBuildEnv"), "Dev");
                // Only the presence is checked, so the test does not have to follow the version
                // number.
                EXPECT_TRUE(r.contains("clientSemanticVersion"));
                const QJsonObject report = array(r, "reports").at(0).toObject();
                // JSON numbers are compared as doubles here; a value of this size is represented
                // exactly.
                EXPECT_EQ(report.value("timestamp"), 1700000000.0);
                EXPECT_EQ(report.value("service"), "roomService.roomService");
                EXPECT_EQ(report.value("endpointIP"), "ipv4:127.0.0.1:1");
                EXPECT_EQ(report.value("requestId"), "r1");
                // The record's endpoint was never filled in, and an empty string is not sent, so
                // the key is missing.
                EXPECT_FALSE(report.contains("endpoint"));
            },
            "Report" },
        { "user list", "/user.UserService/userList", 10, true,
            [](auto& c, auto& t) { return made(user::UserListRPC(c, t, { QStringLiteral("u1") })); },
            [](const QJsonObject& r) {
                EXPECT_EQ(array(r, "userIdList"), (QJsonArray { "u1" }));
                EXPECT_FALSE(r.contains("returnUserIdsOnly"));
            },
            "UserList" },
    };
}

// gtest builds a new fixture for each test, so the journal and the faults start empty. There is no
// SetUp to check the start, so each test asserts platform.started first.
class RpcWrappersTest : public ::testing::Test {
protected:
    testplatform::Platform platform;
};

TEST_F(RpcWrappersTest, EveryCallFormReachesItsMethodWithItsFields)
{
    ASSERT_TRUE(platform.started) << platform.startError;
    const auto channel = platform.channel();
    const std::string token = platform.server.state().issueAccessToken("user-ada", "demo-company");
    // The first class is a to z, 0 to 7 and 9, so an 8 cannot occur among the first 20 characters.
    // At least six digits follow, which makes the shortest valid id 26 characters long.
    const std::regex requestIdForm("^[a-z0-79]{20}[0-9]{6,}$");
    // Kept across the whole loop: insert reports false in second when an earlier row already had
    // the id.
    std::set<std::string> ids;
    const auto all = rows();
    EXPECT_EQ(all.size(), 41u); // the 40 call forms, the second factor twice
    for (const Row& row : all) {
        SCOPED_TRACE(row.label);
        // Taken before the call, so that the later comparison proves exactly one request per
        // wrapper: neither none nor a repeated one.
        const std::size_t before = platform.journal().size();
        Made m;
        try {
            m = row.make(channel, token);
        } catch (const GRPCException& e) {
            // The bogus refresh token and session are refused; the request is what is checked here.
            m = Made { e.callName, e.requestID, e.service };
            // The search is case-sensitive, so AuthenticateUsernamePassword does not match and has
            // to succeed. An exception from a row on some other path fails the test here.
            EXPECT_TRUE(row.path.find("authenticate") != std::string::npos
                || row.path.find("FinishMultiFactor") != std::string::npos)
                << e.code << " " << e.grpcError;
        }
        EXPECT_EQ(m.callName, row.expectedCallName);
        // Cuts out the part between the first and the last slash. In "/user.UserService/userList"
        // the last slash is at 17, so substr(1, 16) gives "user.UserService".
        EXPECT_EQ(row.path.substr(1, row.path.rfind('/') - 1), m.serviceName);
        EXPECT_TRUE(std::regex_match(m.requestId, requestIdForm)) << m.requestId;
        EXPECT_TRUE(ids.insert(m.requestId).second) << "request id used twice: " << m.requestId;

        const auto journal = platform.journal();
        // Fatal on purpose: back() on an empty journal would be undefined.
        ASSERT_EQ(journal.size(), before + 1);
        const QJsonObject call = journal.back();
        EXPECT_EQ(call.value("path").toString().toStdString(), row.path);
        const double deadline = call.value("deadlineMs").toDouble();
        // The journal holds the time left as the server saw it. For 2 s the window runs from 500
        // to 2500 ms, for 10 s from 8500 to 10500 ms, so the two deadlines cannot be mistaken for
        // each other. A missing value reads as 0 and fails the lower bound.
        EXPECT_LE(deadline, row.deadlineSeconds * 1000.0 + 500.0); // the transport rounds the deadline up
        EXPECT_GT(deadline, row.deadlineSeconds * 1000.0 - 1500.0);
        EXPECT_TRUE(call.value("peer").toString().startsWith("ipv4:127.0.0.1:"));

        const QJsonObject request = call.value("request").toObject();
        // Decides where the request id is looked up: in the call's metadata for these paths, in
        // the request's accessInfo for the rest.
        const bool isV2 = row.path.rfind("/authService.v2.", 0) == 0;
        if (isV2) {
            EXPECT_EQ(call.value("metadata").toObject().value("korvanta.request_id").toString().toStdString(),
                m.requestId);
        } else {
            EXPECT_EQ(request.value("accessInfo").toObject().value("requestId").toString().toStdString(),
                m.requestId);
        }
        // A missing accessInfo reads as an empty object and its token as undefined, so rows
        // without accessInfo need no branch of their own.
        const QJsonValue sentToken = request.value("accessInfo").toObject().value("accessToken");
        EXPECT_EQ(!sentToken.isUndefined(), row.sendsToken);
        if (row.sendsToken) {
            EXPECT_EQ(sentToken.toObject().value("length"), 32);
        }
        if (row.check) {
            row.check(request);
        }
    }
}

// The permission type is translated before a request leaves the client, so a value without a
// counterpart throws and the journal stays empty.
TEST_F(RpcWrappersTest, UnknownPermissionTypeSendsNothing)
{
    ASSERT_TRUE(platform.started) << platform.startError;
    EXPECT_THROW(clientService::SetPermissionRPC(
                     platform.channel(), "t", "demo-room", "u1", static_cast<UserPermissionType>(9), true),
        flog::exception);
    EXPECT_TRUE(platform.journal().empty());
}

// The platform answers OK with a reply in which no field is set. An exception from the constructor
// would fail the test, so reaching the last line already shows that the call passed.
TEST_F(RpcWrappersTest, ReplyWithoutReplyInfoCountsAsSuccess)
{
    ASSERT_TRUE(platform.started) << platform.startError;
    localplatform::Fault fault;
    fault.method = "/clientService.clientService/Ping";
    fault.emptyReply = true;
    platform.server.addFault(fault);
    // A named object, so that its reply can still be read after the call.
    clientService::PingRPC ping(platform.channel());
    EXPECT_FALSE(ping.reply.has_replyinfo());
}

TEST_F(RpcWrappersTest, ReplyErrorStatusThrowsReplyInfoException)
{
    ASSERT_TRUE(platform.started) << platform.startError;
    try {
        // Built only for the exception from its constructor. The token is bogus as well, but the
        // error expected here concerns the room.
        roomService::RoomListRPC(platform.channel(), "not a token", QStringLiteral("nowhere"));
        FAIL() << "no exception";
    } catch (const ReplyInfoException& e) {
        EXPECT_EQ(e.callName, "RoomList");
        EXPECT_EQ(e.code, 1025);
        // Ties the number to the client's own code: 1025 from the platform becomes InvalidRoom.
        EXPECT_EQ(grpc_utils::toServiceErrorCode(e.code), ServiceError::Code::InvalidRoom);
    }
}

TEST_F(RpcWrappersTest, FailedCallThrowsWithPeerTimeoutAndRequestId)
{
    ASSERT_TRUE(platform.started) << platform.startError;
    localplatform::Fault fault;
    fault.method = "/clientService.clientService/Ping";
    fault.grpcStatus = 14;
    fault.grpcMessage = "gone";
    fault.replyStatus = 1000; // ignored: a failed status never reaches the reply check
    platform.server.addFault(fault);
    try {
        clientService::PingRPC(platform.channel());
        // Handlers are tried in order, so a reply exception is caught here before the
        // GRPCException handler could take it.
        FAIL() << "no exception";
    } catch (const ReplyInfoException&) {
        FAIL() << "the reply was checked after a failed status";
    } catch (const GRPCException& e) {
        EXPECT_EQ(e.code, 14);
        EXPECT_EQ(e.grpcError, "gone");
        // The deadline the wrapper set, carried along in the exception; it matches the 2 s of the
        // ping row in the table.
        EXPECT_EQ(e.timeout, std::chrono::seconds(2));
        // service is a C string; wrapping it makes the macro compare the text and not two
        // addresses.
        EXPECT_EQ(std::string(e.service), "clientService.clientService");
        EXPECT_EQ(e.peer.rfind("ipv4:127.0.0.1:", 0), 0u) << e.peer;
        // The id in the exception is the one the server received, so a client-side error can be
        // matched with the server's entry.
        EXPECT_EQ(platform.lastCall()
                      .value("request")
                      .toObject()
                      .value("accessInfo")
                      .toObject()
                      .value("requestId")
                      .toString()
                      .toStdString(),
            e.requestID);
    }
}

TEST_F(RpcWrappersTest, ShortCallPastItsDeadlineEndsInDeadlineExceeded)
{
    ASSERT_TRUE(platform.started) << platform.startError;
    localplatform::Fault fault;
    fault.method = "/clientService.clientService/Ping";
    // Twice the ping's deadline of 2 s, so the client gives up well before the platform answers.
    fault.delayMs = 4000;
    fault.times = 1;
    platform.server.addFault(fault);
    try {
        clientService::PingRPC(platform.channel());
        FAIL() << "no exception";
    } catch (const GRPCException& e) {
        EXPECT_EQ(e.code, grpc::StatusCode::DEADLINE_EXCEEDED);
        EXPECT_EQ(grpc_utils::statusCodeName(e.code), "DEADLINE_EXCEEDED");
    }
}

TEST(GrpcChannelTest, TargetIsHostAndPortAndNeedsTheLocalCa)
{
    testplatform::Platform platform;
    ASSERT_TRUE(platform.started) << platform.startError;
    const quint16 port = static_cast<quint16>(platform.server.port());
    // A deadline far beyond any handshake on a loaded machine: what ends the call is the
    // channel's trust decision, never the clock.
    const auto ping = [](const GrpcSharedChannel& channel) {
        // Goes through the generated stub, since PingRPC would bring its own 2 s deadline and
        // throw instead of returning a status. A ClientContext serves one call only, so each ping
        // makes a new one.
        grpc::ClientContext context;
        context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(60));
        clientService::PingRequest request;
        clientService::PingReply reply;
        // The stub is a temporary that lives until the end of this statement; the blocking call
        // has finished by then.
        return clientService::clientService::NewStub(channel)->Ping(&context, request, &reply);
    };
    // Trusted: the call goes through, balanced round-robin.
    const auto channel = createGrpcChannel(QStringLiteral("127.0.0.1"), port, testplatform::caPem());
    const grpc::Status trusted = ping(channel);
    EXPECT_TRUE(trusted.ok()) << trusted.error_code() << " " << trusted.error_message();
    // Asked after the ping, because a channel settles on its policy only once it has started to
    // connect.
    EXPECT_EQ(channel->GetLoadBalancingPolicyName(), "round_robin");
    // The same server without the local CA among the roots.
    const grpc::Status untrusted
        = ping(createGrpcChannel(QStringLiteral("127.0.0.1"), port, defaultRootCertificatesPem()));
    // A certificate that does not verify breaks the handshake, and the call fails at once as
    // UNAVAILABLE. DEADLINE_EXCEEDED would mean that it had only waited.
    EXPECT_EQ(untrusted.error_code(), grpc::StatusCode::UNAVAILABLE) << untrusted.error_message();
}

} // namespace
