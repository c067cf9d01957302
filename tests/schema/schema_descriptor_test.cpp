// Descriptor-level checks of the account, company, user, error-report, common and media schema
// files: method tables, the status-code enumeration, validation rules, reserved and deprecated
// items and the declaration orders that differ from the wire order.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <google/api/annotations.pb.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include "authService/authenticationService.grpc.pb.h"
#include "authServiceV2/authService.grpc.pb.h"
#include "common/permissions.pb.h"
#include "common/replyInfo.pb.h"
#include "companyService/companyService.grpc.pb.h"
#include "companyService/settingsService.grpc.pb.h"
#include "constraints/constraints.pb.h"
#include "errorService/errorService.grpc.pb.h"
#include "schema_test_util.h"
#include "userService/userService.grpc.pb.h"

using google::protobuf::DescriptorPool;
using google::protobuf::FieldDescriptor;
using google::protobuf::MethodDescriptor;
using google::protobuf::ServiceDescriptor;

namespace {

// Looks in the pool that generated code registers itself with, so only schema files linked into
// this test binary can be found. A lookup for anything else returns null, which looks the same as
// a missing declaration. The descriptors belong to the pool and are never freed by the tests.
const DescriptorPool* pool()
{
    return DescriptorPool::generated_pool();
}

// The files this test owns the detail of (the rooms and meetings files have their own tests).
const std::vector<std::string>& accountAndMediaFiles()
{
    // Built once, on the first call, and handed out by reference afterwards. The deprecation test
    // walks this list, so a file added here has its deprecated items compared with that test's
    // expected set too. Each entry must be the exact path the file is registered under, because
    // that test asserts that it finds every one.
    static const std::vector<std::string> files = {
        "authService/authenticationService.proto",
        "authService/accountStatus.proto",
        "authServiceV2/authService.proto",
        "common/company.proto",
        "companyService/companyService.proto",
        "companyService/settingsService.proto",
        "common/replyInfo.proto",
        "common/accessInfo.proto",
        "common/chat.proto",
        "common/room.proto",
        "common/permissions.proto",
        "common/userSource.proto",
        "common/userState.proto",
        "common/media_stream_content.proto",
        "common/accessToken.proto",
        "common/gokju.proto",
        "common/feature_state.proto",
        "common/user.proto",
        "constraints/constraints.proto",
        "userService/userService.proto",
        "errorService/errorService.proto",
        "mediaService/wireProtocol.proto",
        "vandrel/vandrelEnums.proto",
        "vandrel/vandrelPing.proto",
        "vandrel/vandrelVideoFrame.proto",
        "vandrel/vandrelMain.proto",
    };
    return files;
}

// One expected method. The request and reply are full message names with their package, since a
// method may use a message of another package: isAuthenticated takes common.AccessInfo and returns
// common.ReplyInfo.
struct MethodRow {
    std::string name;
    std::string request;
    std::string reply;
    // The path from the HTTP annotation, not the gRPC path. It does not name the service, so
    // companyList and userList both expect "/list".
    std::string httpPath;
    // Compared for equality, so a flag that appears unexpectedly in the schema fails just as a
    // missing one does.
    bool deprecated;
};

// The methods must stand in the order the schema declares them, because the test pairs row i with
// method i of the service. Moving a method in the schema means moving its row here.
struct ServiceRow {
    std::string fullName;
    std::vector<MethodRow> methods;
};

// Builds a fresh table on each call and returns it by value. The short prefixes below only save
// repeating package names; each ends in a dot so that a message name can be appended directly.
std::vector<ServiceRow> serviceTable()
{
    const std::string a = "authentication.";
    const std::string v2 = "authService.v2.";
    const std::string c = "companyService.";
    const std::string u = "user.";
    // Derives both message names from the method name: "EnrollTOTP" gives
    // authService.v2.EnrollTOTPRequest and authService.v2.EnrollTOTPReply. The path is passed in
    // rather than derived, because lowering the first letter is not enough for every row:
    // MFAEnrollmentStatus is served at "/mfaEnrollmentStatus".
    auto v2row = [&](const std::string& name, const std::string& path) {
        return MethodRow { name, v2 + name + "Request", v2 + name + "Reply", path, false };
    };
    // For services whose methods start in lower case while their messages start in upper case.
    // "getVanityDomain" gives companyService.GetVanityDomainRequest,
    // companyService.GetVanityDomainReply and the path "/getVanityDomain". The helper marks every
    // row as not deprecated, so a settings method that becomes deprecated needs a row written out
    // in full.
    auto settingsRow = [&](const std::string& name) {
        std::string upper = name;
        // toupper is defined only for EOF and values that fit an unsigned char, so the character
        // is converted first; it returns an int, hence the cast back.
        upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
        return MethodRow { name, c + upper + "Request", c + upper + "Reply", "/" + name, false };
    };
    // Rows that don't follow the Request/Reply naming pattern are written out: signAccessToken and
    // accessTokenInformation both answer with AuthenticationReply, and three of the user methods
    // answer with the shared common.ReplyInfo.
    return {
        { "authentication.AuthenticationService",
            {
                { "authenticate", a + "AuthenticationRequest", a + "AuthenticationReply", "/authenticate",
                    false },
                { "signAccessToken", a + "SignAccessTokenRequest", a + "AuthenticationReply",
                    "/signAccessToken", true },
                { "isAuthenticated", "common.AccessInfo", "common.ReplyInfo", "/isAuthenticated", true },
                { "requestPasswordReset", a + "PasswordResetRequest", a + "PasswordResetReply",
                    "/requestPasswordReset", false },
                { "listAuthentications", a + "ListAuthenticationsRequest", a + "ListAuthenticationsReply",
                    "/listAuthentications", false },
                { "authenticationCreate", a + "AuthenticationCreateRequest", a + "AuthenticationCreateReply",
                    "/authenticationCreate", false },
                { "authenticationUpdate", a + "AuthenticationUpdateRequest", a + "AuthenticationUpdateReply",
                    "/authenticationUpdate", false },
                { "authenticationInformation", a + "AuthenticationInformationRequest",
                    a + "AuthenticationInformationReply", "/authenticationInformation", false },
                { "accessTokenInformation", a + "AccessTokenInformationRequest", a + "AuthenticationReply",
                    "/accessTokenInformation", false },
                { "listIdentityProviders", a + "ListIdentityProvidersRequest",
                    a + "ListIdentityProvidersReply", "/listIdentityProviders", false },
                { "createMagicToken", a + "CreateMagicTokenRequest", a + "CreateMagicTokenReply",
                    "/createMagicToken", false },
                { "sendCompanyDeletionEmail", a + "SendCompanyDeletionEmailRequest",
                    a + "SendCompanyDeletionEmailReply", "/sendCompanyDeletionEmail", false },
            } },
        { "authService.v2.AuthService",
            {
                v2row("AuthenticateUsernamePassword", "/authenticateUsernamePassword"),
                v2row("FinishMultiFactorAuthentication", "/finishMultiFactorAuthentication"),
                v2row("MFAEnrollmentStatus", "/mfaEnrollmentStatus"),
                v2row("EnrollTOTP", "/enrollTOTP"),
                v2row("VerifyTOTPEnrollment", "/verifyTOTPEnrollment"),
                v2row("UnenrollMFA", "/unenrollMFA"),
                v2row("RegenerateRecoveryCodes", "/regenerateRecoveryCodes"),
                v2row("ResendInvitationEmail", "/resendInvitationEmail"),
                v2row("ListUnverifiedAccounts", "/listUnverifiedAccounts"),
                v2row("ListUnverifiedAccountsAsAdmin", "/listUnverifiedAccountsAsAdmin"),
                v2row("GetFinishSignupLinkAsAdmin", "/getFinishSignupLinkAsAdmin"),
                v2row("FinishPasswordReset", "/finishPasswordReset"),
                v2row("FinishSignup", "/finishSignup"),
                v2row("SwitchCompanyAsAdmin", "/switchCompanyAsAdmin"),
                v2row("AuthenticateRefreshTokenAsAdmin", "/authenticateRefreshTokenAsAdmin"),
                v2row("AssignCompanyAdminPermission", "/assignCompanyAdminPermission"),
                v2row("UnassignCompanyAdminPermission", "/unassignCompanyAdminPermission"),
                v2row("AssignGrantCompanyAdminPermission", "/assignGrantCompanyAdminPermission"),
                v2row("UnassignGrantCompanyAdminPermission", "/unassignGrantCompanyAdminPermission"),
                v2row("UpdatePermissions", "/updatePermissions"),
                v2row("DeleteAuthorizationCode", "/deleteAuthorizationCode"),
                v2row("ForceUnenrollMFA", "/forceUnenrollMFA"),
            } },
        { "companyService.CompanyService",
            {
                { "companyList", c + "CompanyListRequest", c + "CompanyListReply", "/list", false },
                { "companyUpdate", c + "CompanyUpdateRequest", c + "CompanyUpdateReply", "/update", false },
                { "companyDestroy", c + "CompanyDestroyRequest", c + "CompanyDestroyReply", "/destroy",
                    true },
                { "billingInformationUpdate", c + "BillingInformationUpdateRequest",
                    c + "BillingInformationUpdateReply", "/billingInformationUpdate", false },
                { "companySearch", c + "CompanySearchRequest", c + "CompanySearchReply", "/search", false },
                { "companyGet", c + "CompanyGetRequest", c + "CompanyGetReply", "/get", true },
                { "updateDisplayName", c + "UpdateDisplayNameRequest", c + "UpdateDisplayNameReply",
                    "/updateDisplayName", false },
                { "updateBranding", c + "UpdateBrandingRequest", c + "UpdateBrandingReply", "/updateBranding",
                    false },
                { "updateBrandingVisibility", c + "UpdateBrandingVisibilityRequest",
                    c + "UpdateBrandingVisibilityReply", "/updateBrandingVisibility", false },
            } },
        { "companyService.SettingsService",
            {
                settingsRow("listEmailTemplateCustomizations"),
                settingsRow("setEmailTemplateCustomization"),
                settingsRow("setIdentityProviderInfo"),
                settingsRow("getIdentityProviderInfo"),
                settingsRow("deleteIdentityProviderInfo"),
                settingsRow("listIdentityProviderInfo"),
                settingsRow("getPrivacyPolicy"),
                settingsRow("setPrivacyPolicy"),
                settingsRow("getVanityDomain"),
                settingsRow("setSAMLServiceProviderConfiguration"),
                settingsRow("getSAMLServiceProviderConfiguration"),
                settingsRow("deleteSAMLServiceProviderConfiguration"),
            } },
        { "user.UserService",
            {
                { "userList", u + "UserListRequest", u + "UserListReply", "/list", false },
                { "userUpdate", u + "UserUpdateRequest", "common.ReplyInfo", "/update", false },
                { "userDestroy", u + "UserDestroyRequest", "common.ReplyInfo", "/destroy", false },
                { "userProfileUpdate", u + "UserProfileUpdateRequest", "common.ReplyInfo", "/updateProfile",
                    false },
                { "userGetLocale", u + "UserGetLocaleRequest", u + "UserGetLocaleReply", "/getLocale",
                    false },
                { "userInvite", u + "UserInviteRequest", u + "UserInviteReply", "/invite", true },
            } },
        { "errorService.ErrorService",
            {
                { "Report", "errorService.ReportRequest", "errorService.ReportReply", "/report", false },
            } },
    };
}

} // namespace

