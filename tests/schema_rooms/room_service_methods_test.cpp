// Method tables of the room-side services: order, full paths, message types,
// streaming kinds, HTTP bindings and deprecation as the descriptors carry them,
// and the paths that the generated stubs actually put on the wire.

#include "clientService/clientService.grpc.pb.h"
#include "google/api/annotations.pb.h"
#include "liveService/event.grpc.pb.h"
#include "meetingService/meeting.grpc.pb.h"
#include "roomService/roomService.grpc.pb.h"
#include "roomStateService/roomStateService.grpc.pb.h"
#include "toolboxService/internal.grpc.pb.h"
#include "transcriptionService/transcriptionService.grpc.pb.h"

#include <grpcpp/generic/async_generic_service.h>
#include <grpcpp/grpcpp.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks the declared shape of seven gRPC services from two sides. One test walks the registered
// protobuf descriptors and compares them, index by index, with a hand-written table of expected
// methods. The other tests start an in-process server that has no real handlers: a generic service
// notes the path of an incoming call and refuses it. Generated stubs are called against that
// server, and the noted path is compared with a literal. The recorder is the state shared between
// client side and server side, and it is emptied after each call so that one check cannot see the
// path of another.
enum class Kind { Unary, ServerStream, Bidi };

// One expected method. Rows are filled by position, so reordering or inserting fields means
// touching the rows of every table.
struct MethodRow
{
    std::string name;
    // Message types are full names with their package and no leading dot. They need not share the
    // service's package: ChatSend in clientService takes common.ChatSendRequest.
    std::string input;
    std::string output;
    Kind kind;
    // Empty means that the http option must be absent altogether, not merely that its path is
    // blank.
    std::string httpPost; // empty: no binding
    bool deprecated;
};

