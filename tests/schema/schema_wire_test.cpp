// Wire form of the account, company and common records: golden bytes for the shapes the
// client builds and for the cases where declaration order, presence or packing matter, the
// handling of unknown and reserved numbers, and UTF-8 checking of string fields.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/stubs/logging.h>
#include <google/protobuf/unknown_field_set.h>

#include "authService/authenticationService.pb.h"
#include "authServiceV2/authService.pb.h"
#include "common/accessInfo.pb.h"
#include "common/accessToken.pb.h"
#include "common/chat.pb.h"
#include "common/company.pb.h"
#include "common/permissions.pb.h"
#include "common/replyInfo.pb.h"
#include "common/room.pb.h"
#include "companyService/companyService.pb.h"
#include "companyService/settingsService.pb.h"
#include "golden_wire.h"
#include "schema_test_util.h"

using schematest::bytes;
using schematest::checkGolden;
using schematest::make;
using schematest::hex;
using schematest::serialize;

namespace {

// The seven permissions every authenticate request asks for, in the client's order.
void fillRequestedPermissions(authentication::AuthenticationRequest& request)
{
    // The map is emptied first, so the request ends up with exactly these seven keys whatever it
    // held before. Insertion order has no effect on the wire, where a deterministic writer sorts
    // by key.
    auto& permissions = *request.mutable_permissions();
    permissions.clear();
    for (common::BackendPermission p : { common::ROOM_LIST, common::ROOM_CREATE, common::ROOM_ADMIN,
             common::USER_SHOW, common::USER_LIST, common::USER_ADMIN, common::MANAGE_COMPANY })
        permissions[p] = true;
}

// The permissions map as written deterministically: keys 2, 4, 5, 10, 13, 15, 16, each true.
std::string requestedPermissionsBytes()
{
    std::string out;
    // One map entry: 0x62 is field 12 with a length (12 * 8 + 2), 4 is the length of the entry,
    // 0x08 tags the key and 0x10 the value. Key 2 gives 62 04 08 02 10 01. The fixed length 4
    // holds because all these keys are below 128 and so fit in one varint byte.
    for (int key : { 2, 4, 5, 10, 13, 15, 16 })
        out += bytes({ 0x62, 0x04, 0x08, key, 0x10, 0x01 });
    return out;
}

// Field 1 of the request with 4 bytes inside, which are in turn field 1 with the 2 bytes "r1".
const std::string kAccessInfoR1 = bytes({ 0x0A, 0x04, 0x0A, 0x02, 'r', '1' });

// Collects what protobuf logs while alive.
class ProtobufLogCapture {
public:
    // SetLogHandler replaces a process-wide handler and returns the one it replaced. Captures must
    // therefore not overlap: an inner one would clear the lines that the outer one is still
    // collecting.
    ProtobufLogCapture() { _previous = google::protobuf::SetLogHandler(&ProtobufLogCapture::handle); }
    ~ProtobufLogCapture()
    {
        // The old handler goes back before the lines are cleared, so the list is empty when the
        // next capture starts.
        google::protobuf::SetLogHandler(_previous);
        lines().clear();
    }
    static std::vector<std::string>& lines()
    {
        // The log handler is a plain function pointer with no room for an object, so the captured
        // lines live in a static shared by handle and the tests.
        static std::vector<std::string> captured;
        return captured;
    }

private:
    static void handle(google::protobuf::LogLevel, const char*, int, const std::string& message)
    {
        lines().push_back(message);
    }
    google::protobuf::LogHandler* _previous = nullptr;
};

} // namespace

