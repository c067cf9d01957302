// Golden wire bytes of the room-side schema: number order on the wire,
// presence of optional and wrapper fields, packed repeated enumerations,
// oneof switching, undeclared enumeration numbers and unknown fields.
// The expected bytes are written out by hand from the field numbers and types.

// Deprecated fields are exercised on purpose: they must still serialise and parse.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#include "wire_bytes.h"

#include "clientService/clientService.pb.h"
#include "common/chat.pb.h"
#include "common/room.pb.h"
#include "liveService/event.pb.h"
#include "meetingService/meeting.pb.h"
#include "roomService/roomService.pb.h"
#include "roomStateService/roomStateService.pb.h"
#include "toolboxService/internal.pb.h"
#include "transcriptionService/transcriptionService.pb.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using wirebytes::fromHex;
using wirebytes::hex;
using wirebytes::hexOf;

// Parsing goes through a non-fatal EXPECT, so when the bytes are rejected the failure is recorded
// with the type name and the hex text, and the caller still receives the message in whatever state
// the parser left it.
template <typename M>
M parsed(const std::string& hexBytes)
{
    M message;
    // An empty hex text becomes zero bytes, which is a valid message with no field set. Several
    // tests use that to read pure defaults.
    const std::string bytes = fromHex(hexBytes);
    EXPECT_TRUE(message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
        << message.GetTypeName() << " from " << hexBytes;
    return message;
}

// --- waiting-room options: presence travels on the wire --------------------------------

TEST(WaitingRoomOptionsWire, PresenceOfEachOptionIsKept)
{
    // The two has flags are kept apart from the values because a field set to its default and a
    // field not set read back the same value but differ on the wire.
    struct Case
    {
        const char* what;
        bool hasEnabled;
        bool enabled;
        bool hasNote;
        std::string note;
        std::string bytes;
    };
    // A tag byte is the field number times eight plus the wire type: 08 is field 1 as a varint and
    // 12 is field 2 with a length. So 08 00 is an explicit false, 12 00 is an explicit empty text,
    // and 12 02 68 69 is the two letters of "hi".
    const std::vector<Case> cases = {
        {"empty record", false, false, false, "", ""},
        {"only enabled=false", true, false, false, "", "08 00"},
        {"only an empty note", false, false, true, "", "12 00"},
        {"only enabled=true", true, true, false, "", "08 01"},
        {"both", true, true, true, "hi", "08 01 12 02 68 69"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        roomStateService::WaitingRoomOptions options;
        // The setter must be skipped for an absent option. Calling it even with false marks the
        // field as present and would add 08 00 to the bytes.
        if (c.hasEnabled)
            options.set_enabled(c.enabled);
        if (c.hasNote)
            options.set_welcomenote(c.note);
        EXPECT_EQ(hexOf(options), hex(c.bytes));

        // Getters of absent fields return false and the empty text, which is also what the table
        // holds for absent options. The value checks therefore hold in each row, and the has
        // checks are what separates absent from default.
        const auto back = parsed<roomStateService::WaitingRoomOptions>(c.bytes);
        EXPECT_EQ(back.has_enabled(), c.hasEnabled);
        EXPECT_EQ(back.has_welcomenote(), c.hasNote);
        EXPECT_EQ(back.enabled(), c.enabled);
        EXPECT_EQ(back.welcomenote(), c.note);
    }
}

TEST(WaitingRoomOptionsWire, UpdateOptionRequestCarriesExactlyOneOption)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough here because the lambdas in the table capture nothing
        // and so convert to one.
        void (*fill)(roomStateService::WaitingRoomOptions*);
        std::string bytes;
    };
    // The rows share the access record and the room: 0a 07 opens field 1 with seven bytes, four
    // for the request id "r1" and three for the token "t", and then 12 04 holds "room". They
    // differ in field 4, where 22 02 wraps the two bytes of one explicitly set default.
    const std::vector<Case> cases = {
        {"switch the waiting room off",
         [](roomStateService::WaitingRoomOptions* o) { o->set_enabled(false); },
         "0a 07 0a 02 72 31 12 01 74  12 04 72 6f 6f 6d  22 02 08 00"},
        {"clear the note",
         [](roomStateService::WaitingRoomOptions* o) { o->set_welcomenote(""); },
         "0a 07 0a 02 72 31 12 01 74  12 04 72 6f 6f 6d  22 02 12 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        roomStateService::UpdateOptionRequest request;
        request.mutable_accessinfo()->set_requestid("r1");
        request.mutable_accessinfo()->set_accesstoken("t");
        request.set_roomid("room");
        // Taking the mutable pointer already selects this member of the oneof, before the lambda
        // has set anything in it.
        c.fill(request.mutable_waitingroomoptionsupdate());
        EXPECT_EQ(hexOf(request), hex(c.bytes));
    }
}

// A oneof holds at most one member, so selecting one through its mutable accessor destroys the
// other with its contents. Pointers taken earlier to the dropped member must not be used after the
// switch.
TEST(WaitingRoomOptionsWire, OptionOneofSwitchesAndClears)
{
    using Request = roomStateService::UpdateOptionRequest;
    Request request;
    request.mutable_waitingroomoptionsupdate()->set_enabled(true);
    ASSERT_EQ(request.Option_case(), Request::kWaitingRoomOptionsUpdate);

    // Setting the deprecated member drops the other one, and back again.
    request.mutable_waitingroomoptionupdate()->set_enabled(true);
    EXPECT_EQ(request.Option_case(), Request::kWaitingRoomOptionUpdate);
    EXPECT_FALSE(request.has_waitingroomoptionsupdate());
    EXPECT_EQ(hexOf(request), hex("1a 02 08 01"));

    // The member starts out empty after the switch, so the enabled=true set at the beginning does
    // not come back: the three bytes inside 22 03 are just the note "x".
    request.mutable_waitingroomoptionsupdate()->set_welcomenote("x");
    EXPECT_EQ(request.Option_case(), Request::kWaitingRoomOptionsUpdate);
    EXPECT_FALSE(request.has_waitingroomoptionupdate());
    EXPECT_EQ(hexOf(request), hex("22 03 12 01 78"));

    request.clear_Option();
    EXPECT_EQ(request.Option_case(), Request::OPTION_NOT_SET);
    EXPECT_EQ(hexOf(request), "");

    // On the wire the last member wins; the deprecated member alone still parses.
    const auto both = parsed<Request>("1a 02 08 01 22 02 08 00");
    EXPECT_EQ(both.Option_case(), Request::kWaitingRoomOptionsUpdate);
    // The winning member holds 08 00, an explicit false. Checking presence rather than the value
    // shows that it was really read, since a getter would return false for an absent field as
    // well.
    EXPECT_TRUE(both.waitingroomoptionsupdate().has_enabled());
    const auto old = parsed<Request>("1a 02 08 01");
    EXPECT_EQ(old.Option_case(), Request::kWaitingRoomOptionUpdate);
    EXPECT_TRUE(old.waitingroomoptionupdate().enabled());
}

// --- user stream ------------------------------------------------------------------------

TEST(UserStreamWire, ClientHelloAlwaysCarriesCapabilities)
{
    // The version 317567 needs three varint bytes, lowest seven bits first: ff gives 127, b0 gives
    // 48 times 128, and 13 gives 19 times 16384, which add up to 317567.
    clientService::ClientHello hello;
    hello.set_clientversion(317567);
    // The false value itself is not written, but touching the submessage marks it as present. That
    // is why 12 00 appears, a capabilities record of length zero.
    hello.mutable_capabilities()->set_mediaservervideo(false);
    hello.set_ostype("win");
    EXPECT_EQ(hexOf(hello), hex("08 ff b0 13  12 00  1a 03 77 69 6e"));

    // These two inputs differ just in the trailing 12 00. The receiver can thus tell a client that
    // sent an empty capabilities record from one that sent none.
    const auto back = parsed<clientService::ClientHello>("08 ff b0 13 12 00");
    EXPECT_TRUE(back.has_capabilities());
    EXPECT_FALSE(parsed<clientService::ClientHello>("08 ff b0 13").has_capabilities());
}

// The access record is field 10, so 52 03 follows parts with lower numbers such as the ping (3)
// and the join (1). It comes before the subroom join (11) and the media-server list (13), whose
// rows start with 52.
TEST(UserStreamWire, ClientEventsPutTheAccessRecordAfterTheirPart)
{
    struct Case
    {
        const char* what;
        void (*fill)(clientService::TCPClientEvent*);
        std::string bytes;
    };
    // In the join row, 0a 08 covers room "a" as field 5 (three bytes), subroom "b" as field 6
    // (three bytes) and the time 9 as field 7 (two bytes). A changed value must be matched by the
    // length byte in front of it.
    const std::vector<Case> cases = {
        {"empty ping", [](clientService::TCPClientEvent* e) { e->mutable_pingrequest(); },
         "1a 00  52 03 0a 01 72"},
        {"join",
         [](clientService::TCPClientEvent* e) {
             e->mutable_userstreamrequest()->set_roomid("a");
             e->mutable_userstreamrequest()->set_subroomid("b");
             e->mutable_userstreamrequest()->set_stageappearancetime(9);
         },
         "0a 08 2a 01 61 32 01 62 38 09  52 03 0a 01 72"},
        {"close while quitting",
         [](clientService::TCPClientEvent* e) {
             e->mutable_userstreamclose()->set_reason(clientService::QUITTING);
         },
         "12 02 10 03  52 03 0a 01 72"},
        {"media-server list request",
         [](clientService::TCPClientEvent* e) {
             e->mutable_mediaserverlistrequest()->set_audio(true);
             e->mutable_mediaserverlistrequest()->set_video(true);
         },
         "52 03 0a 01 72  6a 04 08 01 10 01"},
        {"subroom join",
         [](clientService::TCPClientEvent* e) { e->mutable_subroomjoin()->set_subroomid("s"); },
         "52 03 0a 01 72  5a 03 32 01 73"},
        {"state update",
         [](clientService::TCPClientEvent* e) {
             e->mutable_userstateupdate()->set_state(common::ON_BREAK);
             e->mutable_userstateupdate()->set_bandwidthmode(clientService::MINIMUM);
         },
         "22 04 18 09 20 02  52 03 0a 01 72"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clientService::TCPClientEvent event;
        // The access record is filled before the part on purpose of the check: the order of the
        // setter calls has no influence on the bytes, which follow the field numbers.
        event.mutable_accessinfo()->set_requestid("r");
        c.fill(&event);
        EXPECT_EQ(hexOf(event), hex(c.bytes));
    }
}

// Map order is unspecified in ordinary protobuf output, so this expectation relies on the
// serialisation behind hexOf sorting entries by key. Here "city" must precede "initials" although
// it is inserted second.
TEST(UserStreamWire, ParticipantFieldsFollowNumberOrderWithSortedMaps)
{
    clientService::UserStreamReply reply;
    reply.set_userid("u");
    reply.set_displayname("D");
    reply.set_state(common::ON_BREAK);
    reply.set_self(true);
    reply.mutable_permissions()->set_join(true);
    (*reply.mutable_metadata())["initials"] = "AB";
    (*reply.mutable_metadata())["city"] = "X";
    // Indexing the map creates the entry for "s1", and the reference fills it in place. On the
    // wire the entry is a small message with the key as field 1 and the stream as field 2: four
    // key bytes, two for the stream's tag and length, and seven of content make 0d.
    clientService::Stream& stream = (*reply.mutable_mediastreams())["s1"];
    stream.set_type(common::VIDEO_FACE);
    stream.set_uri("q");
    stream.set_upstream(true);
    reply.set_stageappearancetime(5);
    // Field 16 is the first number whose tag no longer fits one byte: 16 times 8 is 128, written
    // as the varint 80 01.
    reply.set_handstate(clientService::RAISED);

    EXPECT_EQ(hexOf(reply), hex("1a 01 44"                                  // displayName 3
                                "20 09"                                     // state 4
                                "40 01"                                     // self 8
                                "52 09 0a 04 63 69 74 79 12 01 58"          // metadata 10: city
                                "52 0e 0a 08 69 6e 69 74 69 61 6c 73 12 02 41 42" // initials
                                "5a 01 75"                                  // userId 11
                                "62 02 28 01"                               // permissions 12
                                "6a 0d 0a 02 73 31 12 07 08 05 12 01 71 20 01" // mediaStreams 13
                                "78 05"                                     // stageAppearanceTime 15
                                "80 01 01"));                               // handState 16
}

TEST(UserStreamWire, ChatMessageInAnEventFollowsNumberOrder)
{
    clientService::TCPServerEvent event;
    // The event owns the chat message, and the pointer is just a way to fill it. The setters run
    // in a mixed order, with the sender's name first although it is field 12 and comes last on the
    // wire.
    common::ChatMessage* chat = event.mutable_chatmessage();
    chat->set_senderdisplayname("N");
    chat->mutable_sender()->set_userid("a");
    chat->mutable_receiver()->set_roomid("r");
    chat->set_time(7);
    chat->set_text("hi");
    chat->set_type(common::DIRECT);
    chat->set_id("m");
    chat->set_language("de");
    chat->set_sourcelanguage("en");
    // The length 20 is hexadecimal for 32, the sum of all nine inner fields. Adding or lengthening
    // a field means changing this byte too.
    EXPECT_EQ(hexOf(event), hex("1a 20"
                                "18 07"          // time 3
                                "22 02 68 69"    // text 4
                                "28 03"          // type 5
                                "32 01 6d"       // id 6
                                "42 02 64 65"    // language 8
                                "4a 02 65 6e"    // sourceLanguage 9
                                "52 03 0a 01 61" // sender 10
                                "5a 03 1a 01 72" // receiver 11
                                "62 01 4e"));    // senderDisplayName 12
}

TEST(UserStreamWire, ServerEventsParseIntoOneEventEach)
{
    // The welcome carries the server's greeting in the same event.
    const auto welcome = parsed<clientService::TCPServerEvent>("52 02 10 04  6a 06 08 07 12 02 08 01");
    EXPECT_EQ(welcome.replyinfo().statuscode(), common::WELCOME);
    // This check is fatal because the following lines read inside the greeting. If it were
    // missing, the getters would return defaults and the later failures would hide the real cause.
    ASSERT_TRUE(welcome.has_hello());
    EXPECT_EQ(welcome.hello().version(), 7);
    EXPECT_TRUE(welcome.hello().capabilities().bandwidthmode());

    // The deprecated waiting-room record still parses but is not the current one.
    const auto old = parsed<clientService::TCPServerEvent>("82 01 02 08 01");
    EXPECT_TRUE(old.has_waitingroomoptionupdate());
    EXPECT_TRUE(old.waitingroomoptionupdate().enabled());
    EXPECT_FALSE(old.has_waitingroomoptionsupdate());

    // The tag 8a 01 is 138, field 17 with a length, while the older record above uses 82 01, which
    // is 130 and so field 16. The content 12 00 is a note that is present but empty, with enabled
    // left out.
    const auto current = parsed<clientService::TCPServerEvent>("8a 01 02 12 00");
    ASSERT_TRUE(current.has_waitingroomoptionsupdate());
    EXPECT_FALSE(current.waitingroomoptionsupdate().has_enabled());
    EXPECT_TRUE(current.waitingroomoptionsupdate().has_welcomenote());

    // The leaving user and the status arrive together: 0a 05 holds the fake flag (48 01, field 9)
    // and the user id (field 11), and in the reply info 10 0d is status 13.
    const auto leave = parsed<clientService::TCPServerEvent>("0a 05 48 01 5a 01 75  52 02 10 0d");
    EXPECT_TRUE(leave.userstreamreply().fake());
    EXPECT_EQ(leave.userstreamreply().userid(), "u");
    EXPECT_EQ(leave.replyinfo().statuscode(), common::USER_LEAVE);
}

TEST(UserStreamWire, UpstreamKindsArePacked)
{
    // Packing writes one tag and one length for the whole list, so the three kinds 1, 5 and 6
    // become 0a 03 01 05 06 instead of three tagged varints.
    clientService::UpstreamAccessKeyChangeEvent event;
    event.add_streamcontenttype(common::AUDIO);
    event.add_streamcontenttype(common::VIDEO_FACE);
    event.add_streamcontenttype(common::VIDEO_SCREEN);
    event.set_data("k");
    EXPECT_EQ(hexOf(event), hex("0a 03 01 05 06  12 01 6b"));

    // A sender that does not pack is read all the same.
    const auto loose = parsed<clientService::UpstreamAccessKeyChangeEvent>("08 01 08 06");
    ASSERT_EQ(loose.streamcontenttype_size(), 2);
    EXPECT_EQ(loose.streamcontenttype(0), common::AUDIO);
    EXPECT_EQ(loose.streamcontenttype(1), common::VIDEO_SCREEN);
}

// --- client-service requests and replies ------------------------------------------------

TEST(ClientServiceWire, RequestsAndRepliesInNumberOrder)
{
    struct Case
    {
        const char* what;
        // The base class pointer lets one table hold requests and replies of different types.
        // Serialising, creating and parsing then go through virtual calls.
        std::unique_ptr<google::protobuf::Message> message;
        std::string bytes;
    };
    // The table is filled with push_back because a case owns its message through a unique_ptr.
    // Elements of a braced initialiser list can only be copied, and such a case can only be moved.
    std::vector<Case> cases;

    auto roomInfo = std::make_unique<clientService::RoomInfoReply>();
    roomInfo->mutable_replyinfo()->set_statuscode(common::ACCEPTED);
    roomInfo->mutable_room()->set_displayname("R");
    roomInfo->set_roomid("id");
    roomInfo->set_tcphost("h:1");
    cases.push_back({"RoomInfoReply writes 1, 5, 6, 21", std::move(roomInfo),
                     "0a 02 10 03  2a 02 69 64  32 03 1a 01 52  aa 01 03 68 3a 31"});

    auto promote = std::make_unique<clientService::PromoteRequest>();
    promote->set_roomid("r");
    promote->set_action(clientService::ALLOW);
    promote->set_permission(common::VIP);
    promote->add_userids("u");
    cases.push_back({"PromoteRequest writes 2, 4, 5, 6", std::move(promote), "10 01  22 01 75  2a 01 72  30 07"});

    // Field numbers above 15 take two tag bytes: f2 01 is 242, field 30 with a length, and 98 02
    // is 280, field 35 as a varint. The timeout 3600 is 90 1c, that is 16 plus 28 times 128.
    auto fakeAdd = std::make_unique<clientService::FakeUserRequest>();
    fakeAdd->set_roomid("r");
    fakeAdd->set_cloneuserid("c");
    fakeAdd->set_count(2);
    fakeAdd->set_timeoutsecond(3600);
    fakeAdd->set_vip(true);
    cases.push_back({"FakeUserRequest to add", std::move(fakeAdd),
                     "2a 01 72  f2 01 01 63  90 02 02  98 02 90 1c  a0 02 01"});

    auto fakeRemove = std::make_unique<clientService::FakeUserRequest>();
    fakeRemove->set_roomid("r");
    fakeRemove->set_removeuserid("f");
    cases.push_back({"FakeUserRequest to remove", std::move(fakeRemove), "2a 01 72  8a 02 01 66"});

    auto check = std::make_unique<clientService::CheckVersionRequest>();
    check->mutable_accessinfo()->set_requestid("q");
    check->set_clientversion(317567);
    cases.push_back({"CheckVersionRequest without token", std::move(check), "0a 03 0a 01 71  30 ff b0 13"});

    auto hand = std::make_unique<clientService::ChangeHandRequest>();
    hand->set_userid("u");
    hand->set_roomid("r");
    hand->set_handstate(clientService::LOWERED);
    cases.push_back({"ChangeHandRequest", std::move(hand), "12 01 75  1a 01 72  20 02"});

    // Repeated strings cannot be packed, so each user id carries its own 1a tag and length, in the
    // order of the add calls.
    auto move = std::make_unique<clientService::MoveUserRequest>();
    move->set_roomid("r");
    move->add_userids("a");
    move->add_userids("b");
    cases.push_back({"MoveUserRequest", std::move(move), "12 01 72  1a 01 61  1a 01 62"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hexOf(*c.message), hex(c.bytes));
        // New gives an empty message of the same concrete type, owned by the caller. The
        // comparison after parsing is done on the bytes again, since the table knows no
        // type-specific getters.
        std::unique_ptr<google::protobuf::Message> back(c.message->New());
        const std::string bytes = fromHex(c.bytes);
        ASSERT_TRUE(back->ParseFromString(bytes));
        EXPECT_EQ(hexOf(*back), hex(c.bytes));
    }
}

// --- room service -----------------------------------------------------------------------

TEST(RoomServiceWire, ListRequestsPackEnumerationsAndKeepTheZeroFlag)
{
    // The offset of 0 is a plain field at its default and leaves no bytes. The skip flag with
    // value 0 does appear, as the middle 00 of 7a 03 01 00 03, because elements of a repeated
    // field are written whatever their value. The limit 1000 is e8 07, 104 plus 7 times 128.
    roomService::RoomListRequest page;
    page.set_limit(1000);
    page.set_offset(0);
    page.add_skipflags(roomService::SKIP_METADATA);
    page.add_skipflags(roomService::SKIP_OTHER_PERMISSIONS);
    page.add_skipflags(roomService::SKIP_UNJOINABLE);
    EXPECT_EQ(hexOf(page), hex("68 e8 07  7a 03 01 00 03"));

    roomService::RoomListRequest one;
    one.set_limit(1);
    one.add_filterroomids("r");
    one.add_filterroomtypes(common::ROOM_TYPE_MEETING);
    EXPECT_EQ(hexOf(one), hex("68 01  92 03 01 72  9a 03 01 03"));

    // The deprecated type is the room-kind enumeration, a varint, not the message RoomType.
    roomService::AvailableTypesRequest types;
    types.set_type(common::ROOM_TYPE_MEETING);
    EXPECT_EQ(hexOf(types), hex("10 03"));

    const auto flags = parsed<roomService::RoomListRequest>("7a 03 01 00 03");
    ASSERT_EQ(flags.skipflags_size(), 3);
    EXPECT_EQ(flags.skipflags(1), roomService::SKIP_OTHER_PERMISSIONS);
}

TEST(RoomServiceWire, FeatureChangeCarriesOneFeatureAndNothingElse)
{
    // The nested room holds just the added feature, so 32 07 wraps the two-byte tag ba 01 (field
    // 23), one length byte and four bytes of id and state. A further field set on the room would
    // show up here.
    roomService::RoomUpdateRequest request;
    request.set_roomid("r");
    common::RoomFeature* feature = request.mutable_room()->add_features();
    feature->set_id(common::RAISE_HANDS);
    feature->set_state(common::ENABLED);
    EXPECT_EQ(hexOf(request), hex("2a 01 72  32 07 ba 01 04 08 08 10 01"));
}

TEST(RoomServiceWire, ListedRoomsAreKeyedByIdInSortedOrder)
{
    roomService::RoomListReply reply;
    (*reply.mutable_rooms())["b"].set_displayname("B");
    (*reply.mutable_rooms())["a"];
    // Room "a" was created by indexing alone, and its empty value is still written as 12 00. It
    // comes first because of its key, although "b" was inserted before it.
    EXPECT_EQ(hexOf(reply), hex("3a 05 0a 01 61 12 00  3a 08 0a 01 62 12 03 1a 01 42"));

    const auto back = parsed<roomService::RoomListReply>("3a 08 0a 01 62 12 03 1a 01 42");
    ASSERT_EQ(back.rooms().count("b"), 1u);
    EXPECT_EQ(back.rooms().at("b").displayname(), "B");

    roomService::RoomCreateReply created;
    created.set_roomid("n");
    // The call is made for its side effect: it marks the room as present, which gives 32 00 even
    // though nothing is set inside.
    created.mutable_room();
    EXPECT_EQ(hexOf(created), hex("32 00  62 01 6e"));
}

// --- meetings ---------------------------------------------------------------------------

TEST(MeetingWire, WrapperFieldsTellAbsentFromEmpty)
{
    struct Case
    {
        const char* what;
        void (*fill)(meetingService::UpdateRequest*);
        std::string bytes;
    };
    // A wrapper is a message around one value, so its presence is separate from that value.
    // Setting the subroom count to 0 gives 5a 00: the wrapper is there, and the zero inside is
    // left out as a default. The dial-in flag false works the same way within the invitee, as 3a
    // 00.
    const std::vector<Case> cases = {
        {"no title", [](meetingService::UpdateRequest*) {}, "12 01 6d"},
        {"empty title", [](meetingService::UpdateRequest* r) { r->mutable_title(); }, "12 01 6d  22 00"},
        {"no subrooms", [](meetingService::UpdateRequest* r) { r->mutable_subroomcount()->set_value(0); },
         "12 01 6d  5a 00"},
        {"time zone", [](meetingService::UpdateRequest* r) { r->mutable_timezone()->set_value("UTC"); },
         "12 01 6d  42 05 0a 03 55 54 43"},
        {"invitee may no longer dial in",
         [](meetingService::UpdateRequest* r) {
             auto* invitee = r->add_updatedinvitees();
             invitee->set_id("i");
             invitee->mutable_allowdialin()->set_value(false);
         },
         "12 01 6d  4a 05 0a 01 69 3a 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        meetingService::UpdateRequest request;
        request.set_id("m");
        c.fill(&request);
        EXPECT_EQ(hexOf(request), hex(c.bytes));
        const auto back = parsed<meetingService::UpdateRequest>(c.bytes);
        // Presence is compared with the request that was built, so the table needs no extra
        // columns. A new row for another wrapper field needs its own has check here to be covered
        // on the way back.
        EXPECT_EQ(back.has_title(), request.has_title());
        EXPECT_EQ(back.has_subroomcount(), request.has_subroomcount());
        EXPECT_EQ(back.has_timezone(), request.has_timezone());
    }
}

TEST(MeetingWire, OldAndNewWaitingRoomRecordsTravelSideBySide)
{
    // The old record is field 9 (4a) and the new one field 11 (5a). They are separate fields
    // rather than members of a oneof, so reading the second does not drop the first.
    const auto meeting = parsed<meetingService::Meeting>("4a 02 08 01  5a 02 08 01  a2 01 01 6d  d0 01 01");
    EXPECT_TRUE(meeting.initialwaitingroomoption().enabled());
    EXPECT_TRUE(meeting.initialwaitingroomoptions().has_enabled());
    EXPECT_EQ(meeting.id(), "m");
    EXPECT_TRUE(meeting.callercanjoinnow());
    // The bytes contain no state, so this checks which value the enumeration gives by default.
    EXPECT_EQ(meeting.state(), meetingService::SCHEDULED);

    meetingService::Invitee invitee;
    invitee.set_displayname("A");
    invitee.set_id("i");
    EXPECT_EQ(hexOf(invitee), hex("0a 01 41  aa 01 01 69"));

    EXPECT_EQ(parsed<meetingService::CanCreateReply>("").status(), meetingService::UNKNOWN);
}

// --- transcription ----------------------------------------------------------------------

TEST(TranscriptionWire, EachSettingIsPresentOrAbsent)
{
    struct Case
    {
        const char* what;
        void (*fill)(transcriptionService::UpdateSettingsRequest*);
        std::string bytes;
    };
    // An empty submessage is a request in itself: 1a 00 says that the status is to change and 22
    // 00 that the translations are, while leaving the field out says nothing about it. The
    // underscore in set_default_ is there because default is a C++ keyword.
    const std::vector<Case> cases = {
        {"nothing to change", [](transcriptionService::UpdateSettingsRequest*) {}, "12 01 72"},
        {"make unavailable", [](transcriptionService::UpdateSettingsRequest* r) { r->mutable_status(); },
         "12 01 72  1a 00"},
        {"clear the translations",
         [](transcriptionService::UpdateSettingsRequest* r) { r->mutable_translations(); }, "12 01 72  22 00"},
        {"room language",
         [](transcriptionService::UpdateSettingsRequest* r) { r->mutable_spokenlanguage()->set_default_("de"); },
         "12 01 72  2a 04 0a 02 64 65"},
        {"switch on", [](transcriptionService::UpdateSettingsRequest* r) { r->mutable_active()->set_active(true); },
         "12 01 72  32 02 08 01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        transcriptionService::UpdateSettingsRequest request;
        request.set_roomid("r");
        c.fill(&request);
        EXPECT_EQ(hexOf(request), hex(c.bytes));
        const auto back = parsed<transcriptionService::UpdateSettingsRequest>(c.bytes);
        EXPECT_EQ(back.has_status(), request.has_status());
        EXPECT_EQ(back.has_translations(), request.has_translations());
        EXPECT_EQ(back.has_spokenlanguage(), request.has_spokenlanguage());
        EXPECT_EQ(back.has_active(), request.has_active());
    }
}

TEST(TranscriptionWire, SettingsReplyNumbersAndTheDefaultField)
{
    // The user settings are a map, so 3a 09 is one entry: key "u" in three bytes, then 12 04 with
    // the language "fr" inside the value. The room language in 32 06 is a record of its own, with
    // "de" as field 1 and the override flag as field 2.
    const auto reply = parsed<transcriptionService::GetSettingsReply>(
        "10 01  1a 02 65 6e  28 03  32 06 0a 02 64 65 10 01  3a 09 0a 01 75 12 04 0a 02 66 72  40 01");
    EXPECT_TRUE(reply.enabled());
    EXPECT_EQ(reply.languages(0), "en");
    EXPECT_EQ(reply.provider(), transcriptionService::SPEECH_ENGINE);
    EXPECT_EQ(reply.spokenlanguage().default_(), "de");
    EXPECT_TRUE(reply.spokenlanguage().allowuseroverride());
    ASSERT_EQ(reply.usersettings().count("u"), 1u);
    EXPECT_EQ(reply.usersettings().at("u").spokenlanguage(), "fr");
    EXPECT_TRUE(reply.active());

    transcriptionService::SetProviderRequest provider;
    provider.set_provider(transcriptionService::RESEARCH_B);
    EXPECT_EQ(hexOf(provider), hex("20 04"));

    transcriptionService::LanguagesRequest languages;
    languages.set_roomid("r");
    EXPECT_EQ(hexOf(languages), hex("1a 01 72"));
}

// --- open enumerations and unknown fields -----------------------------------------------

// A number that the enumeration does not declare (a newer platform) stays in the
// field as it is and is written back unchanged.
TEST(SchemaWire, UndeclaredEnumerationNumbersAreKept)
{
    // Messages and fields are named as text so that one loop can reach types from several packages
    // through descriptors. The number repeats the value byte: 48 05 is field 9 holding 5.
    struct Case
    {
        std::string message;
        std::string field;
        std::string bytes;
        int number;
    };
    const std::vector<Case> cases = {
        {"clientService.UserStreamClose", "reason", "10 01", 1},
        {"clientService.UserStreamClose", "reason", "10 04", 4},
        {"clientService.UserStreamClose", "reason", "10 05", 5},
        {"toolboxService.Option", "type", "40 07", 7},
        {"toolboxService.Option", "style", "28 09", 9},
        {"toolboxService.Option", "state", "48 05", 5},
        {"liveService.RoomEventReply", "eventType", "10 05", 5},
        {"liveService.CompanyEventReply", "eventType", "10 02", 2},
        {"liveService.CompanyEventReply", "eventType", "10 03", 3},
        {"meetingService.CanCreateReply", "status", "10 09", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + "." + c.field + " = " + std::to_string(c.number));
        const google::protobuf::Descriptor* type =
            google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(c.message);
        // The check has to be fatal, because a misspelt name gives a null descriptor and the next
        // step would use it to look up the prototype.
        ASSERT_NE(type, nullptr);
        std::unique_ptr<google::protobuf::Message> message(
            google::protobuf::MessageFactory::generated_factory()->GetPrototype(type)->New());
        ASSERT_TRUE(message->ParseFromString(fromHex(c.bytes)));
        const google::protobuf::FieldDescriptor* field = type->FindFieldByName(c.field);
        ASSERT_NE(field, nullptr);
        // GetEnumValue returns the raw integer, so it works for numbers that have no declared
        // value to describe them.
        EXPECT_EQ(message->GetReflection()->GetEnumValue(*message, field), c.number);
        // This guards the table itself: once the schema declares one of these numbers, the row no
        // longer tests an undeclared value and fails here.
        EXPECT_EQ(field->enum_type()->FindValueByNumber(c.number), nullptr);
        EXPECT_EQ(hexOf(*message), hex(c.bytes));
    }
    // For a number without a declared name the generated function returns an empty text, so code
    // that logs names has to expect that.
    EXPECT_EQ(clientService::CloseReason_Name(static_cast<clientService::CloseReason>(4)), "");
    EXPECT_EQ(liveService::RoomEventType_Name(liveService::ROOM_STREAM_WELCOME), "ROOM_STREAM_WELCOME");
}

TEST(SchemaWire, UnknownFieldsArePreservedAfterTheDeclaredOnes)
{
    struct Case
    {
        std::string message;
        std::string in;
        std::string out;
    };
    // Unknown fields move behind the declared ones of the same message, not to the end of the
    // whole event. In the nested row the unknown a0 01 05 (field 20) goes after the user id but
    // stays inside the record, whose length remains 06.
    const std::vector<Case> cases = {
        {"liveService.RoomEventReply", "a2 06 01 78  10 01", "10 01  a2 06 01 78"},
        {"clientService.TCPServerEvent", "f8 01 2a  52 02 10 04", "52 02 10 04  f8 01 2a"},
        {"clientService.TCPServerEvent", "0a 06 a0 01 05 5a 01 75", "0a 06 5a 01 75 a0 01 05"},
        {"toolboxService.ListToolsReply", "12 05 0a 01 63 68 01  a8 01 02", "12 05 0a 01 63 68 01  a8 01 02"},
        {"roomStateService.WaitingRoomOptions", "18 01  08 00", "08 00  18 01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + ": " + c.in);
        const google::protobuf::Descriptor* type =
            google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(c.message);
        ASSERT_NE(type, nullptr);
        // The prototype belongs to the factory and is shared, so it is used just to create the
        // three messages, each of which is owned here.
        const google::protobuf::Message* prototype =
            google::protobuf::MessageFactory::generated_factory()->GetPrototype(type);
        std::unique_ptr<google::protobuf::Message> message(prototype->New());
        ASSERT_TRUE(message->ParseFromString(fromHex(c.in)));
        EXPECT_EQ(hexOf(*message), hex(c.out));

        // Copies and merges carry the unknown fields along.
        std::unique_ptr<google::protobuf::Message> copy(prototype->New());
        copy->CopyFrom(*message);
        EXPECT_EQ(hexOf(*copy), hex(c.out));
        // Merging appends to what the target already holds. Starting from an empty message makes
        // the result equal to the source, which is why the same expected bytes apply.
        std::unique_ptr<google::protobuf::Message> merged(prototype->New());
        merged->MergeFrom(*message);
        EXPECT_EQ(hexOf(*merged), hex(c.out));
    }
}

} // namespace
