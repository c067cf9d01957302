// The schema as a whole, read back from the generated descriptor pool: the files with their
// packages, imports and options, and the totals the platform's contract rests on.

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <google/api/annotations.pb.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include "constraints/constraints.pb.h"
#include "schema_test_util.h"

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;
using google::protobuf::MethodDescriptor;
using schematest::findFile;
using schematest::schemaFiles;

namespace {

// Expected header and contents of one schema file. The per-file test compares each field with the
// descriptor, so a schema change has to be matched here and in the totals further down.
struct FileRow {
    std::string name;
    std::string package;
    // In the order the file declares them; the comparison is between vectors, so swapping two
    // imports fails.
    std::vector<std::string> imports;
    // Whether the file sets cc_enable_arenas at all. Where it is set, the value must also be true.
    bool arenas;
    int messages; // map entries included
    int enums;
    std::string service; // empty: none
    // Compared only when a service is named; rows without one carry 0.
    int methods;
};

// Short names for the imports that recur in the table.
const std::string kAccess = "common/accessInfo.proto";
const std::string kReply = "common/replyInfo.proto";
const std::string kHttp = "google/api/annotations.proto";
const std::string kTimestamp = "google/protobuf/timestamp.proto";
const std::string kWrappers = "google/protobuf/wrappers.proto";
const std::string kConstraints = "constraints/constraints.proto";

const std::vector<FileRow>& fileTable()
{
    // Built on the first call, when a test is already running, so the string constants above are
    // initialised before they are copied in. Reading the first row: event.proto has three imports,
    // no arena option, 4 messages, 2 enums, and a service named event with 2 methods.
    static const std::vector<FileRow> rows = {
        { "liveService/event.proto", "liveService", { kAccess, kReply, kHttp }, false, 4, 2, "event", 2 },
        { "toolboxService/internal.proto", "toolboxService", { kAccess, kReply }, false, 4, 3, "internal",
            1 },
        { "clientService/clientService.proto", "clientService",
            { kAccess, kReply, "common/permissions.proto", "common/room.proto", "common/chat.proto",
                "common/userSource.proto", "common/userState.proto", "common/media_stream_content.proto",
                "roomStateService/roomStateService.proto", kTimestamp },
            false, 34, 5, "clientService", 10 },
        { "authService/authenticationService.proto", "authentication",
            { kReply, kAccess, "common/accessToken.proto", "common/gokju.proto",
                "authService/accountStatus.proto", kHttp },
            false, 40, 0, "AuthenticationService", 12 },
        { "authServiceV2/authService.proto", "authService.v2",
            { "common/permissions.proto", kConstraints, kHttp, kTimestamp }, false, 48, 1, "AuthService",
            22 },
        { "common/company.proto", "common", { kWrappers, kConstraints }, false, 3, 0, "", 0 },
        { "companyService/companyService.proto", "companyService",
            { kAccess, kReply, "common/company.proto", "common/gokju.proto", kConstraints, kHttp }, false, 20,
            0, "CompanyService", 9 },
        { "companyService/settingsService.proto", "companyService", { kAccess, kReply, kHttp, kWrappers },
            false, 30, 1, "SettingsService", 12 },
        { "common/room.proto", "common",
            { "common/permissions.proto", "common/feature_state.proto", kConstraints, kTimestamp }, false, 7,
            3, "", 0 },
        { "roomService/roomService.proto", "roomService",
            { kAccess, kReply, "common/room.proto", "common/permissions.proto", "common/userState.proto",
                kHttp },
            false, 28, 1, "roomService", 9 },
        { "errorService/errorService.proto", "errorService", { kAccess, kReply, kHttp }, false, 3, 0,
            "ErrorService", 1 },
        { "common/replyInfo.proto", "common", {}, true, 2, 1, "", 0 },
        { "common/chat.proto", "common", { kAccess, kReply }, false, 6, 1, "", 0 },
        { "roomStateService/roomStateService.proto", "roomStateService",
            { kAccess, kReply, "common/permissions.proto", "common/userState.proto",
                "common/userSource.proto", kHttp },
            false, 20, 0, "roomStateService", 5 },
        { "common/accessInfo.proto", "common", {}, true, 1, 0, "", 0 },
        { "vandrel/vandrelPing.proto", "vandrel", { "vandrel/vandrelEnums.proto" }, true, 1, 0, "", 0 },
        { "vandrel/vandrelVideoFrame.proto", "vandrel", { "vandrel/vandrelEnums.proto" }, true, 1, 0, "", 0 },
        { "vandrel/vandrelMain.proto", "vandrel",
            { kAccess, kReply, "vandrel/vandrelEnums.proto", "vandrel/vandrelPing.proto",
                "vandrel/vandrelVideoFrame.proto" },
            true, 10, 0, "", 0 },
        { "mediaService/wireProtocol.proto", "mediaService",
            { kAccess, kReply, "common/media_stream_content.proto" }, true, 20, 3, "", 0 },
        { "meetingService/meeting.proto", "meetingService",
            { kAccess, kReply, "roomStateService/roomStateService.proto", kConstraints, kHttp, kTimestamp,
                kWrappers, "google/protobuf/duration.proto" },
            false, 23, 2, "meeting", 9 },
        { "common/user.proto", "common", { kConstraints }, false, 4, 0, "", 0 },
        { "userService/userService.proto", "user",
            { kAccess, "common/user.proto", kReply, "authService/authenticationService.proto", kHttp }, false,
            10, 0, "UserService", 6 },
        { "transcriptionService/transcriptionService.proto", "transcriptionService",
            { kAccess, kReply, kHttp }, false, 17, 1, "TranscriptionService", 5 },
        { "common/permissions.proto", "common", {}, false, 1, 3, "", 0 },
        { "common/userSource.proto", "common", {}, false, 0, 1, "", 0 },
        { "common/userState.proto", "common", {}, false, 0, 1, "", 0 },
        { "common/media_stream_content.proto", "common", {}, false, 0, 1, "", 0 },
        { "common/accessToken.proto", "common", {}, false, 2, 1, "", 0 },
        { "common/gokju.proto", "common", {}, false, 1, 0, "", 0 },
        { "authService/accountStatus.proto", "authentication", {}, false, 0, 1, "", 0 },
        { "constraints/constraints.proto", "constraints", { "google/protobuf/descriptor.proto" }, false, 1, 0,
            "", 0 },
        { "common/feature_state.proto", "common", {}, false, 0, 1, "", 0 },
        { "vandrel/vandrelEnums.proto", "vandrel", {}, true, 0, 4, "", 0 },
    };
    return rows;
}

// Files that are not found are skipped rather than returned as null, so callers can dereference
// freely, but a missing file then shows only as a lower count. Tests that depend on completeness
// check the size or the totals.
std::vector<const FileDescriptor*> loadedFiles()
{
    std::vector<const FileDescriptor*> files;
    for (const auto& name : schemaFiles()) {
        if (const auto* file = findFile(name))
            files.push_back(file);
    }
    return files;
}

// Flattens the methods of all services into one list, in file, service and declaration order. The
// descriptors belong to their pool and must not be deleted.
std::vector<const MethodDescriptor*> allMethods()
{
    std::vector<const MethodDescriptor*> methods;
    for (const auto* file : loadedFiles()) {
        for (int s = 0; s < file->service_count(); ++s) {
            for (int m = 0; m < file->service(s)->method_count(); ++m)
                methods.push_back(file->service(s)->method(m));
        }
    }
    return methods;
}

// Turns "common/room.proto" into "common". A name without a slash comes back whole, because substr
// accepts npos as a length.
std::string folderOf(const std::string& fileName)
{
    return fileName.substr(0, fileName.find('/'));
}

} // namespace