TEST(SchemaWire, AuthenticateRequestShapes)
{
    // The permissions are field 12, so their place depends on which credentials are set. Refresh
    // token credentials are field 8 (0x42) and come before them, while company switch credentials
    // are field 15 (0x7A) and magic token credentials field 16 come after.
    const std::string permissions = requestedPermissionsBytes();
    checkGolden({
        { "magic token", make<authentication::AuthenticationRequest>([](auto& r) {
             r.mutable_accessinfo()->set_requestid("r1");
             // Field 16 is the first number whose tag needs two bytes: 16 * 8 + 2 = 130, written
             // as 82 01.
             r.mutable_magictokencredentials()->set_magictoken("mt");
             fillRequestedPermissions(r);
         }),
            kAccessInfoR1 + permissions + bytes({ 0x82, 0x01, 0x04, 0x12, 0x02, 'm', 't' }) },
        { "refresh token", make<authentication::AuthenticationRequest>([](auto& r) {
             r.mutable_accessinfo()->set_requestid("r1");
             // Both setters reach the same submessage through the mutable accessor, so its length
             // is 8: two fields of tag, length and two characters.
             r.mutable_refreshtokencredentials()->set_refreshtoken("rt");
             r.mutable_refreshtokencredentials()->set_companyid("c1");
             fillRequestedPermissions(r);
         }),
            kAccessInfoR1 + bytes({ 0x42, 0x08, 0x12, 0x02, 'r', 't', 0x1A, 0x02, 'c', '1' }) + permissions },
        { "company switch, token bytes passed unchanged",
            make<authentication::AuthenticationRequest>([](auto& r) {
                r.mutable_accessinfo()->set_requestid("r1");
                auto* creds = r.mutable_companyswitchcredentials();
                // These bytes are not UTF-8 and end in a zero, so the row also shows that the
                // token is neither checked as text nor cut at the zero. Three fields of 4 bytes
                // make the length 0x0C.
                creds->set_accesstoken(bytes({ 0xFF, 0x00 }));
                creds->set_refreshtoken("rt");
                creds->set_companyid("c2");
                fillRequestedPermissions(r);
            }),
            kAccessInfoR1 + permissions
                + bytes({ 0x7A, 0x0C, 0x0A, 0x02, 0xFF, 0x00, 0x12, 0x02, 'r', 't', 0x1A, 0x02, 'c', '2' }) },
    });
}