// Compares each service with its table row in both directions: the method count catches additions
// and removals, and the comparison by index catches renames and reordering. Services without a row
// are not looked at, so a new service needs one here.
TEST(SchemaDescriptors, MethodTables)
{
    // The temporary vector returned by serviceTable lives until the loop ends, so the references
    // to its rows stay valid throughout.
    for (const auto& row : serviceTable()) {
        // Adds the service name to every failure message in this pass; the inner trace does the
        // same for the method. Without them a failed comparison of two flags would not say where
        // it came from.
        SCOPED_TRACE(row.fullName);
        const ServiceDescriptor* service = pool()->FindServiceByName(row.fullName);
        // A fatal assertion, since the pointer is dereferenced next. It leaves the whole test, so
        // later services go unchecked until this one is found.
        ASSERT_NE(service, nullptr);
        EXPECT_FALSE(service->options().deprecated());
        // Must come before the loop and must be fatal: the loop is bounded by the schema's method
        // count but also indexes the expected rows, so a longer schema would read past the end of
        // the vector.
        ASSERT_EQ(service->method_count(), static_cast<int>(row.methods.size()));
        for (int i = 0; i < service->method_count(); ++i) {
            const MethodDescriptor* method = service->method(i);
            const MethodRow& expected = row.methods[i];
            SCOPED_TRACE(expected.name);
            // Spells out the path gRPC uses on the wire, "/package.Service/Method", for instance
            // "/user.UserService/userList". Clients send this string, so renaming a package,
            // service or method breaks callers even when all message types stay the same.
            EXPECT_EQ(
                "/" + service->full_name() + "/" + method->name(), "/" + row.fullName + "/" + expected.name);
            // Every method in the table is unary: one request, one reply. Turning one into a
            // stream would change its generated stub signature.
            EXPECT_FALSE(method->client_streaming());
            EXPECT_FALSE(method->server_streaming());
            EXPECT_EQ(method->input_type()->full_name(), expected.request);
            EXPECT_EQ(method->output_type()->full_name(), expected.reply);
            EXPECT_EQ(method->options().deprecated(), expected.deprecated);
            // GetExtension returns a default rule when the annotation is absent, which would show
            // up only as an empty path below. Asserting presence first gives the clearer failure.
            ASSERT_TRUE(method->options().HasExtension(google::api::http));
            const auto& rule = method->options().GetExtension(google::api::http);
            // The HTTP verb is a oneof in the rule, and post() returns an empty string when
            // another verb is set. As every expected path is non-empty, this checks the verb as
            // well as the path.
            EXPECT_EQ(rule.post(), expected.httpPath);
            // The value "*" maps the whole HTTP body onto the request message, so no request field
            // is taken from the query string.
            EXPECT_EQ(rule.body(), "*");
        }
    }
}