struct ServiceTable
{
    // Package and service name joined by a dot, which is also the middle part of the call path.
    std::string service;
    // Kept in declaration order, because row m is compared with the descriptor's method m. Moving
    // a method in the schema therefore fails the test even if nothing else changes.
    std::vector<MethodRow> methods;
};

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The order of the tables must match the list of descriptors in DescriptorTables, since the two
// are paired by index alone.
const std::vector<ServiceTable>& serviceTables()
{
    // Method names and HTTP paths are unique within a service but not across them. Status is bound
    // to "/status" in both roomService and roomStateService, and is expected to be deprecated in
    // the first and current in the second.
    static const std::vector<ServiceTable> tables = {
        {"clientService.clientService",
         {
             {"RoomInfo", "clientService.RoomInfoRequest", "clientService.RoomInfoReply", Kind::Unary, "", false},
             {"CheckVersion", "clientService.CheckVersionRequest", "clientService.CheckVersionReply", Kind::Unary, "", false},
             {"Promote", "clientService.PromoteRequest", "clientService.PromoteReply", Kind::Unary, "", false},
             {"UserStream", "clientService.TCPClientEvent", "clientService.TCPServerEvent", Kind::Bidi, "", false},
             {"FakeUser", "clientService.FakeUserRequest", "clientService.FakeUserReply", Kind::Unary, "", false},
             {"Ping", "clientService.PingRequest", "clientService.PingReply", Kind::Unary, "", false},
             {"ChatSend", "common.ChatSendRequest", "common.ChatSendReply", Kind::Unary, "", false},
             {"ChatHistory", "common.ChatHistoryRequest", "common.ChatHistoryReply", Kind::Unary, "", false},
             {"ChangeHand", "clientService.ChangeHandRequest", "clientService.ChangeHandReply", Kind::Unary, "", false},
             {"MoveUser", "clientService.MoveUserRequest", "clientService.MoveUserReply", Kind::Unary, "", false},
         }},
        {"toolboxService.internal",
         {
             {"ListTools", "toolboxService.ListToolsRequest", "toolboxService.ListToolsReply", Kind::Unary, "", false},
         }},
        {"roomService.roomService",
         {
             {"Create", "roomService.RoomCreateRequest", "roomService.RoomCreateReply", Kind::Unary, "/create", false},
             {"Update", "roomService.RoomUpdateRequest", "roomService.RoomUpdateReply", Kind::Unary, "/update", false},
             {"List", "roomService.RoomListRequest", "roomService.RoomListReply", Kind::Unary, "/list", false},
             {"Destroy", "roomService.RoomDestroyRequest", "roomService.RoomDestroyReply", Kind::Unary, "/destroy", false},
             {"Status", "roomService.RoomStatusRequest", "roomService.RoomStatusReply", Kind::Unary, "/status", true},
             {"Permissions", "roomService.RoomPermissionsRequest", "roomService.RoomPermissionsReply", Kind::Unary, "/permissions", true},
             {"CreateJoinLink", "roomService.CreateJoinLinkRequest", "roomService.CreateJoinLinkReply", Kind::Unary, "/createJoinLink", false},
             {"Sort", "roomService.RoomSortRequest", "roomService.RoomSortReply", Kind::Unary, "/sort", false},
             {"AvailableTypes", "roomService.AvailableTypesRequest", "roomService.AvailableTypesReply", Kind::Unary, "/availableTypes", false},
         }},
        {"roomStateService.roomStateService",
         {
             {"Status", "roomStateService.RoomStatusRequest", "roomStateService.RoomStatusReply", Kind::Unary, "/status", false},
             {"Permissions", "roomStateService.RoomPermissionsRequest", "roomStateService.RoomPermissionsReply", Kind::Unary, "/permissions", false},
             {"UserState", "roomStateService.UserStateRequest", "roomStateService.UserStateReply", Kind::Unary, "/userState", false},
             {"UpdateOption", "roomStateService.UpdateOptionRequest", "roomStateService.UpdateOptionReply", Kind::Unary, "/updateOption", false},
             {"GetOptions", "roomStateService.GetOptionsRequest", "roomStateService.GetOptionsReply", Kind::Unary, "/getOptions", false},
         }},
        {"liveService.event",
         {
             {"Room", "liveService.RoomEventRequest", "liveService.RoomEventReply", Kind::ServerStream, "/room", false},
             {"Company", "liveService.CompanyEventRequest", "liveService.CompanyEventReply", Kind::ServerStream, "/company", false},
         }},
        {"meetingService.meeting",
         {
             {"CanCreate", "meetingService.CanCreateRequest", "meetingService.CanCreateReply", Kind::Unary, "/canCreate", false},
             {"GetCreateLink", "meetingService.GetCreateLinkRequest", "meetingService.GetCreateLinkReply", Kind::Unary, "/getCreateLink", false},
             {"GetEditLink", "meetingService.GetEditLinkRequest", "meetingService.GetEditLinkReply", Kind::Unary, "/getEditLink", false},
             {"Get", "meetingService.GetRequest", "meetingService.GetReply", Kind::Unary, "/get", false},
             {"List", "meetingService.ListRequest", "meetingService.ListReply", Kind::Unary, "/list", false},
             {"Create", "meetingService.CreateRequest", "meetingService.CreateReply", Kind::Unary, "/create", false},
             {"Update", "meetingService.UpdateRequest", "meetingService.UpdateReply", Kind::Unary, "/update", false},
             {"Cancel", "meetingService.CancelRequest", "meetingService.CancelReply", Kind::Unary, "/cancel", false},
             {"CanJoin", "meetingService.CanJoinRequest", "meetingService.CanJoinReply", Kind::Unary, "/canJoin", false},
         }},
        {"transcriptionService.TranscriptionService",
         {
             {"UpdateSettings", "transcriptionService.UpdateSettingsRequest", "transcriptionService.UpdateSettingsReply", Kind::Unary, "/updateSettings", false},
             {"GetSettings", "transcriptionService.GetSettingsRequest", "transcriptionService.GetSettingsReply", Kind::Unary, "/getSettings", false},
             {"UpdateUserSettings", "transcriptionService.UpdateUserSettingsRequest", "transcriptionService.UpdateUserSettingsReply", Kind::Unary, "/updateUserSettings", false},
             {"Languages", "transcriptionService.LanguagesRequest", "transcriptionService.LanguagesReply", Kind::Unary, "/languages", false},
             {"SetProvider", "transcriptionService.SetProviderRequest", "transcriptionService.SetProviderReply", Kind::Unary, "/setProvider", false},
         }},
    };
    return tables;
}

// Folds the two streaming flags of a descriptor into one Kind. UserStream has both flags set and
// gives Bidi, Room has just the server flag and gives ServerStream, and Ping has neither and gives
// Unary.
Kind kindOf(const google::protobuf::MethodDescriptor* method)
{
    // Must be tested first: a bidirectional method also has server_streaming set and would
    // otherwise come out as ServerStream.
    if (method->client_streaming() && method->server_streaming())
        return Kind::Bidi;
    if (method->server_streaming())
        return Kind::ServerStream;
    // A client-only stream has no Kind of its own and falls through to Unary, so this recorded
    // failure is what keeps it from matching a Unary row. It has to be an EXPECT, because ASSERT
    // needs a function that returns void.
    EXPECT_FALSE(method->client_streaming()) << method->full_name() << ": no client-only stream";
    return Kind::Unary;
}

