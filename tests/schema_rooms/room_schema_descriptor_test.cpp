// Descriptor checks of the room, room-state, meeting, live-event, toolbox,
// transcription and client-service schema files: file headers, counts,
// declaration order, enumerations, reserved numbers, deprecation, presence
// and validation rules, as registered in the generated pool.

#include "clientService/clientService.pb.h"
#include "constraints/constraints.pb.h"
#include "google/api/annotations.pb.h"
#include "liveService/event.pb.h"
#include "meetingService/meeting.pb.h"
#include "roomService/roomService.pb.h"
#include "roomStateService/roomStateService.pb.h"
#include "toolboxService/internal.pb.h"
#include "transcriptionService/transcriptionService.pb.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using google::protobuf::Descriptor;
using google::protobuf::EnumDescriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;

// Taking each file through one of its generated classes also keeps its object
// file (and its registration) in the link.
std::vector<const FileDescriptor*> roomFiles()
{
    // The order is part of the contract: the header and count tests pair these files with their
    // tables by index, so a new file has to go to the same position in both tables.
    return {
        clientService::RoomInfoReply::descriptor()->file(),
        toolboxService::ListToolsReply::descriptor()->file(),
        roomService::RoomListRequest::descriptor()->file(),
        roomStateService::WaitingRoomOptions::descriptor()->file(),
        liveService::RoomEventReply::descriptor()->file(),
        meetingService::Meeting::descriptor()->file(),
        transcriptionService::GetSettingsReply::descriptor()->file(),
    };
}

// Visits the parent first and then its nested types. Map entries are reached as well, because the
// schema compiler turns every map field into a nested message type.
void forEachMessage(const Descriptor* message, const std::function<void(const Descriptor*)>& visit)
{
    visit(message);
    for (int i = 0; i < message->nested_type_count(); ++i)
        forEachMessage(message->nested_type(i), visit);
}

// Covers all the room files, so a check passed here applies to new messages without anyone listing
// them.
void forEachMessage(const std::function<void(const Descriptor*)>& visit)
{
    for (const FileDescriptor* file : roomFiles()) {
        for (int i = 0; i < file->message_type_count(); ++i)
            forEachMessage(file->message_type(i), visit);
    }
}

// Includes the key and value fields of map entries, since those are fields of a nested message
// like any other.
void forEachField(const std::function<void(const FieldDescriptor*)>& visit)
{
    forEachMessage([&](const Descriptor* message) {
        for (int i = 0; i < message->field_count(); ++i)
            visit(message->field(i));
    });
}

// Takes the file-level enumerations first and then those inside messages. CountsPerFile expects
// none of the second kind, but walking them means that a nested one would still be compared with
// the tables.
void forEachEnum(const std::function<void(const EnumDescriptor*)>& visit)
{
    for (const FileDescriptor* file : roomFiles()) {
        for (int i = 0; i < file->enum_type_count(); ++i)
            visit(file->enum_type(i));
    }
    forEachMessage([&](const Descriptor* message) {
        for (int i = 0; i < message->enum_type_count(); ++i)
            visit(message->enum_type(i));
    });
}

// Null when no such message is registered, so a misspelt name in a table surfaces at the caller's
// null check.
const Descriptor* message(const std::string& fullName)
{
    return google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(fullName);
}

// "string", "common.Room", "repeated string", "map<string, common.Room>", "optional bool".
std::string typeOf(const FieldDescriptor* field)
{
    // Message and enum fields are described by the full name of their type, which keeps
    // common.RoomType and roomService.RoomType apart. Scalars get their schema keyword, such as
    // "uint32" or "bytes".
    auto single = [](const FieldDescriptor* f) -> std::string {
        if (f->message_type())
            return f->message_type()->full_name();
        if (f->enum_type())
            return f->enum_type()->full_name();
        return f->type_name();
    };
    // This has to be tested before is_repeated. A map field is stored as a repeated field of its
    // entry type, so the other order would print "repeated" and the entry's name instead of
    // "map<string, string>".
    if (field->is_map()) {
        const Descriptor* entry = field->message_type();
        return "map<" + single(entry->map_key()) + ", " + single(entry->map_value()) + ">";
    }
    if (field->is_repeated())
        return "repeated " + single(field);
    // True just where the schema spells out the keyword. A plain message field also tracks
    // presence but gets no prefix, so RoomInfoReply.room reads "common.Room" while
    // WaitingRoomOptions.enabled reads "optional bool".
    if (field->has_optional_keyword())
        return "optional " + single(field);
    return single(field);
}

// The imports are kept in the order of the import statements, and the comparison respects that
// order.
struct FileHeader
{
    std::string path;
    std::string package;
    std::vector<std::string> imports;
};