TEST(SchemaWire, AccountMessages)
{
    // Tags and values are written partly in decimal and partly in hex here. A tag is the field
    // number times 8 plus the wire type, where 0 is a varint and 2 is a length-delimited value.
    checkGolden({
        { "MFA enrollment status with one-byte tags of 10 and 11",
            make<authService::v2::MFAEnrollmentStatusReply>([](auto& r) {
                // False is the default of a field without presence, so this setter leaves no
                // bytes. What remains is 80 = 10 * 8 with value 10, and 88 = 11 * 8 with value 2.
                r.set_totpenrolled(false);
                r.set_recoverycodestotalcount(10);
                r.set_recoverycodesusedcount(2);
            }),
            bytes({ 80, 10, 88, 2 }) },
        { "permission grants are one packed run",
            make<authService::v2::UpdatePermissionsRequest>([](auto& r) {
                // The run has one tag, 18 = 2 * 8 + 2, then the byte length 2 and the values 15
                // and 16 in the order they were added. Without packing, the tag would be repeated
                // for each value.
                r.add_grantpermissions(common::ROOM_ADMIN);
                r.add_grantpermissions(common::MANAGE_COMPANY);
            }),
            bytes({ 18, 2, 15, 16 }) },
        { "empty permission update", make<authService::v2::UpdatePermissionsRequest>([](auto&) {}), "" },
        { "unverified accounts map in key order",
            make<authService::v2::ListUnverifiedAccountsAsAdminReply>([](auto& r) {
                (*r.mutable_unverifiedaccounts())["b"].set_username("y");
                (*r.mutable_unverifiedaccounts())["a"].set_username("x");
            }),
            bytes({ 0x0A, 0x08, 0x0A, 0x01, 'a', 0x12, 0x03, 0x0A, 0x01, 'x', 0x0A, 0x08, 0x0A, 0x01, 'b',
                0x12, 0x03, 0x0A, 0x01, 'y' }) },
        { "effective permissions keep numbers that name no permission",
            make<authService::v2::AccessTokenAttributes>([](auto& r) {
                // The length counts bytes, not elements: 2 takes one byte and 12345 takes two. The
                // low seven bits of 12345 are 0x39, which becomes B9 with the continuation bit,
                // and the rest is 12345 >> 7 = 0x60.
                r.add_effectivepermissions(2);
                r.add_effectivepermissions(12345);
            }),
            bytes({ 0x22, 0x03, 0x02, 0xB9, 0x60 }) },
        { "an empty second-factor token still selects that member",
            make<authService::v2::AuthenticateUsernamePasswordReply>(
                [](auto& r) { r.set_mfaloginsessiontoken(""); }),
            bytes({ 0x12, 0x00 }) },
        { "recovery code goes to field 3 only",
            make<authService::v2::FinishMultiFactorAuthenticationRequest>([](auto& r) {
                r.set_mfaloginsessiontoken(bytes({ 0x01 }));
                // This code is gone once the recovery code is set, as with two members of one
                // oneof: the expected bytes go from field 1 straight to field 3. Swapping the two
                // setters would change the result.
                r.set_totpcode("123456");
                r.set_recoverycode("rc");
            }),
            bytes({ 0x0A, 0x01, 0x01, 0x1A, 0x02, 'r', 'c' }) },
        { "account status list is packed", make<authentication::ListAuthenticationsRequest>([](auto& r) {
             // Tag 0x62 is field 12 with a length, followed by 2 bytes holding ACTIVATED as 1 and
             // LOCKED as 3.
             r.add_accountstatus(authentication::ACTIVATED);
             r.add_accountstatus(authentication::LOCKED);
         }),
            bytes({ 0x62, 0x02, 0x01, 0x03 }) },
        { "password reset reply declares 2 after 11 but writes it first",
            make<authentication::PasswordResetReply>([](auto& r) {
                // The user id is field 11 (0x5A) and the token field 2 (0x12), so the order of the
                // setters does not show in the output.
                r.set_userid("u");
                r.set_passwordresettoken("t");
            }),
            bytes({ 0x12, 0x01, 't', 0x5A, 0x01, 'u' }) },
    });

    // The reverse direction: a zero-length value must select the oneof member on parsing too. Code
    // that tested the token for emptiness could not tell this reply from one with no result, so
    // result_case is what decides.
    authService::v2::AuthenticateUsernamePasswordReply reply;
    ASSERT_TRUE(reply.ParseFromString(bytes({ 0x12, 0x00 })));
    EXPECT_EQ(reply.result_case(), authService::v2::AuthenticateUsernamePasswordReply::kMfaLoginSessionToken);
    EXPECT_FALSE(reply.has_authenticationresult());

    // The same field 12 as above, but as two separate varints with tag 0x60 (12 * 8 + 0). Parsers
    // have to accept both forms of a repeated scalar, whichever one they write themselves.
    authentication::ListAuthenticationsRequest unpacked;
    ASSERT_TRUE(unpacked.ParseFromString(bytes({ 0x60, 0x01, 0x60, 0x03 })));
    ASSERT_EQ(unpacked.accountstatus_size(), 2);
    EXPECT_EQ(unpacked.accountstatus(0), authentication::ACTIVATED);
    EXPECT_EQ(unpacked.accountstatus(1), authentication::LOCKED);
}