// Takes the first service of each schema file, reached through one of that file's messages, and
// holds it against the table at the same index.
TEST(RoomServiceMethods, DescriptorTables)
{
    // Referencing each service's generated class keeps its registration linked.
    const std::vector<const google::protobuf::ServiceDescriptor*> services = {
        clientService::RoomInfoRequest::descriptor()->file()->service(0),
        toolboxService::ListToolsRequest::descriptor()->file()->service(0),
        roomService::RoomListRequest::descriptor()->file()->service(0),
        roomStateService::UpdateOptionRequest::descriptor()->file()->service(0),
        liveService::RoomEventRequest::descriptor()->file()->service(0),
        meetingService::ListRequest::descriptor()->file()->service(0),
        transcriptionService::GetSettingsRequest::descriptor()->file()->service(0),
    };
    const auto& tables = serviceTables();
    // Fatal, because the loop below indexes both lists with the same counter.
    ASSERT_EQ(services.size(), tables.size());
    for (std::size_t s = 0; s < tables.size(); ++s) {
        const ServiceTable& table = tables[s];
        const google::protobuf::ServiceDescriptor* service = services[s];
        SCOPED_TRACE(table.service);
        // Stops here on a mismatch, since comparing methods against the wrong table would only
        // bury the cause under follow-up failures.
        ASSERT_EQ(service->full_name(), table.service);
        EXPECT_FALSE(service->options().deprecated());
        // A method added to the schema without a row fails here. The check is fatal because
        // table.methods is indexed up to method_count below; the cast avoids comparing signed with
        // unsigned.
        ASSERT_EQ(service->method_count(), static_cast<int>(table.methods.size()));
        for (int m = 0; m < service->method_count(); ++m) {
            const google::protobuf::MethodDescriptor* method = service->method(m);
            const MethodRow& row = table.methods[static_cast<std::size_t>(m)];
            SCOPED_TRACE(row.name);
            EXPECT_EQ(method->name(), row.name);
            // Spells out the form gRPC uses for a call path: for the first row both sides read
            // "/clientService.clientService/RoomInfo".
            EXPECT_EQ("/" + service->full_name() + "/" + method->name(), "/" + table.service + "/" + row.name);
            EXPECT_EQ(method->input_type()->full_name(), row.input);
            EXPECT_EQ(method->output_type()->full_name(), row.output);
            EXPECT_EQ(kindOf(method), row.kind);
            // An unset option reads as false, so rows with false cover methods that say nothing
            // about deprecation.
            EXPECT_EQ(method->options().deprecated(), row.deprecated);

            // HasExtension tells an absent option from one that is present with default values,
            // which GetExtension alone cannot do.
            const bool bound = method->options().HasExtension(google::api::http);
            EXPECT_EQ(bound, !row.httpPost.empty());
            // Without a binding GetExtension would return a default rule, whose pattern is unset,
            // and the checks below would fail for methods such as Ping that rightly have none.
            if (!bound)
                continue;
            // Every binding is a POST of the whole request and nothing else.
            const google::api::HttpRule& rule = method->options().GetExtension(google::api::http);
            // The pattern is a oneof, so a rule declared as GET would leave post() empty; checking
            // the case first names the real difference.
            EXPECT_EQ(rule.pattern_case(), google::api::HttpRule::kPost);
            EXPECT_EQ(rule.post(), row.httpPost);
            // The star maps the request fields not taken from the path to the HTTP body, and none
            // of the expected paths contains a variable.
            EXPECT_EQ(rule.body(), "*");
            EXPECT_TRUE(rule.selector().empty());
            // Left empty, the whole reply message becomes the HTTP response body.
            EXPECT_TRUE(rule.response_body().empty());
            EXPECT_EQ(rule.additional_bindings_size(), 0);
        }
    }
}

// Answers every call with UNIMPLEMENTED and remembers the path it was made on.
class PathRecorder : public grpc::CallbackGenericService
{
public:
    // gRPC asks for one reactor per incoming call. The path is stored before the reactor exists,
    // so by the time a client sees the refusal its path is already in the list, and a test can
    // read it without waiting.
    grpc::ServerGenericBidiReactor* CreateReactor(grpc::GenericCallbackServerContext* context) override
    {
        {
            // Calls arrive on threads run by gRPC while the test thread takes the paths, so both
            // sides lock. The inner block releases the lock before the reactor is created.
            std::lock_guard<std::mutex> lock(_mutex);
            _paths.push_back(context->method());
        }
        // Ends the call from its constructor without reading any request message, which is why the
        // same reactor serves unary and streaming methods alike.
        class Refuse : public grpc::ServerGenericBidiReactor
        {
        public:
            // The message text sets this refusal apart from an UNIMPLEMENTED that gRPC itself
            // would produce, which would not say "recorded".
            Refuse() { Finish(grpc::Status(grpc::StatusCode::UNIMPLEMENTED, "recorded")); }
            // OnDone is the last callback on a reactor, so the object frees itself here. It must
            // therefore be created with new and not be touched by its creator afterwards.
            void OnDone() override { delete this; }
        };
        return new Refuse;
    }

