/*
 * Checks how a platform user turns records into room objects and signals. The fixture supplies a
 * RoomModel holding rooms A and B; its tests build a user from a record, watch the user or its
 * room objects, then apply further records or change the model. They assert object identity,
 * signal counts and captured log records, so watchers have to be attached before the change they
 * count. Two plain tests cover source mapping and the log form.
 */
#include <sstream>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "directory/platform_user.h"
#include "directory/user_source.h"
#include "directory_test_util.h"
#include "log_capture.h"
#include "roomstate/room_model.h"
#include "roomstate/subroom.h"
#include "spin_until.h"

namespace {

class PlatformUserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rooms.updateRooms({ roomRecord("A", "Alpha", { "a1", "a2" }), roomRecord("B", "Beta") });
        // Cleared after the rooms are filled, so the exact warning counts in the tests cover only
        // what the tests themselves cause.
        LogCapture::instance().clear();
    }

    RoomModel rooms;
};

TEST(UserSourceTest, MapsThePlatformsSources)
{
    EXPECT_EQ(userSourceFromProto(common::UserSource(0)), UserSource::App);
    EXPECT_EQ(userSourceFromProto(common::UserSource(1)), UserSource::Fake);
    EXPECT_EQ(userSourceFromProto(common::UserSource(2)), UserSource::DialIn);
    // 7 lies outside the mapped values and has to end as Unknown, not as a number cast to the
    // enum.
    EXPECT_EQ(userSourceFromProto(common::UserSource(7)), UserSource::Unknown);
}

TEST(PlatformUserInfoTest, LogForm)
{
    std::ostringstream none;
    none << userRecord("u1", "Ann");
    EXPECT_EQ(none.str(), "PlatformUserInfo{id=u1,rooms=[]}");
    std::ostringstream two;
    // Given as B then A but printed as A then B: the log form orders rooms by id, not by their
    // order in the record. The name Ann is not printed.
    two << userRecord("u1", "Ann", { { "B", "b", false }, { "A", "a", true } });
    EXPECT_EQ(two.str(),
        "PlatformUserInfo{id=u1,rooms=[{roomId=A,subroomId=a,isOnBreak=true},{roomId=B,subroomId=b,isOnBreak="
        "false}]}");
}

TEST_F(PlatformUserTest, RoomChangesTable)
{
    PlatformUser user(&rooms, userRecord("u1", "Ann", { { "A", "a1", false } }), nullptr);
    ASSERT_EQ(user.rooms().size(), 1);
    PlatformUserRoom* inA = user.rooms().value("A");
    ASSERT_NE(inA->subroom(), nullptr);
    EXPECT_EQ(inA->subroom()->id(), "a1");

    QSignalSpy roomsChanged(&user, &PlatformUser::roomsChanged);
    QSignalSpy breakChanged(inA, &PlatformUserRoom::isOnBreakChanged);
    QSignalSpy subroomIdChanged(inA, &PlatformUserRoom::subroomIdChanged);
    QSignalSpy subroomChanged(inA, &PlatformUserRoom::subroomChanged);

    // Only the break flag: the room object tells, the user's room set does not change.
    user.setUserInfo(userRecord("u1", "Ann", { { "A", "a1", true } }));
    EXPECT_EQ(breakChanged.count(), 1);
    EXPECT_EQ(roomsChanged.count(), 0);
    EXPECT_TRUE(inA->isOnBreak());

    // Another subroom of the same room: same object, new subroom.
    user.setUserInfo(userRecord("u1", "Ann", { { "A", "a2", true } }));
    EXPECT_EQ(user.rooms().value("A"), inA);
    EXPECT_EQ(subroomIdChanged.count(), 1);
    EXPECT_EQ(subroomChanged.count(), 1);
    // The break change left this at 0, so the 1 comes from the move from a1 to a2: a new subroom
    // counts as a change of the user's rooms even though the key A stays.
    EXPECT_EQ(roomsChanged.count(), 1);
    EXPECT_EQ(inA->subroom()->id(), "a2");

    // A second room, then the first dropped: one roomsChanged each.
    roomsChanged.clear();
    user.setUserInfo(userRecord("u1", "Ann", { { "A", "a2", true }, { "B", nilId(), false } }));
    EXPECT_EQ(roomsChanged.count(), 1);
    EXPECT_EQ(user.rooms().keys(), QStringList({ "A", "B" }));
    // QPointer turns null when the object is destroyed, which lets the test see both that it
    // outlives setUserInfo and that it goes later.
    QPointer<PlatformUserRoom> dropped = inA;
    user.setUserInfo(userRecord("u1", "Ann", { { "B", nilId(), false } }));
    EXPECT_EQ(roomsChanged.count(), 2);
    EXPECT_EQ(user.rooms().keys(), QStringList({ "B" }));
    EXPECT_FALSE(dropped.isNull()) << "deleted later, so bindings stay valid until the event loop runs";
    EXPECT_TRUE(spinUntil([&] { return dropped.isNull(); }));
}