// Goes through the header of each file: path, package, syntax, imports and options. Adding an
// import or moving one within its file fails here until the table is changed to match.
TEST(RoomSchemaFiles, HeadersPackagesImportsAndOptions)
{
    const std::vector<FileHeader> expected = {
        {"clientService/clientService.proto",
         "clientService",
         {"common/accessInfo.proto", "common/replyInfo.proto", "common/permissions.proto",
          "common/room.proto", "common/chat.proto", "common/userSource.proto",
          "common/userState.proto", "common/media_stream_content.proto",
          "roomStateService/roomStateService.proto", "google/protobuf/timestamp.proto"}},
        {"toolboxService/internal.proto",
         "toolboxService",
         {"common/accessInfo.proto", "common/replyInfo.proto"}},
        {"roomService/roomService.proto",
         "roomService",
         {"common/accessInfo.proto", "common/replyInfo.proto", "common/room.proto",
          "common/permissions.proto", "common/userState.proto", "google/api/annotations.proto"}},
        {"roomStateService/roomStateService.proto",
         "roomStateService",
         {"common/accessInfo.proto", "common/replyInfo.proto", "common/permissions.proto",
          "common/userState.proto", "common/userSource.proto", "google/api/annotations.proto"}},
        {"liveService/event.proto",
         "liveService",
         {"common/accessInfo.proto", "common/replyInfo.proto", "google/api/annotations.proto"}},
        {"meetingService/meeting.proto",
         "meetingService",
         {"common/accessInfo.proto", "common/replyInfo.proto",
          "roomStateService/roomStateService.proto", "constraints/constraints.proto",
          "google/api/annotations.proto", "google/protobuf/timestamp.proto",
          "google/protobuf/wrappers.proto", "google/protobuf/duration.proto"}},
        {"transcriptionService/transcriptionService.proto",
         "transcriptionService",
         {"common/accessInfo.proto", "common/replyInfo.proto", "google/api/annotations.proto"}},
    };
    const auto files = roomFiles();
    // Fatal, because the loop below indexes both lists with the same counter.
    ASSERT_EQ(files.size(), expected.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const FileDescriptor* file = files[i];
        const FileHeader& want = expected[i];
        SCOPED_TRACE(want.path);
        EXPECT_EQ(file->name(), want.path);
        EXPECT_EQ(file->package(), want.package);
        EXPECT_EQ(file->syntax(), FileDescriptor::SYNTAX_PROTO3);

        std::vector<std::string> imports;
        // These are the direct imports; what an imported file pulls in itself does not show up.
        for (int d = 0; d < file->dependency_count(); ++d)
            imports.push_back(file->dependency(d)->name());
        EXPECT_EQ(imports, want.imports);

        // go_package names the folder, not the package, and is the only option.
        const std::string folder = want.path.substr(0, want.path.find('/'));
        // The descriptor is copied back into its message form so that reflection can list which
        // options are set.
        google::protobuf::FileDescriptorProto proto;
        file->CopyTo(&proto);
        EXPECT_EQ(proto.options().go_package(), "korvanta/" + folder);
        // Asks whether the option was written at all, not what it holds; an explicit value equal
        // to the default would also fail.
        EXPECT_FALSE(proto.options().has_cc_enable_arenas());
        std::vector<const FieldDescriptor*> setOptions;
        // ListFields returns the fields that are set, so a size of 1 together with the go_package
        // check above rules out any other known option.
        proto.options().GetReflection()->ListFields(proto.options(), &setOptions);
        EXPECT_EQ(setOptions.size(), 1u);
        // An option whose extension is not linked in would be kept as an unknown field and escape
        // ListFields, so that route is checked separately.
        EXPECT_EQ(proto.options().unknown_fields().field_count(), 0);
    }
}

// One row of expected totals. httpBound is the number of methods that carry an HTTP mapping and so
// cannot exceed methods.
struct FileCounts
{
    std::string path;
    int messages; // including map entries
    int enums;
    int services;
    int methods;
    int httpBound;
};

// Counts the message itself plus everything nested below it, so a message with two map fields and
// nothing else nested gives 3.
int countMessages(const Descriptor* message)
{
    int count = 1;
    for (int i = 0; i < message->nested_type_count(); ++i)
        count += countMessages(message->nested_type(i));
    return count;
}