    // Hands over the paths gathered since the last call and leaves the list empty, so each check
    // sees just the calls made after the previous one.
    std::vector<std::string> takePaths()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return std::exchange(_paths, {});
    }

private:
    // Guards _paths.
    std::mutex _mutex;
    std::vector<std::string> _paths;
};

// Gives each test its own recorder, server and channel, so no paths carry over between tests.
class StubPaths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No listening port is added; the server is reached through the in-process channel alone,
        // and tests cannot collide over a port.
        grpc::ServerBuilder builder;
        // The builder takes a plain pointer and no ownership, so the recorder has to outlive the
        // server.
        builder.RegisterCallbackGenericService(&_recorder);
        _server = builder.BuildAndStart();
        // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown,
        // hence the null check there.
        ASSERT_NE(_server, nullptr);
        _channel = _server->InProcessChannel(grpc::ChannelArguments());
    }

    void TearDown() override
    {
        if (_server)
            _server->Shutdown();
    }

    // A ClientContext serves a single call and can be neither copied nor moved, so each call gets
    // a new one on the heap. For a stream the caller must keep it alive until Finish has returned.
    std::unique_ptr<grpc::ClientContext> context()
    {
        auto ctx = std::make_unique<grpc::ClientContext>();
        // Turns a hang into DEADLINE_EXCEEDED after ten seconds, which then fails the status check
        // instead of blocking the run.
        ctx->set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(10));
        return ctx;
    }

    // One blocking unary call through a fresh stub, as the client makes it.
    template <typename Service, typename Request, typename Reply>
    grpc::Status unary(grpc::Status (Service::Stub::*call)(grpc::ClientContext*, const Request&, Reply*))
    {
        // Service must be named by the caller, because it cannot be deduced from the nested
        // Service::Stub; Request and Reply follow from the method pointer. With
        // unary<CS>(&CS::Stub::Ping) they become the types of Ping's own signature.
        auto stub = Service::NewStub(_channel);
        auto ctx = context();
        // Sent with its fields unset, since the recorder looks at the path and not at the content.
        Request request;
        Reply reply;
        return ((*stub).*call)(ctx.get(), request, &reply);
    }

    // Declared before the server so that it is destroyed after it; the server keeps a pointer to
    // the recorder.
    PathRecorder _recorder;
    std::unique_ptr<grpc::Server> _server;
    std::shared_ptr<grpc::Channel> _channel;
};