// Pins the case of names that a reader could easily mix up: company methods begin in lower case,
// v2 methods in upper case. Each service is found first, so a null method result means the name is
// absent, not that the lookup started from nothing.
TEST(SchemaDescriptors, MethodPathsDifferOnlyByCaseFromOtherMethods)
{
    // The path is case-sensitive: the same letters in another case name no method.
    const auto* company = pool()->FindServiceByName("companyService.CompanyService");
    // Both spellings are tried so that the null result for "CompanyList" is meaningful: the lookup
    // works for "companyList" and fails for the same letters in another case.
    ASSERT_NE(company, nullptr);
    EXPECT_NE(company->FindMethodByName("companyList"), nullptr);
    EXPECT_EQ(company->FindMethodByName("CompanyList"), nullptr);
    const auto* v2 = pool()->FindServiceByName("authService.v2.AuthService");
    ASSERT_NE(v2, nullptr);
    EXPECT_EQ(v2->FindMethodByName("finishMultiFactorAuthentication"), nullptr);
    EXPECT_EQ(pool()->FindServiceByName("authentication.authenticationService"), nullptr);

    // The generated stubs are there under the package namespaces.
    EXPECT_NE(&authentication::AuthenticationService::NewStub, nullptr);
    // The useful part of these lines happens when compiling and linking: naming the function
    // requires the service's generated header, its C++ namespace and its object code. The nested
    // namespace comes from the dotted package, authService.v2 becoming authService::v2.
    EXPECT_NE(&authService::v2::AuthService::NewStub, nullptr);
    EXPECT_NE(&companyService::CompanyService::NewStub, nullptr);
    EXPECT_NE(&companyService::SettingsService::NewStub, nullptr);
    EXPECT_NE(&user::UserService::NewStub, nullptr);
    EXPECT_NE(&errorService::ErrorService::NewStub, nullptr);
}