TEST(RoomSchemaFiles, CountsPerFile)
{
    // The message totals exceed the number of declared messages by the map entries. The client
    // service declares 32 messages, and UserStreamReply adds two entries for metadata and
    // mediaStreams, which makes 34. Adding a map field therefore raises the total by one even
    // though no message was declared.
    const std::vector<FileCounts> expected = {
        {"clientService/clientService.proto", 34, 5, 1, 10, 0},
        {"toolboxService/internal.proto", 4, 3, 1, 1, 0},
        {"roomService/roomService.proto", 28, 1, 1, 9, 9},
        {"roomStateService/roomStateService.proto", 20, 0, 1, 5, 5},
        {"liveService/event.proto", 4, 2, 1, 2, 2},
        {"meetingService/meeting.proto", 23, 2, 1, 9, 9},
        {"transcriptionService/transcriptionService.proto", 17, 1, 1, 5, 5},
    };
    const auto files = roomFiles();
    ASSERT_EQ(files.size(), expected.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const FileDescriptor* file = files[i];
        SCOPED_TRACE(expected[i].path);
        // Stops the test if the two lists are out of step, since every total after that would be
        // compared with another file's row.
        ASSERT_EQ(file->name(), expected[i].path);

        int messages = 0;
        int nestedEnums = 0;
        for (int m = 0; m < file->message_type_count(); ++m) {
            messages += countMessages(file->message_type(m));
            // Enumerations inside messages are counted apart from those of the file, so the checks
            // below can compare the sum and also require that this part is zero.
            forEachMessage(file->message_type(m), [&](const Descriptor* d) {
                nestedEnums += d->enum_type_count();
            });
        }
        int methods = 0;
        int httpBound = 0;
        for (int s = 0; s < file->service_count(); ++s) {
            methods += file->service(s)->method_count();
            // HasExtension yields a bool, so each method adds 0 or 1. The client and toolbox
            // services expect 0, and in the other five files every method is expected to have a
            // mapping.
            for (int r = 0; r < file->service(s)->method_count(); ++r)
                httpBound += file->service(s)->method(r)->options().HasExtension(google::api::http);
        }
        EXPECT_EQ(messages, expected[i].messages);
        EXPECT_EQ(file->enum_type_count() + nestedEnums, expected[i].enums);
        EXPECT_EQ(nestedEnums, 0) << "enumerations are declared at file level only";
        EXPECT_EQ(file->service_count(), expected[i].services);
        EXPECT_EQ(methods, expected[i].methods);
        EXPECT_EQ(httpBound, expected[i].httpBound);
        // Covers extensions declared at the top level of the file. The validation and HTTP options
        // used elsewhere in these tests are declared in imported files.
        EXPECT_EQ(file->extension_count(), 0);
    }
}

TEST(RoomSchemaFiles, OnlyMapEntriesAreNested)
{
    // A non-null containing type means that the message is nested. The map_entry option is set by
    // the schema compiler for the types it creates from map fields, so a hand-written nested
    // message fails here and is named in the output.
    forEachMessage([](const Descriptor* d) {
        if (d->containing_type() != nullptr) {
            EXPECT_TRUE(d->options().map_entry()) << d->full_name();
        }
    });
}

// Expected shape of one field, with the type spelled exactly as typeOf prints it.
struct FieldRow
{
    std::string name;
    int number;
    std::string type;
};