TEST_F(PlatformUserTest, UnknownRoomsAndOtherPeopleAreRefused)
{
    PlatformUser user(&rooms, userRecord("u1", "Ann", { { "X", "", false } }), nullptr);
    EXPECT_TRUE(user.rooms().isEmpty());
    const auto warnings = LogCapture::instance().withMessage("non-existent room");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].field("obj"), "PlatformUser{id=u1}");
    EXPECT_EQ(warnings[0].field("roomId"), "X");

    QSignalSpy nameChanged(&user, &PlatformUser::nameChanged);
    // A record with another id must not be applied: the name stays Ann, no signal goes out and one
    // mismatch is logged.
    user.setUserInfo(userRecord("u2", "Bob", { { "A", "", false } }));
    EXPECT_EQ(user.name(), "Ann");
    EXPECT_EQ(nameChanged.count(), 0);
    EXPECT_EQ(LogCapture::instance().withMessage("ids don't match").size(), 1u);

    // Caught by hand so that the message can be compared as well as the type.
    try {
        PlatformUser nobody(&rooms, userRecord("", "Nobody"), nullptr);
        ADD_FAILURE() << "a user without id was created";
    } catch (const flog::exception& e) {
        EXPECT_STREQ(e.what(), "cannot create platform user without id");
    }
}

TEST_F(PlatformUserTest, ScalarChangesSignalInOrder)
{
    PlatformUser user(&rooms, userRecord("u1", "Ann"), nullptr);
    // One shared list keeps the relative order of the signals, which separate spies would not
    // show.
    std::vector<std::string> order;
    QObject::connect(&user, &PlatformUser::nameChanged, [&] { order.push_back("name"); });
    QObject::connect(&user, &PlatformUser::cityChanged, [&] { order.push_back("city"); });
    QObject::connect(&user, &PlatformUser::userSourceChanged, [&] { order.push_back("userSource"); });
    QObject::connect(&user, &PlatformUser::inWaitingRoomChanged, [&] { order.push_back("inWaitingRoom"); });
    PlatformUserInfo next = userRecord("u1", "Anna", {}, "Rome");
    next.userSource = UserSource::DialIn;
    next.inWaitingRoom = true;
    user.setUserInfo(next);
    EXPECT_EQ(order, (std::vector<std::string> { "name", "city", "userSource", "inWaitingRoom" }));
    // The same record again changes nothing, so the list stays at 4 entries.
    user.setUserInfo(next);
    EXPECT_EQ(order.size(), 4u);
}

TEST_F(PlatformUserTest, ARoomThatGoesAwayLeavesAnEmptyRoomObject)
{
    PlatformUser user(&rooms, userRecord("u1", "Ann", { { "B", nilId(), false } }), nullptr);
    PlatformUserRoom* inB = user.rooms().value("B");
    QSignalSpy subroomChanged(inB, &PlatformUserRoom::subroomChanged);
    rooms.removeRooms({ "B" });
    ASSERT_TRUE(spinUntil([&] { return inB->room() == nullptr; }));
    EXPECT_EQ(inB->subroom(), nullptr);
    // The object's own roomId is emptied while the user's map still holds it under B, so key and
    // roomId can differ after a room is removed.
    EXPECT_TRUE(inB->roomId().isEmpty());
    EXPECT_GE(subroomChanged.count(), 1);
    EXPECT_EQ(user.rooms().value("B"), inB) << "kept until the user's rooms change";
}

} // namespace