// Pins each status code by name, number and position. Numbers are what travels on the wire, so
// changing one alters the meaning of replies between builds; the position matters to code that
// walks the descriptor.
TEST(SchemaDescriptors, ReplyStatusCodeKeepsDeclarationOrder)
{
    // The order is that of the schema file, not of the numbers: PING is 1 but stands at position
    // 3, after WELCOME with 4. A new code goes in at the position where it is declared, not at its
    // numeric place. From 2003 to 2016 each number is 2000 plus the gRPC code of the same name, so
    // UNAUTHENTICATED, 16 in gRPC, is 2016.
    const std::vector<std::pair<std::string, int>> expected = {
        { "OK", 0 },
        { "ACCEPTED", 3 },
        { "WELCOME", 4 },
        { "PING", 1 },
        { "PONG", 2 },
        { "PARTIAL_ERROR", 5 },
        { "INTERNAL_ERROR", 1000 },
        { "AUTHENTICATION_ERROR", 1002 },
        { "ACCOUNT_STATUS_ERROR", 1003 },
        { "PROTOCOL_ERROR", 1004 },
        { "NOT_IMPLEMENTED", 501 },
        { "ACTION_INVALID", 1005 },
        { "INSUFFICIENT_PERMISSIONS", 1006 },
        { "RANGE_ERROR", 1007 },
        { "HOSTNAME_INVALID", 1008 },
        { "REQUEST_ID_INVALID", 1009 },
        { "ACCESS_INFO_MISSING", 1040 },
        { "REQUEST_EMPTY", 1041 },
        { "VERSION_OUTDATED", 1042 },
        { "MAX_SIZE_EXCEEDED", 1043 },
        { "RESPONSE_EMPTY", 1044 },
        { "NOT_FOUND", 1045 },
        { "REMOTE_ERROR", 1046 },
        { "TIMEOUT", 1047 },
        { "CANCELED", 1048 },
        { "TOKEN_OUTDATED", 1049 },
        { "CLIENT_REJECTED", 1053 },
        { "DOWNGRADED", 503 },
        { "FEATURE_DISABLED", 1054 },
        { "ALREADY_EXISTS", 1055 },
        { "QUOTA_EXCEEDED", 1060 },
        { "GO_AWAY", 502 },
        { "USER_ID_INVALID", 1010 },
        { "USER_INVALID", 1011 },
        { "USER_OFFLINE", 1012 },
        { "OTHER_CLIENT_CONNECTED", 1013 },
        { "USER_UPDATE", 12 },
        { "USER_LEAVE", 13 },
        { "ROOM_ID_INVALID", 1020 },
        { "ROOM_INVALID", 1021 },
        { "ROOM_HOST_INVALID", 1022 },
        { "ROOM_NOT_RUNNING", 1023 },
        { "SUBROOM_INVALID", 500 },
        { "ROOM_NOT_FOUND", 1025 },
        { "ROOM_PREDECESSOR_NOT_FOUND", 1026 },
        { "ROOM_DELETED", 1027 },
        { "MEETING_ENDED", 1028 },
        { "OUT_OF_SLOTS_ROOM", 1030 },
        { "OUT_OF_SLOTS_USER", 1031 },
        { "OUT_OF_SLOTS_AUDIO", 1032 },
        { "OUT_OF_SLOTS_VIDEO", 1033 },
        { "STREAM_ID_INVALID", 1050 },
        { "STREAM_NOT_FOUND", 1051 },
        { "STREAM_HOST_INVALID", 1052 },
        { "VANDREL_STREAM_CLOSED", 104 },
        { "VANDREL_STREAM_CREATED", 105 },
        { "VANDREL_STREAM_TIMEOUT", 1100 },
        { "VANDREL_STREAM_ERROR", 1101 },
        { "VANDREL_CLIENT_TIMEOUT", 1102 },
        { "INVALID_ARGUMENT", 2003 },
        { "DEADLINE_EXCEEDED", 2004 },
        { "PERMISSION_DENIED", 2007 },
        { "RESOURCE_EXHAUSTED", 2008 },
        { "FAILED_PRECONDITION", 2009 },
        { "ABORTED", 2010 },
        { "OUT_OF_RANGE", 2011 },
        { "UNIMPLEMENTED", 2012 },
        { "INTERNAL", 2013 },
        { "UNAVAILABLE", 2014 },
        { "DATA_LOSS", 2015 },
        { "UNAUTHENTICATED", 2016 },
    };
    // Guards the table itself, so that an accidental edit here is told apart from a change in the
    // schema, which the next count catches. Both counts change together when a code is added.
    ASSERT_EQ(expected.size(), 71u);

    const auto* descriptor = common::ReplyStatusCode_descriptor();
    // Fatal because the loop below uses the schema's count to index the expected table.
    ASSERT_EQ(descriptor->value_count(), 71);
    for (int i = 0; i < descriptor->value_count(); ++i) {
        EXPECT_EQ(descriptor->value(i)->name(), expected[i].first) << "position " << i;
        EXPECT_EQ(descriptor->value(i)->number(), expected[i].second) << expected[i].first;
        EXPECT_TRUE(common::ReplyStatusCode_IsValid(expected[i].second)) << expected[i].first;
        // Goes back from number to name. When two names share a number, this lookup returns the
        // one declared first, so an alias added to the enumeration would fail here for the later
        // name.
        EXPECT_EQ(descriptor->FindValueByNumber(expected[i].second)->name(), expected[i].first);
    }
}