// Messages whose declaration order differs from number order, whose numbers
// start late, or whose types are easy to mistake for a same-named neighbour.
TEST(RoomSchemaMessages, DeclarationOrderNumbersAndTypes)
{
    // The rows stand in declaration order, not number order. RoomInfoReply, for instance, declares
    // room as 6 ahead of roomId as 5. Reordering fields leaves the wire bytes alone but changes
    // the index of each field, and this table notices that.
    const std::map<std::string, std::vector<FieldRow>> expected = {
        {"clientService.RoomInfoReply",
         {{"replyInfo", 1, "common.ReplyInfo"}, {"room", 6, "common.Room"},
          {"roomId", 5, "string"}, {"tcpHost", 21, "string"}}},
        {"clientService.PromoteRequest",
         {{"accessInfo", 1, "common.AccessInfo"}, {"roomId", 5, "string"},
          {"action", 2, "clientService.PromoteAction"},
          {"permission", 6, "common.RoomPermission"}, {"userIds", 4, "repeated string"}}},
        {"clientService.UserStreamReply",
         {{"userId", 11, "string"}, {"displayName", 3, "string"},
          {"state", 4, "common.UserState"}, {"subRoomId", 5, "string"}, {"self", 8, "bool"},
          {"fake", 9, "bool"}, {"permissions", 12, "common.Permissions"},
          {"metadata", 10, "map<string, string>"},
          {"mediaStreams", 13, "map<string, clientService.Stream>"},
          {"bandwidthMode", 14, "clientService.BandwidthMode"},
          {"stageAppearanceTime", 15, "int64"}, {"handState", 16, "clientService.HandState"},
          {"handStateChangeTime", 17, "google.protobuf.Timestamp"},
          {"inWaitingRoom", 18, "bool"}, {"userSource", 19, "common.UserSource"}}},
        {"clientService.FakeUserRequest",
         {{"accessInfo", 1, "common.AccessInfo"}, {"roomId", 5, "string"},
          {"cloneUserId", 30, "string"}, {"removeUserId", 33, "string"},
          {"count", 34, "uint32"}, {"timeoutSecond", 35, "uint32"}, {"vip", 36, "bool"}}},
        {"clientService.TCPClientEvent",
         {{"userStreamRequest", 1, "clientService.UserStreamRequest"},
          {"userStreamClose", 2, "clientService.UserStreamClose"},
          {"pingRequest", 3, "clientService.PingRequest"},
          {"userStateUpdate", 4, "clientService.UserStateUpdate"},
          {"accessInfo", 10, "common.AccessInfo"},
          {"subRoomJoin", 11, "clientService.SubRoomJoin"},
          {"hello", 12, "clientService.ClientHello"},
          {"mediaServerListRequest", 13, "clientService.MediaServerListRequest"}}},
        {"clientService.TCPServerEvent",
         {{"userStreamReply", 1, "clientService.UserStreamReply"},
          {"chatMessage", 3, "common.ChatMessage"}, {"replyInfo", 10, "common.ReplyInfo"},
          {"subRoomUpdate", 11, "clientService.SubRoomUpdate"},
          {"roomUpdate", 12, "common.Room"}, {"hello", 13, "clientService.ServerHello"},
          {"mediaServerList", 14, "clientService.MediaServerList"},
          {"upstreamAccessKeyChangeEvent", 15, "clientService.UpstreamAccessKeyChangeEvent"},
          {"waitingRoomOptionUpdate", 16, "roomStateService.WaitingRoomOption"},
          {"waitingRoomOptionsUpdate", 17, "roomStateService.WaitingRoomOptions"}}},
        {"clientService.UpstreamAccessKeyChangeEvent",
         {{"streamContentType", 1, "repeated common.StreamContentType"}, {"data", 2, "bytes"}}},
        {"roomService.RoomCreateReply",
         {{"replyInfo", 1, "common.ReplyInfo"}, {"roomId", 12, "string"},
          {"room", 6, "common.Room"}}},
        {"roomService.RoomListRequest",
         {{"accessInfo", 1, "common.AccessInfo"}, {"limit", 13, "uint32"},
          {"offset", 14, "uint32"}, {"skipFlags", 15, "repeated roomService.SkipFlags"},
          {"filterRoomIds", 50, "repeated string"},
          {"filterRoomTypes", 51, "repeated common.RoomType"}}},
        {"roomService.AvailableTypesRequest",
         {{"accessInfo", 1, "common.AccessInfo"}, {"type", 2, "common.RoomType"}}},
        {"roomService.AvailableTypesReply",
         {{"replyInfo", 1, "common.ReplyInfo"},
          {"roomTypes", 2, "repeated roomService.RoomType"}}},
        {"roomService.RoomInfo",
         {{"subrooms", 14, "map<string, roomService.SubroomInfo>"},
          {"users", 15, "map<string, roomService.UserInfo>"}}},
        {"roomStateService.RoomInfo",
         {{"subrooms", 14, "map<string, roomStateService.SubroomInfo>"},
          {"users", 15, "map<string, roomStateService.UserInfo>"},
          {"waitingRoomOption", 16, "roomStateService.WaitingRoomOption"},
          {"waitingRoomOptions", 17, "roomStateService.WaitingRoomOptions"}}},
        {"roomStateService.SubroomInfo",
         {{"users", 2, "map<string, roomStateService.UserInfo>"}}},
        {"roomStateService.WaitingRoomOptions",
         {{"enabled", 1, "optional bool"}, {"welcomeNote", 2, "optional string"}}},
        {"meetingService.Invitee",
         {{"displayName", 1, "string"}, {"email", 2, "string"}, {"locale", 3, "string"},
          {"permissionGroupId", 4, "string"}, {"dialInAllowed", 5, "bool"}, {"id", 21, "string"}}},
        {"meetingService.UpdateRequest",
         {{"accessInfo", 1, "common.AccessInfo"}, {"id", 2, "string"},
          {"title", 4, "google.protobuf.StringValue"},
          {"agenda", 5, "google.protobuf.StringValue"},
          {"start", 6, "google.protobuf.Timestamp"}, {"end", 7, "google.protobuf.Timestamp"},
          {"timezone", 8, "google.protobuf.StringValue"},
          {"updatedInvitees", 9, "repeated meetingService.InviteeUpdate"},
          {"additionalInvitees", 10, "repeated meetingService.Invitee"},
          {"subroomCount", 11, "google.protobuf.UInt32Value"},
          {"initialWaitingRoomOption", 12, "roomStateService.WaitingRoomOption"},
          {"earlyAccess", 13, "google.protobuf.Duration"},
          {"initialWaitingRoomOptions", 14, "roomStateService.WaitingRoomOptions"}}},
        {"transcriptionService.LanguagesRequest",
         {{"accessInfo", 1, "common.AccessInfo"},
          {"provider", 2, "transcriptionService.Provider"}, {"roomId", 3, "string"}}},
        {"transcriptionService.GetSettingsReply",
         {{"replyInfo", 1, "common.ReplyInfo"}, {"enabled", 2, "bool"},
          {"languages", 3, "repeated string"}, {"provider", 5, "transcriptionService.Provider"},
          {"spokenLanguage", 6, "transcriptionService.SpokenLanguage"},
          {"userSettings", 7, "map<string, transcriptionService.UserSettings>"},
          {"active", 8, "bool"}}},
        {"transcriptionService.SpokenLanguage",
         {{"default", 1, "string"}, {"allowUserOverride", 2, "bool"}}},
    };
    // Both sides become tuples because FieldRow has no equality operator. Comparing whole vectors
    // also fails on an added or a removed field, so a listed message cannot gain one without its
    // rows being extended.
    for (const auto& [name, rows] : expected) {
        SCOPED_TRACE(name);
        const Descriptor* d = message(name);
        ASSERT_NE(d, nullptr);
        std::vector<std::tuple<std::string, int, std::string>> actual;
        // field(i) counts by position in the declaration; the number is read separately from the
        // field.
        for (int i = 0; i < d->field_count(); ++i)
            actual.emplace_back(d->field(i)->name(), d->field(i)->number(), typeOf(d->field(i)));
        std::vector<std::tuple<std::string, int, std::string>> wanted;
        for (const FieldRow& row : rows)
            wanted.emplace_back(row.name, row.number, row.type);
        EXPECT_EQ(actual, wanted);
    }
}