// The size check complements the set comparison: a row entered twice would vanish in the set but
// still raise the row count.
TEST(SchemaCensus, TableMatchesTheFileList)
{
    ASSERT_EQ(fileTable().size(), 33u);
    std::set<std::string> names;
    for (const auto& row : fileTable())
        names.insert(row.name);
    EXPECT_EQ(names, std::set<std::string>(schemaFiles().begin(), schemaFiles().end()));
}

// Holds each descriptor against its row. The two ASSERT checks guard later dereferences and end
// the whole test, so rows after a missing file are not examined in that run.
TEST(SchemaCensus, EveryFileIsRegisteredWithItsHeader)
{
    for (const auto& row : fileTable()) {
        SCOPED_TRACE(row.name);
        const FileDescriptor* file = findFile(row.name);
        ASSERT_NE(file, nullptr) << "not registered";
        EXPECT_EQ(file->syntax(), FileDescriptor::SYNTAX_PROTO3);
        EXPECT_EQ(file->package(), row.package);

        std::vector<std::string> imports;
        for (int i = 0; i < file->dependency_count(); ++i)
            imports.push_back(file->dependency(i)->name());
        EXPECT_EQ(imports, row.imports);
        // Public and weak imports also appear among the ordinary dependencies, so the list
        // comparison alone would not reveal them.
        EXPECT_EQ(file->public_dependency_count(), 0);
        EXPECT_EQ(file->weak_dependency_count(), 0);

        const auto& options = file->options();
        // The Go package ends in the file's folder, so moving a file to another folder requires
        // changing this option too.
        EXPECT_EQ(options.go_package(), "korvanta/" + folderOf(row.name));
        // Presence is compared separately from the value, because an unset option reads as its
        // default and would look the same as one written out.
        EXPECT_EQ(options.has_cc_enable_arenas(), row.arenas);
        if (row.arenas) {
            EXPECT_TRUE(options.cc_enable_arenas());
        }
        // Works on a copy: once the two known options are cleared, an encoded size of zero proves
        // nothing else was set. Any newly added file option fails here until the test covers it.
        google::protobuf::FileOptions rest = options;
        rest.clear_go_package();
        rest.clear_cc_enable_arenas();
        EXPECT_EQ(rest.ByteSizeLong(), 0u) << "unexpected file option: " << rest.ShortDebugString();

        int messages = 0;
        schematest::forEachMessage(file, [&](const Descriptor*) { ++messages; });
        EXPECT_EQ(messages, row.messages);
        // Counts file-level enums only; the totals test separately checks that no message contains
        // a nested one.
        EXPECT_EQ(file->enum_type_count(), row.enums);
        if (row.service.empty()) {
            EXPECT_EQ(file->service_count(), 0);
        } else {
            ASSERT_EQ(file->service_count(), 1);
            EXPECT_EQ(file->service(0)->name(), row.service);
            EXPECT_EQ(file->service(0)->method_count(), row.methods);
        }
    }
}