// Covers the gaps between declared codes, so that giving one of these numbers a meaning has to be
// a deliberate change to this test as well.
TEST(SchemaDescriptors, UndeclaredStatusCodesAreInvalidAndNameless)
{
    // Most of these sit right beside declared values: 1001 between 1000 and 1002, 1024 between
    // 1023 and 1025, 1029 between 1028 and 1030, 6 just after PARTIAL_ERROR, 999 just before
    // INTERNAL_ERROR. 2005 and 2006 are the holes in the 2003 to 2016 run; -1 covers negative
    // input.
    for (int number : { 1001, 1024, 1029, 2005, 2006, 6, 999, -1 }) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(common::ReplyStatusCode_IsValid(number));
        EXPECT_EQ(common::ReplyStatusCode_descriptor()->FindValueByNumber(number), nullptr);
        // The generated name function returns an empty string for a number it does not know
        // instead of failing, so code that logs a status by name prints nothing for such a code.
        EXPECT_EQ(common::ReplyStatusCode_Name(static_cast<common::ReplyStatusCode>(number)), "");
    }
}

// Collects every field that carries a validation rule and compares the result with the full
// expected list, so both a lost rule and an unlisted new one fail. This scan covers all schema
// files, not just the list at the top, which is why meetingService fields appear.
TEST(SchemaDescriptors, ValidationRules)
{
    // Keys are full field names and values are the rule text exactly as written. The text is
    // compared as a string, so the order of the parts counts: "utf8_printable,max=64" and
    // "max=64,utf8_printable" are different here.
    const std::map<std::string, std::string> expected = {
        { "authService.v2.ListUnverifiedAccountsAsAdminRequest.username", "notblank" },
        { "common.Company.displayName", "min=3,max=256,utf8_printable" },
        { "companyService.UpdateDisplayNameRequest.displayName", "min=3,max=256,utf8_printable" },
        { "companyService.UpdateBrandingRequest.logoURL", "optional,korvanta_url" },
        { "companyService.UpdateBrandingRequest.logoSquare48URL", "optional,korvanta_url" },
        { "companyService.UpdateBrandingRequest.logoSquare96URL", "optional,korvanta_url" },
        { "companyService.UpdateBrandingRequest.logoSquare256URL", "optional,korvanta_url" },
        { "common.Room.displayName", "max=256,utf8_printable" },
        { "common.SubRoom.displayName", "max=32,utf8_printable" },
        { "meetingService.Invitee.displayName", "optional,utf8_printable,max=64" },
        { "meetingService.InviteeUpdate.displayName", "utf8_printable,max=64" },
        { "meetingService.CreateRequest.title", "utf8_printable,max=200" },
        { "meetingService.UpdateRequest.title", "utf8_printable,max=200" },
        { "common.UserProfile.firstname", "max=118,utf8_printable" },
        { "common.UserProfile.lastname", "max=118,utf8_printable" },
        { "common.UserProfile.title", "max=20,utf8_printable" },
    };
    // A map silently drops a repeated key, so this count also catches a field listed twice: two
    // rows with one key would leave 15 entries.
    ASSERT_EQ(expected.size(), 16u);

    std::map<std::string, std::string> found;
    for (const FieldDescriptor* field : schematest::allFields(schematest::schemaFiles())) {
        // Reading an unset extension yields the default message, so the reference is valid on both
        // branches below. Presence is decided by HasExtension alone; a rule that is set but empty
        // is still recorded, with an empty text, and then fails the comparison.
        const constraints::Validation& validation = field->options().GetExtension(constraints::validation);
        if (field->options().HasExtension(constraints::validation))
            found[field->full_name()] = validation.rules();
        else
            EXPECT_EQ(validation.ByteSizeLong(), 0u) << field->full_name();
    }
    // Not fatal, so the type check below still runs and one run reports both kinds of problem.
    EXPECT_EQ(found, expected);
    for (const auto& entry : expected) {
        // Looks each field up again by name, from the expected list rather than from the scan, so
        // a misspelt key is reported by name here.
        const FieldDescriptor* field = pool()->FindFieldByName(entry.first);
        ASSERT_NE(field, nullptr) << entry.first;
        // Rules apply to text: a string, or a string wrapper where absence must show.
        const bool text = field->type() == FieldDescriptor::TYPE_STRING
            || (field->message_type() && field->message_type()->full_name() == "google.protobuf.StringValue");
        // message_type() is null for scalar fields, so it is tested before the name is read. A
        // rule placed on a number or on any other message type fails here.
        EXPECT_TRUE(text) << entry.first;
    }
}