TEST(RoomSchemaMessages, DeclarationOrderOfEachFile)
{
    // Each list holds the messages first and then the enumerations, marked by the "enum " prefix.
    // A descriptor keeps the two kinds in separate lists, so how they are interleaved in the
    // schema file cannot be seen or checked here. Map entries do not appear, as they are nested
    // and not at file level.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"clientService/clientService.proto",
         {"ChangeHandRequest", "ChangeHandReply", "PingRequest", "PingReply", "FakeUserRequest",
          "FakeUserReply", "Stream", "UserStreamRequest", "UserStreamReply", "UserStreamClose",
          "RoomInfoRequest", "RoomInfoReply", "CheckVersionRequest", "CheckVersionReply",
          "PromoteRequest", "PromoteReply", "ClientHello", "ClientCapabilities", "ServerHello",
          "ServerCapabilities", "MediaServerListRequest", "MediaServer", "MediaServerList",
          "TCPClientEvent", "TCPServerEvent", "UserStateUpdate", "SubRoom", "SubRoomJoin",
          "SubRoomUpdate", "UpstreamAccessKeyChangeEvent", "MoveUserRequest", "MoveUserReply",
          "enum HandState", "enum BandwidthMode", "enum CloseReason", "enum PromoteAction",
          "enum SubRoomAction"}},
        {"toolboxService/internal.proto",
         {"ListToolsRequest", "ListToolsReply", "Card", "Option", "enum Type", "enum Style",
          "enum OptionState"}},
        {"roomService/roomService.proto",
         {"CreateJoinLinkRequest", "CreateJoinLinkReply", "RoomPermissionsRequest",
          "RoomPermissionsReply", "RoomStatusRequest", "RoomStatusReply", "RoomInfo", "UserInfo",
          "SubroomInfo", "RoomCreateRequest", "RoomCreateReply", "RoomListRequest",
          "RoomListReply", "RoomDestroyRequest", "RoomDestroyReply", "RoomUpdateRequest",
          "RoomUpdateReply", "RoomSortRequest", "RoomMoveInfo", "RoomSortReply",
          "AvailableTypesRequest", "AvailableTypesReply", "RoomType", "enum SkipFlags"}},
        {"roomStateService/roomStateService.proto",
         {"UpdateOptionRequest", "UpdateOptionReply", "RoomPermissionsRequest",
          "RoomPermissionsReply", "UserStateRequest", "UserStateReply", "RoomStatusRequest",
          "RoomStatusReply", "RoomInfo", "UserInfo", "SubroomInfo", "GetOptionsRequest",
          "GetOptionsReply", "WaitingRoomOption", "WaitingRoomOptions"}},
        {"liveService/event.proto",
         {"RoomEventRequest", "RoomEventReply", "CompanyEventRequest", "CompanyEventReply",
          "enum RoomEventType", "enum CompanyEventType"}},
        {"meetingService/meeting.proto",
         {"Meeting", "Invitee", "InviteeUpdate", "CanCreateRequest", "CanCreateReply",
          "GetCreateLinkRequest", "GetCreateLinkReply", "GetEditLinkRequest", "GetEditLinkReply",
          "GetRequest", "GetReply", "ListRequest", "ListReply", "CreateRequest", "CreateReply",
          "UpdateRequest", "UpdateReply", "CancelRequest", "CancelReply", "CanJoinRequest",
          "CanJoinReply", "enum State", "enum Status"}},
        {"transcriptionService/transcriptionService.proto",
         {"LanguagesRequest", "LanguagesReply", "SpokenLanguage", "Translations", "Status",
          "Active", "UserSettings", "UpdateSettingsRequest", "UpdateSettingsReply",
          "GetSettingsRequest", "GetSettingsReply", "UpdateUserSettingsRequest",
          "UpdateUserSettingsReply", "SetProviderRequest", "SetProviderReply", "enum Provider"}},
    };
    for (const FileDescriptor* file : roomFiles()) {
        SCOPED_TRACE(file->name());
        std::vector<std::string> actual;
        for (int i = 0; i < file->message_type_count(); ++i)
            actual.push_back(file->message_type(i)->name());
        for (int i = 0; i < file->enum_type_count(); ++i)
            actual.push_back("enum " + file->enum_type(i)->name());
        // Fatal, so that at() below is not reached with an unlisted file, where it would throw.
        ASSERT_EQ(expected.count(file->name()), 1u);
        EXPECT_EQ(actual, expected.at(file->name()));
    }
}