// Follows imports from every schema file and compares the set reached with the schema plus a fixed
// list of published files. Equality works both ways: an unexpected import fails, and so does a
// listed file nothing leads to.
TEST(SchemaCensus, ImportsCloseOverTheSchemaAndThePublishedFiles)
{
    std::set<std::string> expected(schemaFiles().begin(), schemaFiles().end());
    // The http.proto file is in no table row; it is reached through annotations.proto, which
    // imports it.
    for (const char* name : { "google/api/annotations.proto", "google/api/http.proto",
             "google/protobuf/timestamp.proto", "google/protobuf/wrappers.proto",
             "google/protobuf/duration.proto", "google/protobuf/descriptor.proto" })
        expected.insert(name);

    std::set<std::string> reached;
    std::vector<const FileDescriptor*> pending = loadedFiles();
    ASSERT_EQ(pending.size(), 33u);
    // Depth-first walk with an explicit stack. Shared imports are pushed once per importer, but
    // only the first visit expands them, so the loop ends after each file has been handled once.
    while (!pending.empty()) {
        const FileDescriptor* file = pending.back();
        pending.pop_back();
        if (!reached.insert(file->name()).second)
            continue;
        for (int i = 0; i < file->dependency_count(); ++i)
            pending.push_back(file->dependency(i));
    }
    EXPECT_EQ(reached, expected);
}

// The sums of the table columns, counted independently from the descriptors. Adding a message or
// method means updating both its row and the number here.
TEST(SchemaCensus, Totals)
{
    int messages = 0;
    int mapEntries = 0;
    int enums = 0;
    int services = 0;
    int arenaFiles = 0;
    for (const auto* file : loadedFiles()) {
        schematest::forEachMessage(file, [&](const Descriptor* m) {
            ++messages;
            // Each map field makes protoc generate a nested entry message. They are part of the
            // message total, so 341 messages with 34 entries leaves 307 written out in the schema.
            if (m->options().map_entry())
                ++mapEntries;
            // Every enumeration lives at file level.
            EXPECT_EQ(m->enum_type_count(), 0) << m->full_name();
        });
        enums += file->enum_type_count();
        services += file->service_count();
        if (file->options().has_cc_enable_arenas())
            ++arenaFiles;
    }
    EXPECT_EQ(messages, 341);
    EXPECT_EQ(mapEntries, 34);
    EXPECT_EQ(enums, 37);
    EXPECT_EQ(services, 13);
    // Equals the method column added up: 2+1+10+12+22+9+12+9+1+5+9+6+5 = 103.
    EXPECT_EQ(allMethods().size(), 103u);
    EXPECT_EQ(arenaFiles, 7);
}

