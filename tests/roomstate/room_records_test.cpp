/*
 * Exercises the conversion of platform room messages into RoomInfo, and the text that the log
 * formatter gives for room, chat and user records. The room tests start from one base message,
 * change a few fields, pass it through serialization and look at the record that results. Reported
 * problems are read from the shared LogCapture, which keeps earlier records and so is cleared just
 * before the call under test. The printer tests build records by hand and compare the whole text
 * or, for the long records, its beginning and single fields.
 */
#include <gtest/gtest.h>

#include "common/room.pb.h"
#include "log_capture.h"
#include "roomstate/chat_msg_info.h"
#include "roomstate/room_info.h"
#include "roomstate/user_enums.h"
#include "roomstate/user_info.h"

namespace {

// Sets a name, a type, a sort value and the join permission; the remaining fields stay unset, so
// that the helper's defaults show up in the record.
common::Room baseRoom()
{
    common::Room room;
    room.set_displayname("Team");
    room.set_type(common::ROOM_TYPE_ROOM);
    room.set_sort(-3);
    room.mutable_mypermissions()->set_join(true);
    return room;
}

common::Room parsed(const common::Room& room)
{
    // The helpers read real wire messages, as they arrive from the platform.
    common::Room out;
    // A failed parse is recorded here but does not stop the test, which then goes on with whatever
    // the message holds.
    EXPECT_TRUE(out.ParseFromString(room.SerializeAsString()));
    return out;
}

TEST(RoomHelpersTest, CreateFillsDefaultsAndTheLobby)
{
    const RoomInfo info = roomHelpers::createRoomInfo("r1", parsed(baseRoom()));
    EXPECT_EQ(info.id, "r1");
    EXPECT_EQ(info.name, "Team");
    // The message has no parent id, and the record is expected to hold nilId() in its place.
    EXPECT_EQ(info.parentId, nilId());
    EXPECT_EQ(info.type, RoomType::StaticRoom);
    EXPECT_TRUE(info.joinable);
    EXPECT_FALSE(info.editable);
    EXPECT_EQ(info.sortIndex, -3);
    // The message lists no subrooms, so this one entry comes from the helper. The size is asserted
    // because first() needs a container that is not empty.
    ASSERT_EQ(info.subrooms.size(), 1);
    EXPECT_EQ(info.subrooms.first(), (SubroomInfo { nilId(), QString(), 0 }));
}

TEST(RoomHelpersTest, UpdateTable)
{
    LogCapture& logs = LogCapture::instance();
    // One row of the table: edit changes a fresh base message, and check looks at the record made
    // from it.
    struct Case {
        const char* name;
        std::function<void(common::Room&)> edit;
        std::function<void(const RoomInfo&)> check;
        const char* errorLog; // nullptr: no error record
    };
    // The quota is unsigned in the message but has to fit a signed 32-bit value: 4294967295
    // becomes 2147483647 with an error record, while 100 passes unchanged. Two types end as
    // RoomType::Unknown in different ways: ROOM_TYPE_KEEP with an error record, the bare number 7
    // without one.
    const std::vector<Case> cases = {
        { "spectator mode", [](common::Room& r) { r.set_mode(common::ROOM_MODE_SPECTATOR); },
            [](const RoomInfo& i) { EXPECT_TRUE(i.allowSpectators); }, nullptr },
        { "deprecated flag alone",
            [](common::Room& r) {
                // The flag says yes and the mode says normal. The record follows the mode, so
                // spectators stay off.
                r.set_allowspectators(true);
                r.set_mode(common::ROOM_MODE_NORMAL);
            },
            [](const RoomInfo& i) { EXPECT_FALSE(i.allowSpectators); }, nullptr },
        { "quota too large", [](common::Room& r) { r.mutable_quotas()->set_activeparticipants(4294967295u); },
            [](const RoomInfo& i) { EXPECT_EQ(i.maxActiveParticipants, 2147483647); },
            "max active participants size of room is too large" },
        { "quota", [](common::Room& r) { r.mutable_quotas()->set_activeparticipants(100); },
            [](const RoomInfo& i) { EXPECT_EQ(i.maxActiveParticipants, 100); }, nullptr },
        { "first feature entry decides",
            [](common::Room& r) {
                // Two entries share the id RAISE_HANDS, first disabled and then enabled. The later
                // duplicate must not override the first, so raiseHands stays false.
                auto* off = r.add_features();
                off->set_id(common::RAISE_HANDS);
                off->set_state(common::DISABLED);
                auto* on = r.add_features();
                on->set_id(common::RAISE_HANDS);
                on->set_state(common::ENABLED);
                // A different id behind the duplicates still has to take effect, so a repeated
                // entry must not end the scan.
                auto* blur = r.add_features();
                blur->set_id(common::ENFORCE_LEGACY_BLUR);
                blur->set_state(common::ENABLED);
            },
            [](const RoomInfo& i) {
                EXPECT_FALSE(i.raiseHands);
                EXPECT_TRUE(i.enforceLegacyBlur);
            },
            nullptr },
        { "room type keep", [](common::Room& r) { r.set_type(common::ROOM_TYPE_KEEP); },
            [](const RoomInfo& i) { EXPECT_EQ(i.type, RoomType::Unknown); },
            "convert encountered an unexpected room type" },
        { "room type 7", [](common::Room& r) { r.set_type(common::RoomType(7)); },
            [](const RoomInfo& i) { EXPECT_EQ(i.type, RoomType::Unknown); }, nullptr },
        { "department with parent",
            [](common::Room& r) {
                r.set_type(common::ROOM_TYPE_DEPARTMENT);
                r.set_parentid("p");
            },
            [](const RoomInfo& i) {
                EXPECT_EQ(i.type, RoomType::Department);
                EXPECT_EQ(i.parentId, "p");
            },
            nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        common::Room room = baseRoom();
        c.edit(room);
        // Cleared after the edit and right before the conversion, so that the count below belongs
        // to this row alone.
        logs.clear();
        c.check(roomHelpers::createRoomInfo("r", parsed(room)));
        const auto problems = logs.problems();
        if (c.errorLog) {
            // Asserted because problems[0] is read next. A failure here leaves the whole test, so
            // the later rows do not run.
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_EQ(problems[0], c.errorLog);
        } else {
            EXPECT_TRUE(problems.empty());
        }
    }
}

TEST(RoomHelpersTest, ChangesAndSubroomMerge)
{
    common::Room room = baseRoom();
    // The message stores this entry under a map key that differs from its own id. The lookups
    // below use "g1", so the id inside the entry decides.
    common::SubRoom sub;
    sub.set_id("g1");
    sub.set_displayname("Math");
    // The largest unsigned 32-bit value, which would read as -1 in a signed int. The record must
    // keep it unsigned.
    sub.set_sort(4294967295u);
    (*room.mutable_subrooms())["ignored-key"] = sub;
    RoomInfo info;
    // The return value tells whether the record changed: the first call fills an empty record, and
    // the second brings the same content and returns false.
    EXPECT_TRUE(roomHelpers::updateRoomInfo(info, "r", parsed(room)));
    EXPECT_FALSE(roomHelpers::updateRoomInfo(info, "r", parsed(room)));
    ASSERT_EQ(info.subrooms.size(), 2);
    EXPECT_EQ(info.subrooms.value("g1").name, "Math");
    EXPECT_EQ(info.subrooms.value("g1").sort, 4294967295u);

    // Subrooms absent from the next message are dropped from the record, not kept from the earlier
    // merge. The lobby stays although the message does not list it.
    room.mutable_subrooms()->clear();
    EXPECT_TRUE(roomHelpers::updateRoomInfo(info, "r", parsed(room)));
    EXPECT_EQ(info.subrooms.keys(), QStringList { nilId() });

    try {
        // The record already belongs to "r". An update under another id throws and must leave the
        // stored id as it was.
        roomHelpers::updateRoomInfo(info, "other", parsed(room));
        FAIL() << "no exception";
    } catch (const flog::exception& e) {
        EXPECT_STREQ(e.what(), "room ids do not match");
    }
    EXPECT_EQ(info.id, "r");
}

TEST(RecordPrintersTest, Texts)
{
    EXPECT_EQ(flog::detail::formatValue(RoomType::Department), "Department");
    // Numbers without a matching name still print: RoomType falls back to "Unknown",
    // UserPermissionType to a text that names the type.
    EXPECT_EQ(flog::detail::formatValue(static_cast<RoomType>(9)), "Unknown");
    EXPECT_EQ(flog::detail::formatValue(UserPermissionType::Audio), "Audio");
    EXPECT_EQ(flog::detail::formatValue(static_cast<UserPermissionType>(8)), "unknown UserPermissionType");
    EXPECT_EQ(
        flog::detail::formatValue(SubroomInfo { "s", "Math", 3 }), "SubroomInfo{id=s,name=Math,sort=3}");

    ChatMsgInfo chat;
    chat.msgId = "m1";
    chat.type = ChatMsgType::Direct;
    chat.subType = static_cast<ChatMsgType::SubType>(7);
    EXPECT_EQ(flog::detail::formatValue(chat), "ChatMsgInfo{msgId=m1,type=Direct,subType=invalid}");

    RoomInfo room;
    room.id = "r";
    room.type = RoomType::Meeting;
    room.raiseHands = true;
    const std::string printed = flog::detail::formatValue(room);
    // Searching backwards from position 0 can only match at the very start, so this is a "starts
    // with" test. Fields further back can change without touching it.
    EXPECT_EQ(printed.rfind("RoomInfo{id=r,type=Meeting,joinable=false,editable=false,subrooms=0,", 0), 0u)
        << printed;
    EXPECT_NE(printed.find(",raiseHands=true,"), std::string::npos);
}

TEST(UserInfoTest, EqualityAndPrinter)
{
    UserInfo a;
    a.id = "u1";
    a.self = true;
    a.audioAllowed = true;
    a.source = UserSource::DialIn;
    a.handState = UserHandState::Raised;
    UserInfo b = a;
    EXPECT_EQ(a, b);
    // The time of the hand change counts for equality but is not printed, so two unequal records
    // can give the same text.
    b.handStateChangeTime = 5;
    EXPECT_NE(a, b);
    EXPECT_EQ(flog::detail::formatValue(a), flog::detail::formatValue(b));
    const std::string printed = flog::detail::formatValue(a);
    // Flags that are set are joined with a plus sign, here self and audio; a record without any
    // prints empty braces.
    EXPECT_EQ(printed.rfind("UserInfo{id=u1,source=DialIn,flags={self+audio},stageAppearanceTime=", 0), 0u)
        << printed;
    EXPECT_NE(printed.find(",handState=Raised}"), std::string::npos);
    EXPECT_NE(flog::detail::formatValue(UserInfo()).find("flags={}"), std::string::npos);
}

} // namespace