TEST(SchemaWire, CompanyMessages)
{
    // Several rows come in pairs that differ in presence alone. An optional string set to "" is
    // written as 12 00, and an untouched one as nothing. A wrapped flag is a submessage: false
    // leaves it empty, giving 5A 00, while true gives 62 02 08 01. Calling mutable_isdefault
    // without setting a value is enough to make the field present.
    checkGolden({
        { "logo URL set to empty text is sent",
            make<companyService::UpdateBrandingRequest>([](auto& r) { r.set_logourl(""); }),
            bytes({ 0x12, 0x00 }) },
        { "logo URL unset is not", make<companyService::UpdateBrandingRequest>([](auto&) {}), "" },
        { "company get request: tag 18, length, id",
            make<companyService::CompanyGetRequest>([](auto& r) { r.set_companyid("c1"); }),
            bytes({ 18, 2, 'c', '1' }) },
        { "branding flag present and false",
            make<common::Branding>([](auto& r) { r.mutable_stockbrandingdisabled()->set_value(false); }),
            bytes({ 0x5A, 0x00 }) },
        { "branding flag present and true",
            make<common::Branding>([](auto& r) { r.mutable_logoinmeetingroomenabled()->set_value(true); }),
            bytes({ 0x62, 0x02, 0x08, 0x01 }) },
        { "template filter with isDefault false",
            make<companyService::EmailTemplateCustomizationFilter>([](auto& r) { r.mutable_isdefault(); }),
            bytes({ 0x12, 0x00 }) },
        { "template filter without isDefault",
            make<companyService::EmailTemplateCustomizationFilter>([](auto&) {}), "" },
        { "company metadata map in key order, declared between 4 and 5", make<common::Company>([](auto& r) {
             // The setters run out of number order, but the expected bytes follow the numbers:
             // display name 1, plan id 6, metadata 14. Key "a" comes before "z" although it was
             // inserted second, and each entry is 6 bytes long.
             r.set_planid("p");
             (*r.mutable_metadata())["z"] = "1";
             (*r.mutable_metadata())["a"] = "2";
             r.set_displayname("Co");
         }),
            bytes({ 0x0A, 0x02, 'C', 'o', 0x32, 0x01, 'p', 0x72, 0x06, 0x0A, 0x01, 'a', 0x12, 0x01, '2', 0x72,
                0x06, 0x0A, 0x01, 'z', 0x12, 0x01, '1' }) },
    });

    // Field 2 arrived with length zero and counts as set, while its neighbour, which was not in
    // the input, stays unset.
    companyService::UpdateBrandingRequest empty;
    ASSERT_TRUE(empty.ParseFromString(bytes({ 0x12, 0x00 })));
    EXPECT_TRUE(empty.has_logourl());
    EXPECT_FALSE(empty.has_logosquare48url());

    // The wrapper allows three states: absent, present with false, and present with true. Reading
    // value() alone would merge the first two, so has_ is checked as well.
    common::Branding branding;
    ASSERT_TRUE(branding.ParseFromString(bytes({ 0x5A, 0x00 })));
    EXPECT_TRUE(branding.has_stockbrandingdisabled());
    EXPECT_FALSE(branding.stockbrandingdisabled().value());
    EXPECT_FALSE(branding.has_logoinmeetingroomenabled());
}