// Reserved numbers and names stop the schema compiler from accepting a field that reuses them.
// Removing an entry would compile without complaint and let old data be read with a new meaning,
// so this test holds the entries in place.
TEST(SchemaDescriptors, ReservedNumbersAndNames)
{
    // An empty list is an expectation too: it says the type reserves nothing, and the test fails
    // if something is added.
    struct Row {
        std::string type;
        std::vector<int> numbers;
        std::vector<std::string> names;
    };
    // Numbers and names stand in the order they are declared and need not match in count:
    // AccessToken reserves 5, 9 and 10 with three names, while Permissions reserves seven numbers
    // and no names.
    const std::vector<Row> rows = {
        { "authentication.UsernamePasswordCredentials", { 4 }, { "encryptedPassword" } },
        { "authentication.RefreshTokenCredentials", { 1, 4 }, { "principal", "accessToken" } },
        { "authentication.LdapCredentials", { 5 }, { "ldapAddr" } },
        { "authentication.ActivationTokenCredentials", { 7 }, {} },
        { "authentication.MagicTokenCredentials", {}, {} },
        { "authentication.AuthenticationRequest", { 10 }, {} },
        { "authentication.AuthenticationReply", {}, {} },
        { "authentication.PasswordResetRequest", { 13 }, { "resetURL" } },
        { "common.Branding", { 1, 2, 4, 5, 7 }, {} },
        { "companyService.CompanyListRequest", { 3, 4 }, { "companyIdFrom", "limit" } },
        { "companyService.EmailTemplateCustomization", { 1 }, { "id" } },
        { "common.Permissions", { 8, 9, 15, 20, 21, 22, 25 }, {} },
        { "common.AccessToken", { 5, 9, 10 }, { "metadata", "signingDisallowed", "extensionDisallowed" } },
        { "common.Room", { 5 }, { "host" } },
        { "common.SubRoom", {}, {} },
        { "common.User", {}, {} },
        { "common.ChatMessage", {}, {} },
        { "mediaService.ControlMsgFromServer", { 1, 5, 6, 9, 10, 11, 12, 13, 14 }, {} },
        { "mediaService.ControlMsgFromClient", { 7 }, {} },
        { "vandrel.VideoFrame", {}, {} },
        { "authService.v2.MFAEnrollmentStatusReply", {}, {} },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        const auto* message = pool()->FindMessageTypeByName(row.type);
        ASSERT_NE(message, nullptr);
        std::vector<int> numbers;
        // Each reserved range adds its first number. The expected 8, 9 therefore means two
        // separate entries; a single range "8 to 9" would add only 8 and fail the comparison.
        for (int i = 0; i < message->reserved_range_count(); ++i)
            numbers.push_back(message->reserved_range(i)->start);
        std::vector<std::string> names;
        for (int i = 0; i < message->reserved_name_count(); ++i)
            names.push_back(message->reserved_name(i));
        // Vector comparison depends on order, so rearranging the reserved entries in the schema
        // fails here even when the set of numbers is the same.
        EXPECT_EQ(numbers, row.numbers);
        EXPECT_EQ(names, row.names);
    }

    // Enumerations have no names column because none of the listed ones reserves a name; the loop
    // checks that count against zero for every row.
    struct EnumRow {
        std::string type;
        std::vector<int> numbers;
    };
    // RoomPermission reserves exactly the numbers that the message common.Permissions reserves
    // above. A change to one list is a reason to look at the other.
    const std::vector<EnumRow> enumRows = {
        { "common.RoomPermission", { 8, 9, 15, 20, 21, 22, 25 } },
        { "common.RoomFeatureId", { 5 } },
        { "common.MessageType", { 1 } },
        { "common.ReplyStatusCode", {} },
        { "common.BackendPermission", {} },
    };
    for (const auto& row : enumRows) {
        SCOPED_TRACE(row.type);
        const auto* en = pool()->FindEnumTypeByName(row.type);
        ASSERT_NE(en, nullptr);
        std::vector<int> numbers;
        for (int i = 0; i < en->reserved_range_count(); ++i)
            numbers.push_back(en->reserved_range(i)->start);
        EXPECT_EQ(numbers, row.numbers);
        EXPECT_EQ(en->reserved_name_count(), 0);
    }
}