TEST(RoomSchemaEnums, ValuesInDeclarationOrder)
{
    using Values = std::vector<std::pair<std::string, int>>;
    // Names and numbers are both fixed. Some enumerations have gaps, such as 1, 4 and 5 in
    // CloseReason or 2 and 3 in CompanyEventType. The checks below also expect no reservations, so
    // the schema itself does not stop someone from giving a gap a new meaning.
    const std::map<std::string, Values> expected = {
        {"clientService.HandState", {{"HIDDEN", 0}, {"RAISED", 1}, {"LOWERED", 2}}},
        {"clientService.BandwidthMode", {{"NORMAL", 0}, {"REDUCED", 1}, {"MINIMUM", 2}}},
        {"clientService.CloseReason",
         {{"INVALID", 0}, {"LEAVING_ROOM", 2}, {"QUITTING", 3}, {"CLIENT_UPDATING", 6}}},
        {"clientService.PromoteAction",
         {{"DEFAULT", 0}, {"ALLOW", 1}, {"ALLOW_INVERSE", 2}, {"DENY", 3}, {"DENY_INVERSE", 4}}},
        {"clientService.SubRoomAction", {{"CREATE", 0}, {"REMOVE", 1}, {"UPDATE", 2}}},
        {"toolboxService.Type",
         {{"BUTTON", 0}, {"RADIO", 1}, {"CHECKBOX", 2}, {"TEXT", 3}, {"CONTEXT", 4}}},
        {"toolboxService.Style", {{"DEFAULT", 0}, {"INFO", 1}, {"WARNING", 2}, {"DANGER", 3}}},
        {"toolboxService.OptionState", {{"ENABLED", 0}, {"DISABLED", 1}}},
        {"roomService.SkipFlags",
         {{"SKIP_OTHER_PERMISSIONS", 0}, {"SKIP_METADATA", 1}, {"SKIP_SUBROOMS", 2},
          {"SKIP_UNJOINABLE", 3}}},
        {"liveService.RoomEventType",
         {{"ROOM_INVALID_EVENT", 0}, {"ROOM_CHANGE", 1}, {"ROOM_TRANSCRIPTION_CHANGE", 2},
          {"ROOM_TOOLBOX_CHANGE", 3}, {"ROOM_STREAM_WELCOME", 4}}},
        {"liveService.CompanyEventType",
         {{"COMPANY_INVALID_EVENT", 0}, {"COMPANY_ROOM_CHANGE", 1}, {"COMPANY_USER_CHANGE", 4},
          {"COMPANY_ROOM_STATUS_CHANGE", 5}, {"COMPANY_QUOTA_CHANGE", 6},
          {"COMPANY_STREAM_WELCOME", 7}}},
        {"meetingService.State", {{"SCHEDULED", 0}, {"ONGOING", 1}, {"ENDED", 2}, {"CANCELED", 3}}},
        {"meetingService.Status",
         {{"UNKNOWN", 0}, {"ALLOWED", 1}, {"DENIED", 2}, {"QUOTA_EXCEEDED", 3}}},
        {"transcriptionService.Provider",
         {{"UNDEFINED_PROVIDER", 0}, {"CLOUD_SPEECH", 1}, {"RESEARCH_A", 2},
          {"SPEECH_ENGINE", 3}, {"RESEARCH_B", 4}}},
    };
    // Collects the enumerations that were met. The lookup in the walk catches one that the table
    // lacks, and the size check at the end catches a table row that no longer has an enumeration.
    std::set<std::string> seen;
    forEachEnum([&](const EnumDescriptor* e) {
        SCOPED_TRACE(e->full_name());
        seen.insert(e->full_name());
        // A fatal assertion in a lambda leaves just that call, so the walk goes on and the
        // remaining enumerations are still checked. It also guards the at() below.
        ASSERT_EQ(expected.count(e->full_name()), 1u) << "enumeration not in the table";
        Values actual;
        for (int i = 0; i < e->value_count(); ++i)
            actual.emplace_back(e->value(i)->name(), e->value(i)->number());
        EXPECT_EQ(actual, expected.at(e->full_name()));
        EXPECT_EQ(e->reserved_range_count(), 0);
        EXPECT_EQ(e->reserved_name_count(), 0);
    });
    EXPECT_EQ(seen.size(), expected.size());
}

TEST(RoomSchemaMessages, ReservedNumbersAndNames)
{
    // What one message reserves, with numbers and names in the order the schema gives them.
    struct Reserved
    {
        std::vector<int> numbers;
        std::vector<std::string> names;
    };
    // UserStreamReply is the one entry that reserves a name as well as a number. A reserved name
    // blocks reuse in the source and in JSON, a reserved number blocks reuse on the wire, and
    // neither implies the other.
    const std::map<std::string, Reserved> expected = {
        {"clientService.UserStreamReply", {{6}, {"city"}}},
        {"clientService.ClientCapabilities", {{1}, {}}},
        {"meetingService.Invitee", {{10, 20, 22}, {}}},
        {"meetingService.CreateRequest", {{2}, {}}},
        {"meetingService.UpdateRequest", {{3}, {}}},
        {"meetingService.CancelRequest", {{3}, {}}},
        {"transcriptionService.GetSettingsReply", {{4}, {}}},
        {"transcriptionService.SetProviderRequest", {{3}, {}}},
    };
    std::set<std::string> seen;
    // Every other message of these files reserves nothing.
    forEachMessage([&](const Descriptor* d) {
        SCOPED_TRACE(d->full_name());
        Reserved actual;
        for (int i = 0; i < d->reserved_range_count(); ++i) {
            const Descriptor::ReservedRange* range = d->reserved_range(i);
            // The end of a message's reserved range is exclusive: reserving 6 is stored as start 6
            // and end 7. A span such as 10 to 12 would be stored as 10 and 13 and fail here, and
            // the line below would record its first number alone.
            EXPECT_EQ(range->end, range->start + 1) << "reserved numbers are single numbers";
            actual.numbers.push_back(range->start);
        }
        for (int i = 0; i < d->reserved_name_count(); ++i)
            actual.names.push_back(d->reserved_name(i));
        // Messages outside the table are held to reserving nothing, so a new reservation has to be
        // entered in the table.
        const auto it = expected.find(d->full_name());
        if (it == expected.end()) {
            EXPECT_TRUE(actual.numbers.empty());
            EXPECT_TRUE(actual.names.empty());
            // Leaves the lambda for this message, and the walk continues with the next.
            return;
        }
        seen.insert(d->full_name());
        EXPECT_EQ(actual.numbers, it->second.numbers);
        EXPECT_EQ(actual.names, it->second.names);
        // A reserved number must not belong to a field at the same time.
        for (int number : it->second.numbers)
            EXPECT_EQ(d->FindFieldByNumber(number), nullptr);
    });
    // Without this, a table row for a renamed or deleted message would go unnoticed, because the
    // walk would simply not meet it.
    EXPECT_EQ(seen.size(), expected.size());
}