// Deprecated fields are set on purpose: they must still go out under their numbers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
TEST(SchemaWire, CommonRecordsFollowNumberOrder)
{
    // Two rows rest on zig-zag coding, which maps n to 2n and a negative n to -2n - 1, so -1
    // becomes 1 and 1 becomes 2. A plain varint, as in SubRoom, writes 1 as 1 and would spend ten
    // bytes on -1. Changing the type of either field would alter the wire without altering the C++
    // calls much.
    checkGolden({
        { "all permission flags: role between 11 and 30, two-byte keys for 30 and 100",
            make<common::Permissions>([](auto& p) {
                // The role is set first but is field 12 (0x60) with value 15, so it lands after
                // field 11. Numbers from 16 up need two tag bytes: 30 * 8 = 240 is F0 01, and 100
                // * 8 = 800 is A0 06.
                p.set_role(common::ROLE_PARTICIPANT);
                p.set_admin(true);
                p.set_voice(true);
                p.set_video(true);
                p.set_promote(true);
                p.set_join(true);
                p.set_screen(true);
                p.set_vip(true);
                p.set_chat(true);
                p.set_chatbroadcast(true);
                p.set_action(true);
                p.set_remove(true);
            }),
            bytes({ 0x08, 1, 0x10, 1, 0x18, 1, 0x20, 1, 0x28, 1, 0x30, 1, 0x38, 1, 0x50, 1, 0x58, 1, 0x60, 15,
                0xF0, 0x01, 1, 0xA0, 0x06, 1 }) },
        { "chat message in number order", make<common::ChatMessage>([](auto& m) {
             // The display name is set first and written last, because it is field 12 (0x62).
             // Sender and receiver are fields 10 and 11, each a submessage of 3 bytes; the sender
             // fills its field 1 and the receiver its field 3.
             m.set_senderdisplayname("n");
             m.mutable_sender()->set_userid("u");
             m.mutable_receiver()->set_roomid("r");
             m.set_time(5);
             m.set_text("t");
             m.set_type(common::DIRECT);
             m.set_id("i");
             m.set_language("l");
             m.set_sourcelanguage("s");
         }),
            bytes({ 0x18, 5, 0x22, 1, 't', 0x28, 3, 0x32, 1, 'i', 0x42, 1, 'l', 0x4A, 1, 's', 0x52, 3, 0x0A,
                1, 'u', 0x5A, 3, 0x1A, 1, 'r', 0x62, 1, 'n' }) },
        { "room sort -1 is zig-zag 1", make<common::Room>([](auto& r) { r.set_sort(-1); }),
            bytes({ 0x40, 0x01 }) },
        { "room sort 1 is zig-zag 2", make<common::Room>([](auto& r) { r.set_sort(1); }),
            bytes({ 0x40, 0x02 }) },
        { "room parent first, own permissions last", make<common::Room>([](auto& r) {
             // The permissions are field 40, whose tag 40 * 8 + 2 = 322 is written as C2 02. Their
             // 2 bytes are the join flag, field 5 (0x28).
             r.mutable_mypermissions()->set_join(true);
             r.set_displayname("d");
             r.set_parentid("p");
         }),
            bytes({ 0x12, 1, 'p', 0x1A, 1, 'd', 0xC2, 0x02, 0x02, 0x28, 0x01 }) },
        { "subroom sort is a plain varint", make<common::SubRoom>([](auto& s) { s.set_sort(1); }),
            bytes({ 0x20, 0x01 }) },
        { "deprecated access flags still serialise", make<common::AccessInfo>([](auto& a) {
             a.set_includemetadata(true);
             a.set_returnobjectidsonly(true);
         }),
            bytes({ 0x18, 0x01, 0x20, 0x01 }) },
        { "deprecated reply request id still serialises",
            make<common::ReplyInfo>([](auto& r) { r.set_requestid("x"); }), bytes({ 0x0A, 0x01, 'x' }) },
        { "deprecated token and room items still serialise", make<common::AccessToken>([](auto& t) {
             // Guest flag as field 6 and authentication method as field 11, with PASSWORD_RESET as
             // 9.
             t.set_isguest(true);
             t.set_authenticationmethod(common::PASSWORD_RESET);
         }),
            bytes({ 0x30, 0x01, 0x58, 0x09 }) },
        { "deprecated room mode and spectator flag", make<common::Room>([](auto& r) {
             r.set_mode(common::ROOM_MODE_EXAM);
             r.set_allowspectators(true);
         }),
            bytes({ 0x20, 0x02, 0x38, 0x01 }) },
    });
}

#pragma GCC diagnostic pop