// Every method has an HTTP binding except those of two services, and each binding must be a POST
// to a one-segment path carrying the full request as its body.
TEST(SchemaCensus, HttpBindingsArePostsOfTheWholeRequest)
{
    int bound = 0;
    int lowerCamel = 0;
    std::map<std::string, std::set<std::string>> pathsByService;
    for (const auto* method : allMethods()) {
        SCOPED_TRACE(method->full_name());
        // Counted before the binding check, so methods without HTTP are included. The cast is
        // needed because islower is undefined for negative char values.
        if (std::islower(static_cast<unsigned char>(method->name()[0])))
            ++lowerCamel;
        const auto& options = method->options();
        const std::string service = method->service()->full_name();
        // A method may lack a binding only in these two services. The checks after this block
        // assert the reverse, that neither service has a bound method, so the split is exact.
        if (!options.HasExtension(google::api::http)) {
            EXPECT_TRUE(service == "clientService.clientService" || service == "toolboxService.internal");
            continue;
        }
        EXPECT_NE(service, "clientService.clientService");
        EXPECT_NE(service, "toolboxService.internal");
        ++bound;
        const google::api::HttpRule& rule = options.GetExtension(google::api::http);
        EXPECT_EQ(rule.pattern_case(), google::api::HttpRule::kPost);
        // The star maps the whole request message to the HTTP body, leaving no field to be taken
        // from the path or the query.
        EXPECT_EQ(rule.body(), "*");
        EXPECT_TRUE(rule.selector().empty());
        EXPECT_TRUE(rule.response_body().empty());
        EXPECT_EQ(rule.additional_bindings_size(), 0);
        const std::string& path = rule.post();
        // Guards the two index accesses below; a path needs at least the slash and one letter.
        ASSERT_GE(path.size(), 2u);
        EXPECT_EQ(path[0], '/');
        EXPECT_TRUE(std::islower(static_cast<unsigned char>(path[1])));
        // The search starts after the leading slash, so "/name" passes and "/a/b" does not.
        EXPECT_EQ(path.find('/', 1), std::string::npos);
        // Uniqueness is checked within a service; two services may use the same path.
        EXPECT_TRUE(pathsByService[service].insert(path).second) << "duplicate path " << path;
    }
    // 103 methods minus the 10 of clientService and the 1 of internal.
    EXPECT_EQ(bound, 92);
    EXPECT_EQ(lowerCamel, 39);
}

// Counts the fields that carry validation rules or the optional keyword, then checks the identity
// of the two custom options.
TEST(SchemaCensus, ValidationAndPresence)
{
    const auto fields = schematest::allFields(schemaFiles());
    int validated = 0;
    int optional = 0;
    std::set<std::string> validatedFiles;
    for (const FieldDescriptor* field : fields) {
        if (field->options().HasExtension(constraints::validation)) {
            ++validated;
            validatedFiles.insert(field->file()->name());
        }
        // True only where the keyword is written; message fields also track presence but are not
        // counted.
        if (field->has_optional_keyword())
            ++optional;
    }
    EXPECT_EQ(validated, 16);
    // The same number as the table rows that import the constraints file, so none of those imports
    // is idle.
    EXPECT_EQ(validatedFiles.size(), 6u);
    EXPECT_EQ(optional, 6);

    // Both extensions used as options are registered with their numbers.
    const auto* pool = google::protobuf::DescriptorPool::generated_pool();
    const FieldDescriptor* http = pool->FindExtensionByName("google.api.http");
    ASSERT_NE(http, nullptr);
    // Options are encoded under their extension number, so a changed number would leave already
    // compiled descriptors with options that readers no longer recognise.
    EXPECT_EQ(http->number(), 72295728);
    EXPECT_EQ(http->containing_type()->full_name(), "google.protobuf.MethodOptions");
    const FieldDescriptor* validation = pool->FindExtensionByName("constraints.validation");
    ASSERT_NE(validation, nullptr);
    EXPECT_EQ(validation->number(), 50000);
    EXPECT_EQ(validation->containing_type()->full_name(), "google.protobuf.FieldOptions");
    EXPECT_EQ(validation->message_type()->full_name(), "constraints.Validation");
}