TEST(RoomSchemaDeprecation, ExactlyTheDeprecatedItems)
{
    // The prefix keeps the kinds apart. Deprecating a message does not mark its fields, nor the
    // other way round, which is why RoomPermissionsRequest and its field ignorePromotes are two
    // entries. Being a set, the table can list them in any order.
    const std::set<std::string> expected = {
        "field clientService.UserStreamReply.fake",
        "field clientService.TCPServerEvent.waitingRoomOptionUpdate",
        "field roomService.CreateJoinLinkRequest.expiresAt",
        "message roomService.RoomPermissionsRequest",
        "field roomService.RoomPermissionsRequest.ignorePromotes",
        "message roomService.RoomPermissionsReply",
        "message roomService.RoomStatusRequest",
        "message roomService.RoomStatusReply",
        "field roomService.AvailableTypesRequest.type",
        "method roomService.roomService.Status",
        "method roomService.roomService.Permissions",
        "field roomStateService.UpdateOptionRequest.waitingRoomOptionUpdate",
        "field roomStateService.RoomInfo.waitingRoomOption",
        "field roomStateService.GetOptionsRequest.roomId",
        "field roomStateService.GetOptionsReply.waitingRoomOption",
        "field roomStateService.GetOptionsReply.waitingRoomOptions",
        "message roomStateService.WaitingRoomOption",
        "field roomStateService.WaitingRoomOption.enabled",
        "field meetingService.Meeting.initialWaitingRoomOption",
        "field meetingService.CreateRequest.initialWaitingRoomOption",
        "field meetingService.UpdateRequest.initialWaitingRoomOption",
        "value transcriptionService.Provider.RESEARCH_A",
        "value transcriptionService.Provider.RESEARCH_B",
    };
    std::set<std::string> actual;
    forEachMessage([&](const Descriptor* d) {
        if (d->options().deprecated())
            actual.insert("message " + d->full_name());
    });
    forEachField([&](const FieldDescriptor* f) {
        if (f->options().deprecated())
            actual.insert("field " + f->full_name());
    });
    // An enumeration and its values carry separate marks. The Provider enumeration is not
    // deprecated as a whole, just two of its values.
    forEachEnum([&](const EnumDescriptor* e) {
        if (e->options().deprecated())
            actual.insert("enum " + e->full_name());
        for (int i = 0; i < e->value_count(); ++i) {
            if (e->value(i)->options().deprecated())
                actual.insert("value " + e->full_name() + "." + e->value(i)->name());
        }
    });
    // Services and methods have no walker of their own, so they are looped over here. The full
    // name of a method is package, service and method, which explains the doubled part in
    // roomService.roomService.Status.
    for (const FileDescriptor* file : roomFiles()) {
        for (int s = 0; s < file->service_count(); ++s) {
            const auto* service = file->service(s);
            if (service->options().deprecated())
                actual.insert("service " + service->full_name());
            for (int m = 0; m < service->method_count(); ++m) {
                if (service->method(m)->options().deprecated())
                    actual.insert("method " + service->method(m)->full_name());
            }
        }
    }
    // Equality works both ways: a mark that was added and a mark that was dropped both fail.
    EXPECT_EQ(actual, expected);
}

TEST(RoomSchemaPresence, OneofsAndOptionalFields)
{
    std::set<std::string> oneofMembers;
    std::set<std::string> optionalFields;
    forEachField([&](const FieldDescriptor* f) {
        // An optional proto3 field is represented by a synthetic oneof with one member.
        // real_containing_oneof ignores those, whereas containing_oneof would also report enabled
        // and welcomeNote of WaitingRoomOptions as oneof members.
        if (f->real_containing_oneof() != nullptr)
            oneofMembers.insert(f->real_containing_oneof()->full_name() + ":" + f->name());
        if (f->has_optional_keyword())
            optionalFields.insert(f->full_name());
    });
    // The oneof name is part of each entry, so renaming the oneof fails as well as moving a field
    // out of it.
    EXPECT_EQ(oneofMembers,
              (std::set<std::string>{
                  "roomStateService.UpdateOptionRequest.Option:waitingRoomOptionUpdate",
                  "roomStateService.UpdateOptionRequest.Option:waitingRoomOptionsUpdate"}));
    EXPECT_EQ(optionalFields, (std::set<std::string>{"roomStateService.WaitingRoomOptions.enabled",
                                                     "roomStateService.WaitingRoomOptions.welcomeNote"}));
}