// Enums in proto3 are open: the parser stores a number with no declared name in the field itself
// instead of rejecting it. Code that switches on such a value or looks up its name must expect
// numbers outside the declaration.
TEST(SchemaWire, UndeclaredEnumNumbersSurvive)
{
    common::ReplyInfo reply;
    // E9 07 decodes as 0x69 + 7 * 128 = 105 + 896 = 1001.
    ASSERT_TRUE(reply.ParseFromString(bytes({ 0x10, 0xE9, 0x07 }))); // statusCode 1001
    EXPECT_EQ(static_cast<int>(reply.statuscode()), 1001);
    // The generated name function answers an undeclared number with an empty string, so a log line
    // built from it would show nothing.
    EXPECT_EQ(common::ReplyStatusCode_Name(reply.statuscode()), "");
    EXPECT_EQ(hex(serialize(reply)), hex(bytes({ 0x10, 0xE9, 0x07 })));

    common::ChatMessage chat;
    // Reserving a number binds the schema compiler, not the parser, so the value still arrives.
    // MessageType_IsValid is the way to tell it apart.
    ASSERT_TRUE(chat.ParseFromString(bytes({ 0x28, 0x01 }))); // type 1 is reserved
    EXPECT_EQ(static_cast<int>(chat.type()), 1);
    EXPECT_FALSE(common::MessageType_IsValid(1));
}