// Gathers the full names of all deprecated messages, fields and enumeration values in the listed
// files and compares them as one set. Methods are not gathered here; their flags are checked in
// the method tables.
TEST(SchemaDescriptors, DeprecatedItemsAreExactlyTheMarkedOnes)
{
    // Enumeration values are scoped to the package and not to their enumeration, hence
    // "common.USER_CREATE" without the type name. A deprecated method does not imply deprecated
    // messages: isAuthenticated is marked, but its request common.AccessInfo is not listed because
    // only two of its fields are.
    const std::set<std::string> expected = {
        // fields
        "common.AccessInfo.includeMetadata",
        "common.AccessInfo.returnObjectIdsOnly",
        "common.ReplyInfo.requestId",
        "authentication.AuthenticationRequest.requestId",
        "common.AccessToken.isGuest",
        "common.Room.allowSpectators",
        "mediaService.ControlMsgFromClient.accessInfo",
        // messages
        "authentication.SignAccessTokenRequest",
        "companyService.CompanyDestroyRequest",
        "companyService.CompanyDestroyReply",
        "companyService.CompanyGetRequest",
        "companyService.CompanyGetReply",
        "user.UserInviteRequest",
        "mediaService.PingPong",
        // enumeration values
        "common.USER_CREATE",
        "common.GRANT_PERMISSIONS",
        "common.COMPANY_CREATE",
        "common.COMPANY_LIST",
        "common.ACTIVATION_TOKEN",
        "common.PASSWORD_RESET",
        "common.ROOM_MODE_EXAM",
    };
    std::set<std::string> found;
    for (const auto& name : accountAndMediaFiles()) {
        const auto* file = schematest::findFile(name);
        // Fatal, so a mistyped or unlinked file cannot slip by as one that merely has nothing
        // deprecated.
        ASSERT_NE(file, nullptr) << name;
        // The callback adds to the set by reference. It checks the message itself first and then
        // its fields, and the two are independent: a deprecated message does not bring its fields
        // into the set.
        schematest::forEachMessage(file, [&](const google::protobuf::Descriptor* m) {
            if (m->options().deprecated())
                found.insert(m->full_name());
            for (int i = 0; i < m->field_count(); ++i) {
                if (m->field(i)->options().deprecated())
                    found.insert(m->field(i)->full_name());
            }
        });
        // The file descriptor lists the enumerations declared at file level; one nested in a
        // message belongs to that message's descriptor instead.
        for (int e = 0; e < file->enum_type_count(); ++e) {
            const auto* en = file->enum_type(e);
            // Only single values are expected to be deprecated, never a whole enumeration, so that
            // case fails at once instead of being collected.
            EXPECT_FALSE(en->options().deprecated());
            for (int v = 0; v < en->value_count(); ++v) {
                if (en->value(v)->options().deprecated())
                    found.insert(en->value(v)->full_name());
            }
        }
    }
    // Both sides are sets, so neither the order of files nor of declarations matters, only
    // membership.
    EXPECT_EQ(found, expected);
}