TEST(RoomSchemaValidation, RulesOnlyOnTheMeetingNamesAndTitles)
{
    // The rule strings are compared character by character, so a changed order or an added space
    // counts as a difference. The title of UpdateRequest is a StringValue, and its rule is
    // attached to that wrapper field in the request.
    const std::map<std::string, std::string> expected = {
        {"meetingService.Invitee.displayName", "optional,utf8_printable,max=64"},
        {"meetingService.InviteeUpdate.displayName", "utf8_printable,max=64"},
        {"meetingService.CreateRequest.title", "utf8_printable,max=200"},
        {"meetingService.UpdateRequest.title", "utf8_printable,max=200"},
    };
    std::map<std::string, std::string> actual;
    // Walks all fields and not just the four above, so a rule added elsewhere shows up as an extra
    // entry in actual.
    forEachField([&](const FieldDescriptor* f) {
        const auto& options = f->options();
        // Tests presence first, because GetExtension returns a default message when the option is
        // absent. The other branch confirms that this default holds no rules.
        if (options.HasExtension(constraints::validation))
            actual[f->full_name()] = options.GetExtension(constraints::validation).rules();
        else
            EXPECT_TRUE(options.GetExtension(constraints::validation).rules().empty());
    });
    EXPECT_EQ(actual, expected);
}

// A request carries the access record and a reply the status record as field 1;
// the user-stream parts carry them in their envelopes instead.
TEST(RoomSchemaEnvelope, RequestsAndRepliesCarryTheirRecordAsFieldOne)
{
    // Exempt from the record check below, though still included in the totals.
    const std::set<std::string> withoutRecord = {"clientService.UserStreamRequest",
                                                 "clientService.MediaServerListRequest",
                                                 "clientService.UserStreamReply"};
    auto endsWith = [](const std::string& s, const std::string& suffix) {
        // The size comparison comes first because the sizes are unsigned: for a name shorter than
        // the suffix, the subtraction would wrap around to a huge position and compare would
        // throw.
        return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    int requests = 0;
    int replies = 0;
    forEachMessage([&](const Descriptor* d) {
        const bool request = endsWith(d->name(), "Request");
        const bool reply = endsWith(d->name(), "Reply");
        // Messages with neither ending, such as Meeting or TCPClientEvent, are outside this rule.
        if (!request && !reply)
            return;
        SCOPED_TRACE(d->full_name());
        // Each bool adds 0 or 1. This happens before the exemption is looked up, so the totals
        // cover the exempt messages too.
        requests += request;
        replies += reply;
        const FieldDescriptor* first = d->FindFieldByNumber(1);
        if (withoutRecord.count(d->full_name()) != 0) {
            // UserStreamReply has no field 1 at all, so the null test must come first. Otherwise
            // field 1 may exist, provided it is not a message from the common package.
            EXPECT_TRUE(first == nullptr || first->message_type() == nullptr
                        || first->message_type()->file()->package() != "common");
            return;
        }
        // Fatal checks, since the lines below dereference both pointers.
        ASSERT_NE(first, nullptr);
        ASSERT_NE(first->message_type(), nullptr);
        // A name cannot end in both suffixes, so when it is not a request it must be a reply.
        EXPECT_EQ(first->name(), request ? "accessInfo" : "replyInfo");
        EXPECT_EQ(first->message_type()->full_name(), request ? "common.AccessInfo" : "common.ReplyInfo");
        // index is the position in the declaration and is independent of the number, so a record
        // with number 1 that was declared later in the message would fail here.
        EXPECT_EQ(first->index(), 0) << "the record is declared first";
    });
    // The totals guard against a walk that silently visits too little. There is one more request
    // than there are replies because MediaServerListRequest is answered by MediaServerList, whose
    // name does not end in Reply.
    EXPECT_EQ(requests, 40);
    EXPECT_EQ(replies, 39);

    // In both envelopes the record has number 10, since the numbers from 1 up went to the parts
    // they carry, such as userStreamRequest and userStreamReply.
    const Descriptor* clientEvent = clientService::TCPClientEvent::descriptor();
    const Descriptor* serverEvent = clientService::TCPServerEvent::descriptor();
    EXPECT_EQ(clientEvent->FindFieldByName("accessInfo")->number(), 10);
    EXPECT_EQ(serverEvent->FindFieldByName("replyInfo")->number(), 10);
    // oneof_decl_count includes synthetic oneofs, so zero also means that no field is marked
    // optional. The schema therefore lets an event hold several parts at once, and a reader has to
    // test the presence of each part instead of switching on a case.
    EXPECT_EQ(clientEvent->oneof_decl_count(), 0);
    EXPECT_EQ(serverEvent->oneof_decl_count(), 0);
}

} // namespace