// Every unary call that the client makes on these services, with the path it must
// reach, plus a deprecated call and a declared-only one, which stay callable.
TEST_F(StubPaths, UnaryCallsReachTheirExactPaths)
{
    using CS = clientService::clientService;
    using TB = toolboxService::internal;
    using RS = roomService::roomService;
    using ST = roomStateService::roomStateService;
    using MS = meetingService::meeting;
    using TS = transcriptionService::TranscriptionService;
    // Paths are written out in full instead of being built from serviceTables, so a mistake in the
    // table cannot hide one here. std::function gives calls with different request and reply types
    // one common type; nothing is sent until the loop runs them.
    const std::vector<std::pair<std::string, std::function<grpc::Status()>>> calls = {
        {"/clientService.clientService/RoomInfo", [&] { return unary<CS>(&CS::Stub::RoomInfo); }},
        {"/clientService.clientService/CheckVersion", [&] { return unary<CS>(&CS::Stub::CheckVersion); }},
        {"/clientService.clientService/Promote", [&] { return unary<CS>(&CS::Stub::Promote); }},
        {"/clientService.clientService/FakeUser", [&] { return unary<CS>(&CS::Stub::FakeUser); }},
        {"/clientService.clientService/Ping", [&] { return unary<CS>(&CS::Stub::Ping); }},
        {"/clientService.clientService/ChatSend", [&] { return unary<CS>(&CS::Stub::ChatSend); }},
        {"/clientService.clientService/ChatHistory", [&] { return unary<CS>(&CS::Stub::ChatHistory); }},
        {"/clientService.clientService/ChangeHand", [&] { return unary<CS>(&CS::Stub::ChangeHand); }},
        {"/clientService.clientService/MoveUser", [&] { return unary<CS>(&CS::Stub::MoveUser); }},
        {"/toolboxService.internal/ListTools", [&] { return unary<TB>(&TB::Stub::ListTools); }},
        {"/roomService.roomService/Update", [&] { return unary<RS>(&RS::Stub::Update); }},
        {"/roomService.roomService/List", [&] { return unary<RS>(&RS::Stub::List); }},
        {"/roomService.roomService/Status", [&] { return unary<RS>(&RS::Stub::Status); }},
        {"/roomStateService.roomStateService/Status", [&] { return unary<ST>(&ST::Stub::Status); }},
        {"/roomStateService.roomStateService/UpdateOption", [&] { return unary<ST>(&ST::Stub::UpdateOption); }},
        {"/meetingService.meeting/CanCreate", [&] { return unary<MS>(&MS::Stub::CanCreate); }},
        {"/meetingService.meeting/GetCreateLink", [&] { return unary<MS>(&MS::Stub::GetCreateLink); }},
        {"/meetingService.meeting/GetEditLink", [&] { return unary<MS>(&MS::Stub::GetEditLink); }},
        {"/meetingService.meeting/List", [&] { return unary<MS>(&MS::Stub::List); }},
        {"/meetingService.meeting/Cancel", [&] { return unary<MS>(&MS::Stub::Cancel); }},
        {"/transcriptionService.TranscriptionService/UpdateSettings", [&] { return unary<TS>(&TS::Stub::UpdateSettings); }},
        {"/transcriptionService.TranscriptionService/GetSettings", [&] { return unary<TS>(&TS::Stub::GetSettings); }},
        {"/transcriptionService.TranscriptionService/UpdateUserSettings", [&] { return unary<TS>(&TS::Stub::UpdateUserSettings); }},
        {"/transcriptionService.TranscriptionService/Languages", [&] { return unary<TS>(&TS::Stub::Languages); }},
    };
    // Calls run one after another, each finished and its path taken before the next begins.
    for (const auto& [path, call] : calls) {
        SCOPED_TRACE(path);
        const grpc::Status status = call();
        EXPECT_EQ(status.error_code(), grpc::StatusCode::UNIMPLEMENTED);
        EXPECT_EQ(status.error_message(), "recorded");
        // Compares the whole list, so a call that never arrived, arrived twice or went elsewhere
        // fails just as a wrong name does.
        EXPECT_EQ(_recorder.takePaths(), std::vector<std::string>{path});
    }
}

// Also fixes the generated signature at compile time: one request goes in and a reader of replies
// comes out.
TEST_F(StubPaths, LiveRoomStreamIsOneRequestAndAReader)
{
    auto stub = liveService::event::NewStub(_channel);
    auto ctx = context();
    liveService::RoomEventRequest request;
    request.set_roomid("room-1");
    // Opening the stream reports no error by itself; the refusal shows up in Read and Finish.
    std::unique_ptr<grpc::ClientReader<liveService::RoomEventReply>> reader = stub->Room(ctx.get(), request);
    liveService::RoomEventReply event;
    // False means that the stream ended without a message. Reading to the end comes first, so that
    // Finish has just the final status left to fetch.
    EXPECT_FALSE(reader->Read(&event));
    const grpc::Status status = reader->Finish();
    EXPECT_EQ(status.error_code(), grpc::StatusCode::UNIMPLEMENTED);
    EXPECT_EQ(_recorder.takePaths(), std::vector<std::string>{"/liveService.event/Room"});
}

// Opens the stream without a request argument, which compiles only while both directions are
// declared as streams.
TEST_F(StubPaths, UserStreamIsDeclaredAsABidirectionalCall)
{
    auto stub = clientService::clientService::NewStub(_channel);
    auto ctx = context();
    auto stream = stub->UserStream(ctx.get());
    // Closes the client's side with no message sent. The result is ignored because the server may
    // already have ended the call by then.
    stream->WritesDone();
    clientService::TCPServerEvent event;
    EXPECT_FALSE(stream->Read(&event));
    // The status arrives here even though neither side sent a message.
    EXPECT_EQ(stream->Finish().error_code(), grpc::StatusCode::UNIMPLEMENTED);
    // The path is noted when the call opens, so it is present although the stream carried nothing.
    EXPECT_EQ(_recorder.takePaths(), std::vector<std::string>{"/clientService.clientService/UserStream"});
}

} // namespace