// Counts messages by name suffix and how many of them follow the envelope convention, with
// accessInfo or replyInfo as field 1. Not all do: 108 requests minus 75 leaves 33 without
// accessInfo, and 99 replies minus 70 leaves 29 without replyInfo.
TEST(SchemaCensus, RequestAndReplyEnvelopes)
{
    int requests = 0;
    int withAccess = 0;
    int replies = 0;
    int withReply = 0;
    auto endsWith = [](const std::string& s, const std::string& suffix) {
        // The length test comes first because the subtraction is unsigned and would wrap for a
        // name shorter than the suffix.
        return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    // Looks the field up by number, not by position, so reordering declarations does not matter. A
    // message without field 1, or with a scalar there, simply yields false.
    auto firstFieldIs = [](const Descriptor* m, const char* name, const char* type) {
        const FieldDescriptor* f = m->FindFieldByNumber(1);
        return f && f->name() == name && f->message_type() && f->message_type()->full_name() == type;
    };
    for (const auto* file : loadedFiles()) {
        schematest::forEachMessage(file, [&](const Descriptor* m) {
            if (endsWith(m->name(), "Request")) {
                ++requests;
                // The bool adds 1 on a match and 0 otherwise.
                withAccess += firstFieldIs(m, "accessInfo", "common.AccessInfo");
            } else if (endsWith(m->name(), "Reply")) {
                ++replies;
                withReply += firstFieldIs(m, "replyInfo", "common.ReplyInfo");
            }
        });
    }
    EXPECT_EQ(requests, 108);
    EXPECT_EQ(withAccess, 75);
    EXPECT_EQ(replies, 99);
    EXPECT_EQ(withReply, 70);
}

// Each reserved entry must cover one number, so "reserved 5, 7" passes as two entries while
// "reserved 5 to 7" fails.
TEST(SchemaCensus, ReservedNumbersAreSingleNumbers)
{
    for (const auto* file : loadedFiles()) {
        schematest::forEachMessage(file, [&](const Descriptor* m) {
            for (int i = 0; i < m->reserved_range_count(); ++i) {
                const auto* range = m->reserved_range(i);
                // The end of a message range is exclusive: reserving 5 is stored as start 5, end
                // 6.
                EXPECT_EQ(range->end, range->start + 1) << m->full_name() << " reserves a range";
            }
        });
        // File-level enums are enough here, since the totals test rules out nested ones.
        for (int e = 0; e < file->enum_type_count(); ++e) {
            const auto* en = file->enum_type(e);
            for (int i = 0; i < en->reserved_range_count(); ++i) {
                const auto* range = en->reserved_range(i);
                // Enum ranges are inclusive.
                EXPECT_EQ(range->end, range->start) << en->full_name() << " reserves a range";
            }
        }
    }
}

// Pins the full set of hand-written oneofs and requires that no field overrides its JSON name.
TEST(SchemaCensus, OneofsAndJsonNames)
{
    // Named oneofs of the service files and the media envelopes; proto3 optional fields make
    // synthetic oneofs of their own, which do not count here.
    const std::set<std::string> expected = {
        "authService.v2.AuthenticateUsernamePasswordReply.result",
        "authService.v2.FinishMultiFactorAuthenticationRequest.code",
        "roomStateService.UpdateOptionRequest.Option",
        "mediaService.ControlMsgFromServer.of",
        "mediaService.ControlMsgFromClient.of",
        "vandrel.VandrelMsgFromServer.of",
        "vandrel.VandrelMsgFromClient.of",
    };
    std::set<std::string> found;
    for (const auto* file : loadedFiles()) {
        schematest::forEachMessage(file, [&](const Descriptor* m) {
            // Real oneofs are stored ahead of the synthetic ones, so indexes below the real count
            // reach exactly the declared ones.
            for (int i = 0; i < m->real_oneof_decl_count(); ++i)
                found.insert(m->oneof_decl(i)->full_name());
            // Only an explicit json_name counts; the camel-case name derived automatically does
            // not.
            for (int i = 0; i < m->field_count(); ++i)
                EXPECT_FALSE(m->field(i)->has_json_name()) << m->field(i)->full_name();
        });
    }
    EXPECT_EQ(found, expected);
}