TEST(SchemaWire, UnknownAndReservedNumbersAreKept)
{
    // The input is known followed by unknown, and number is the field number encoded in the first
    // byte of unknown, for example 0x22 = 4 * 8 + 2 for field 4.
    struct Case {
        std::string type;
        std::string known; // declared fields, in number order
        std::string unknown; // what the schema does not declare
        int number;
    };
    // In some rows the undeclared number is lower than the declared one, such as 1 against 2 for
    // the magic token or 13 against 14 for the password reset. Those rows show that unknown fields
    // are appended and not sorted in among the declared ones.
    const std::vector<Case> cases = {
        { "authentication.UsernamePasswordCredentials", bytes({ 0x0A, 1, 'u' }), bytes({ 0x22, 1, 'x' }), 4 },
        { "authentication.MagicTokenCredentials", bytes({ 0x12, 1, 'm' }), bytes({ 0x0A, 1, 'x' }), 1 },
        { "authentication.AuthenticationRequest", bytes({ 0x0A, 0 }), bytes({ 0x52, 1, 'x' }), 10 },
        { "authentication.PasswordResetRequest", bytes({ 0x72, 1, 'u' }), bytes({ 0x6A, 1, 'x' }), 13 },
        { "companyService.CompanyListRequest", bytes({ 0x12, 1, 'a' }), bytes({ 0x20, 0x05 }), 4 },
        { "common.Branding", bytes({ 0x30, 0x01 }), bytes({ 0x0A, 1, 'x' }), 1 },
        { "common.Room", bytes({ 0x12, 1, 'p' }), bytes({ 0x2A, 1, 'h' }), 5 },
        { "common.AccessToken", bytes({ 0x0A, 1, 'u' }), bytes({ 0x48, 0x01 }), 9 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const auto* descriptor
            = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(c.type);
        ASSERT_NE(descriptor, nullptr);
        // New gives a heap object that the caller owns, hence the unique_ptr; the prototype stays
        // with the factory.
        std::unique_ptr<google::protobuf::Message> message(
            google::protobuf::MessageFactory::generated_factory()->GetPrototype(descriptor)->New());
        ASSERT_TRUE(message->ParseFromString(c.known + c.unknown));
        const auto& unknown = message->GetReflection()->GetUnknownFields(*message);
        // Exactly one entry also proves that the declared part was recognised, since otherwise it
        // would appear here too.
        ASSERT_EQ(unknown.field_count(), 1);
        EXPECT_EQ(unknown.field(0).number(), c.number);
        // Written back after the declared fields, nothing lost.
        EXPECT_EQ(hex(serialize(*message)), hex(c.known + c.unknown));
        // A copy must carry the unknown fields along, or a client that copies a message before
        // sending it on would drop what a newer peer had added.
        std::unique_ptr<google::protobuf::Message> copy(message->New());
        copy->CopyFrom(*message);
        EXPECT_EQ(hex(serialize(*copy)), hex(c.known + c.unknown));
    }
}

TEST(SchemaWire, StringFieldsMustBeUtf8AndBytesFieldsTakeAnyOctets)
{
    struct Case {
        std::string type;
        std::string wire;
        std::string field; // full name in protobuf's report
    };
    // The inputs break UTF-8 in different ways: FF and FE occur in no sequence, 80 is a
    // continuation byte with no lead, and C3 28 is a lead byte without its continuation. In the
    // AccessInfo row nested in a request, the report names the inner field. The map key row leaves
    // the name empty, so just the parse failure is checked.
    const std::vector<Case> invalid = {
        { "common.AccessInfo", bytes({ 0x0A, 0x01, 0xFF }), "common.AccessInfo.requestId" },
        { "common.ReplyInfo", bytes({ 0x0A, 0x01, 0xFF }), "common.ReplyInfo.requestId" },
        { "common.ReplyInfo", bytes({ 0x1A, 0x02, 0xC3, 0x28 }), "common.ReplyInfo.statusMessage" },
        { "authentication.AuthenticationReply", bytes({ 0x42, 0x01, 0x80 }),
            "authentication.AuthenticationReply.refreshToken" },
        { "authentication.AuthenticationRequest", bytes({ 0x0A, 0x03, 0x0A, 0x01, 0xFF }),
            "common.AccessInfo.requestId" },
        { "authentication.MagicTokenCredentials", bytes({ 0x12, 0x01, 0xFE }),
            "authentication.MagicTokenCredentials.magicToken" },
        { "companyService.CompanyListReply", bytes({ 0x4A, 0x03, 0x0A, 0x01, 0xFF }), "" }, // map key
    };
    // C3 28 appears here as well: the pair that makes a string field fail has to pass through a
    // bytes field unchanged.
    const std::vector<std::pair<std::string, std::string>> anyOctets = {
        { "common.AccessInfo", bytes({ 0x12, 0x03, 0xFF, 0x00, 0x80 }) },
        { "authentication.CompanySwitchCredentials", bytes({ 0x0A, 0x02, 0xFF, 0xFE }) },
        { "authentication.AuthenticationReply", bytes({ 0x32, 0x02, 0xFF, 0xFE }) },
        { "authService.v2.AuthenticationResult", bytes({ 0x0A, 0x02, 0xC3, 0x28 }) },
        { "companyService.SetSAMLServiceProviderConfigurationRequest", bytes({ 0x22, 0x02, 0xFF, 0xFE }) },
    };

    // Builds an empty message from its full name. The type has to be registered in the generated
    // pool, as the descriptor is used directly.
    auto instance = [](const std::string& type) {
        const auto* descriptor
            = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(type);
        return std::unique_ptr<google::protobuf::Message>(
            google::protobuf::MessageFactory::generated_factory()->GetPrototype(descriptor)->New());
    };

    ProtobufLogCapture capture;
    for (const auto& c : invalid) {
        SCOPED_TRACE(c.type + " " + c.field);
        // Cleared for each case; otherwise a report from an earlier row about the same field could
        // satisfy this one.
        ProtobufLogCapture::lines().clear();
        auto message = instance(c.type);
        EXPECT_FALSE(message->ParseFromString(c.wire));
        if (!c.field.empty()) {
            bool named = false;
            // Searching with the quotes included matches the full field name and not a longer name
            // that contains it.
            for (const auto& line : ProtobufLogCapture::lines())
                named = named || line.find("'" + c.field + "'") != std::string::npos;
            EXPECT_TRUE(named) << "no report naming " << c.field;
        }
    }
    for (const auto& [type, wire] : anyOctets) {
        SCOPED_TRACE(type);
        auto message = instance(type);
        ASSERT_TRUE(message->ParseFromString(wire));
        EXPECT_EQ(hex(serialize(*message)), hex(wire));
    }
}