// Checks name, number and position together, as the status code test does, for the smaller
// enumerations. Comparing whole vectors also catches an added or removed value without a separate
// count.
TEST(SchemaDescriptors, EnumerationsKeepDeclarationOrder)
{
    struct Row {
        std::string type;
        std::vector<std::pair<std::string, int>> values;
    };
    // The same name can carry different numbers in two packages: VP8 is 8 in
    // mediaService.CodecInfo and 1 in vandrel.CodecInfo, and INVALID is 0 in one and 255 in the
    // other. Casting between the two types would therefore change the codec. FrameFlags uses the
    // single bits 1, 2 and 4.
    const std::vector<Row> rows = {
        { "common.BackendPermission",
            { { "UNSET", 0 }, { "MANAGE_COMPANY", 16 }, { "USER_ADMIN", 5 }, { "USER_LIST", 4 },
                { "USER_CREATE", 1 }, { "ROOM_ADMIN", 15 }, { "ROOM_LIST", 13 }, { "ROOM_CREATE", 10 },
                { "MANAGE_BILLING", 17 }, { "USER_SHOW", 2 }, { "GRANT_PERMISSIONS", 6 },
                { "COMPANY_ADMIN", 9 }, { "GRANT_COMPANY_ADMIN", 20 }, { "COMPANY_CREATE", 7 },
                { "COMPANY_LIST", 8 }, { "NONE", 999 } } },
        { "common.RoomPermission",
            { { "_", 0 }, { "ADMIN", 1 }, { "VOICE", 2 }, { "VIDEO", 3 }, { "PROMOTE", 4 }, { "JOIN", 5 },
                { "SCREEN", 6 }, { "VIP", 7 }, { "CHAT", 10 }, { "CHAT_BROADCAST", 11 }, { "ACTION", 30 } } },
        { "common.StreamContentType",
            { { "STREAM_CONTENT_UNDEFINED", 0 }, { "AUDIO", 1 }, { "VIDEO_FACE", 5 },
                { "VIDEO_SCREEN", 6 } } },
        { "common.AuthenticationMethodType",
            { { "UNDEFINED_AUTH_METHOD", 0 }, { "ACTIVATION_TOKEN", 1 }, { "AUTHORIZATION_CODE", 2 },
                { "COMPANY_SWITCH", 3 }, { "GUEST_ACCESS", 4 }, { "LDAP", 6 }, { "EXTERNAL", 7 },
                { "USERNAME_PASSWORD", 8 }, { "PASSWORD_RESET", 9 }, { "INTERNAL_SERVICE", 10 },
                { "DIAL_IN_CODE", 11 } } },
        { "authentication.AccountStatus",
            { { "DEFAULT", 0 }, { "ACTIVATED", 1 }, { "DEACTIVATED", 2 }, { "LOCKED", 3 }, { "PENDING", 4 },
                { "DELETED", 5 } } },
        { "authService.v2.RequestedTokenPermissions",
            { { "AVAILABLE_PERMISSIONS", 0 }, { "NO_PERMISSIONS", 1 } } },
        { "common.MessageType", { { "ROOM_CHAT", 0 }, { "TRANSCRIPTION", 2 }, { "DIRECT", 3 } } },
        { "mediaService.CodecInfo", { { "INVALID", 0 }, { "OPUS", 1 }, { "VP8", 8 }, { "VP9", 9 } } },
        { "vandrel.CodecInfo",
            { { "THEORA", 0 }, { "VP8", 1 }, { "VP9", 2 }, { "VP10", 3 }, { "INVALID", 255 } } },
        { "vandrel.FrameFlags",
            { { "NOFLAGS", 0 }, { "KEYFRAME", 1 }, { "UNIMPORTANT", 2 }, { "DEBUG_FLAG", 4 } } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        const auto* en = pool()->FindEnumTypeByName(row.type);
        ASSERT_NE(en, nullptr);
        std::vector<std::pair<std::string, int>> values;
        // value(i) follows the declaration order, so BackendPermission yields 0, 16, 5, 4 and so
        // on, not a sorted list.
        for (int i = 0; i < en->value_count(); ++i)
            values.emplace_back(en->value(i)->name(), en->value(i)->number());
        EXPECT_EQ(values, row.values);
    }
    // The generated constants sit directly in the namespace common, without the enumeration's
    // name, so these lines also check that both names compile there. Any other value in that
    // package needs a different name.
    EXPECT_EQ(common::RoomPermission_Name(common::_), "_");
    EXPECT_EQ(static_cast<int>(common::NONE), 999);
}

// Declaration order drives descriptor walks and text output, while the C++ serializer writes
// fields by ascending number. Code must not take one for the other: ChatMessage declares field 12
// first, yet on the wire it follows all the others.
TEST(SchemaDescriptors, DeclarationOrderDiffersFromNumberOrder)
{
    // Field numbers in declaration order, for the messages whose order is not ascending.
    const std::map<std::string, std::vector<int>> expected = {
        { "authentication.AuthenticationRequest", { 1, 2, 6, 7, 8, 9, 11, 15, 16, 12, 13, 14 } },
        { "authentication.PasswordResetReply", { 1, 11, 2, 15 } },
        { "common.Company", { 1, 2, 3, 4, 14, 5, 6 } },
        { "common.Permissions", { 12, 1, 2, 3, 4, 5, 6, 7, 10, 11, 30, 100 } },
        { "common.ChatMessage", { 12, 10, 11, 3, 4, 5, 6, 8, 9 } },
        { "common.Room", { 3, 4, 6, 9, 10, 20, 21, 22, 23, 2, 7, 8, 40, 26, 27, 28 } },
        { "errorService.ReportRequest", { 1, 3, 4, 5, 2 } },
        { "vandrel.StreamRequest", { 1, 4, 2, 3 } },
        { "authentication.AuthenticationUpdateReply", { 1, 2, 3, 4, 15 } },
    };
    // field(i) counts in declaration order. For vandrel.StreamRequest this gives 1, 4, 2, 3, the
    // same message whose serialized form the media wire test shows in the order 1, 2, 3, 4.
    for (const auto& entry : expected) {
        SCOPED_TRACE(entry.first);
        const auto* message = pool()->FindMessageTypeByName(entry.first);
        ASSERT_NE(message, nullptr);
        std::vector<int> numbers;
        for (int i = 0; i < message->field_count(); ++i)
            numbers.push_back(message->field(i)->number());
        EXPECT_EQ(numbers, entry.second);
    }

    // AuthenticationUpdateReply carries a plain request id at 1 and the status block at 4.
    const auto* update = pool()->FindMessageTypeByName("authentication.AuthenticationUpdateReply");
    ASSERT_NE(update, nullptr);
    // Fields 1, 2 and 4 are looked up by number because position is not a stable handle. They must
    // be present in the row above, so renumbering this message means changing both places.
    EXPECT_EQ(update->FindFieldByNumber(1)->type(), FieldDescriptor::TYPE_STRING);
    // enum_type() and message_type() are set only for fields of that kind, so these lines depend
    // on field 2 being an enumeration and field 4 a message.
    EXPECT_EQ(update->FindFieldByNumber(2)->enum_type()->full_name(), "common.ReplyStatusCode");
    EXPECT_EQ(update->FindFieldByNumber(4)->message_type()->full_name(), "common.ReplyInfo");
}
