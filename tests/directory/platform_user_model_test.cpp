/*
 * Tests how records of people pass through a chain of models: PlatformUserModel holds one row per
 * person, FlatPlatformUserModel derives one row per person and room from it, and a proxy over each
 * filters and sorts. Every test feeds the first model with updateUsers or removeUsers and reads
 * the effect further along the chain. The room model supplies the room names used for sorting and
 * decides which rooms are known.
 */
#include <functional>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "directory/flat_platform_user_model.h"
#include "directory/platform_user_model.h"
#include "directory_test_util.h"
#include "log_capture.h"
#include "model_tester.h"
#include "roomstate/room_model.h"
#include "spin_until.h"

namespace {

QStringList userIds(const QAbstractItemModel& model)
{
    return rowIds<PlatformUser>(model, [](PlatformUser* user) { return user->id(); });
}

// Written as person@room, so somebody in two rooms gives two different entries, such as "u1@A" and
// "u1@B".
QStringList flatIds(const QAbstractItemModel& model)
{
    return rowIds<PlatformUserWithRoom>(model,
        [](PlatformUserWithRoom* item) { return item->user()->id() + "@" + item->userRoom()->roomId(); });
}

// The members build on one another in declaration order: rooms, people, flat rows, then the
// testers. Reordering them would hand a model a source that is not constructed yet.
class PlatformUserModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ids and names sort in opposite directions: room A is called Zeta and room B Alpha. A
        // test can thus tell sorting by room name from sorting by id.
        rooms.updateRooms({ roomRecord("A", "Zeta", { "a1", "a2" }), roomRecord("B", "Alpha") });
        LogCapture::instance().clear();
    }

    RoomModel rooms;
    PlatformUserModel users { &rooms, nullptr };
    FlatPlatformUserModel flat { &users, nullptr };
    ModelTester usersTester { &users };
    ModelTester flatTester { &flat };
};

TEST_F(PlatformUserModelTest, BatchesAddOnlyNewPeopleAndRemoveByIds)
{
    QSignalSpy sizeChanged(&users, &PlatformUserModel::sizeChanged);
    QSignalSpy added(&users, &PlatformUserModel::usersAdded);
    QSignalSpy removed(&users, &PlatformUserModel::usersRemoved);

    // The record without an id is skipped and logged, and the two others keep their batch order:
    // u2 in row 0, u1 in row 1.
    users.updateUsers({ userRecord("u2", "Bob"), userRecord("", "Nobody"), userRecord("u1", "Ann") });
    EXPECT_EQ(userIds(users), QStringList({ "u2", "u1" }));
    ASSERT_EQ(added.count(), 1);
    const auto addedUsers = added[0][0].value<QList<PlatformUser*>>();
    ASSERT_EQ(addedUsers.size(), 2);
    EXPECT_EQ(addedUsers[0]->id(), "u2");
    EXPECT_EQ(LogCapture::instance().withMessage("PlatformUserInfo id is empty").size(), 1u);

    // Only known people: rows change through the users' signals, no size or added signal.
    QSignalSpy dataChanged(&users, &QAbstractItemModel::dataChanged);
    sizeChanged.clear();
    users.updateUsers({ userRecord("u1", "Anna") });
    EXPECT_EQ(sizeChanged.count(), 0);
    EXPECT_EQ(added.count(), 1);
    ASSERT_EQ(dataChanged.count(), 1);
    EXPECT_EQ(dataChanged[0][0].toModelIndex().row(), 1);
    PlatformUserInfo silent = userRecord("u1", "Anna");
    // These two fields are the only difference from the previous record, so any row change would
    // come from them.
    silent.inWaitingRoom = true;
    silent.userSource = UserSource::Fake;
    users.updateUsers({ silent });
    EXPECT_EQ(dataChanged.count(), 1) << "waiting-room and source changes do not touch the row";

    // Ids that are all unknown cause no signal. Once one id is known, the signal carries the whole
    // request, including the unknown "x".
    users.removeUsers({ "x", "y" });
    EXPECT_EQ(removed.count(), 0);
    users.removeUsers({ "x", "u2" });
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][0].toStringList(), QStringList({ "x", "u2" }));
    EXPECT_EQ(userIds(users), QStringList({ "u1" }));

    users.clear();
    EXPECT_EQ(users.rowCount(), 0);
}

// The change signal is expected three times: when the id is set although nobody has it yet, when
// that person arrives, and when the person is removed. Setting the same id again adds none.
TEST_F(PlatformUserModelTest, SelfUserFollowsTheIdAndTheBatches)
{
    QSignalSpy selfChanged(&users, &PlatformUserModel::selfUserChanged);
    users.setSelfUserId("me");
    EXPECT_EQ(users.selfUser(), nullptr);
    EXPECT_EQ(selfChanged.count(), 1);
    users.setSelfUserId("me");
    EXPECT_EQ(selfChanged.count(), 1);

    users.updateUsers({ userRecord("me", "Me") });
    ASSERT_NE(users.selfUser(), nullptr);
    EXPECT_EQ(users.selfUser()->id(), "me");
    EXPECT_EQ(selfChanged.count(), 2);

    users.removeUsers({ "me" });
    // Waited for instead of checked at once, so the test does not require the pointer to be
    // cleared within removeUsers itself.
    ASSERT_TRUE(spinUntil([&] { return users.selfUser() == nullptr; }));
    EXPECT_EQ(selfChanged.count(), 3);
}

TEST_F(PlatformUserModelTest, ProxyFiltersByRoomSubroomAndWordStarts)
{
    // Chosen for the edges: u2 has "Ann" after a hyphen, u3 has it in mid-word, u4 is in no room
    // and u5 is in a room the room model does not know.
    users.updateUsers({
        userRecord("u1", "Anna", { { "A", "a1", false } }, "Berlin"),
        userRecord("u2", "Mary-Ann", { { "A", "a2", false } }),
        userRecord("u3", "Joann", { { "B", nilId(), false } }),
        userRecord("u4", "Nobody"),
        userRecord("u5", "Ghost", { { "X", "", false } }),
    });
    PlatformUserProxyModel proxy;
    ModelTester proxyTester(&proxy);
    proxy.setSourceModel(&users);

    struct Case {
        QString room, subroom, text;
        QStringList expected;
    };
    // Rows come in name order: Anna, Ghost, Joann, Mary-Ann, Nobody. "ann" finds Anna and Mary-Ann
    // but not Joann, since a match must begin a word. Search words may come in any order and hit
    // name or city. Text of spaces alone matches nobody, unlike empty text. A subroom filter works
    // without a room, and filtering by the unknown room X shows nobody, not even u5.
    const std::vector<Case> cases {
        { "", "", "", { "u1", "u5", "u3", "u2", "u4" } },
        { "", "", "ann", { "u1", "u2" } },
        { "", "", "berlin anna", { "u1" } },
        { "", "", "   ", {} },
        { "A", "", "", { "u1", "u2" } },
        { "A", "a2", "", { "u2" } },
        { "B", "a2", "", {} },
        { "", nilId(), "", { "u3" } },
        { "X", "", "", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.room + "|" + c.subroom + "|" + c.text).toStdString());
        // All three filters are set for every case, so nothing is left over from the previous one.
        proxy.setFilterRoomId(c.room);
        proxy.setFilterSubroomId(c.subroom);
        proxy.setFilterString(c.text);
        EXPECT_EQ(userIds(proxy), c.expected);
    }

    QSortFilterProxyModel other;
    // A source of another type is refused: the proxy keeps its former source and logs the attempt.
    proxy.setSourceModel(&other);
    EXPECT_EQ(proxy.sourceModel(), &users);
    EXPECT_EQ(LogCapture::instance()
                  .withMessage("PlatformUserProxyModel only accepts PlatformUserModel as source")
                  .size(),
        1u);
}

// "Earlier" comes first despite its late city. Among the three called "Same", Athens precedes
// Oslo, and the two in Oslo are decided by id, where "B" sorts before "b".
TEST_F(PlatformUserModelTest, ProxyOrdersByNameCityThenIdCaseSensitively)
{
    users.updateUsers({ userRecord("b", "Same", {}, "Oslo"), userRecord("B", "Same", {}, "Oslo"),
        userRecord("c", "Same", {}, "Athens"), userRecord("d", "Earlier", {}, "Zurich") });
    PlatformUserProxyModel proxy;
    proxy.setSourceModel(&users);
    EXPECT_EQ(userIds(proxy), QStringList({ "d", "c", "B", "b" }));
}

TEST_F(PlatformUserModelTest, FlatModelHasOneRowPerPersonAndRoom)
{
    QSignalSpy flatSize(&flat, &FlatPlatformUserModel::sizeChanged);
    // u2 is in no room and therefore has no flat row at all.
    users.updateUsers({ userRecord("u1", "Ann", { { "A", "a1", false }, { "B", nilId(), false } }),
        userRecord("u2", "Bob") });
    EXPECT_EQ(flatIds(flat), QStringList({ "u1@A", "u1@B" }));

    // A move from A to B: one row out, one in, the count unchanged.
    users.updateUsers({ userRecord("u2", "Bob", { { "A", "a1", false } }) });
    // The previous update gave u2 its first row and so changed the size; only the move itself is
    // to be counted.
    flatSize.clear();
    users.updateUsers({ userRecord("u2", "Bob", { { "B", nilId(), false } }) });
    EXPECT_EQ(flatIds(flat), QStringList({ "u1@A", "u1@B", "u2@B" }));
    EXPECT_EQ(flatSize.count(), 0);

    // A subroom change keeps the row and refreshes it.
    QSignalSpy dataChanged(&flat, &QAbstractItemModel::dataChanged);
    // A row is identified by person and room, so going from a1 to a2 within A neither removes nor
    // inserts one.
    users.updateUsers({ userRecord("u1", "Ann", { { "A", "a2", false }, { "B", nilId(), false } }) });
    EXPECT_EQ(flatIds(flat), QStringList({ "u1@A", "u1@B", "u2@B" }));
    EXPECT_GE(dataChanged.count(), 1);

    users.removeUsers({ "u1" });
    EXPECT_EQ(flatIds(flat), QStringList({ "u2@B" }));
}

// The rooms' counts kept by the flat model agree with a proxy filtered on each room through
// arrivals, moves (same row count, other rooms), group changes and departures, and each change
// is announced.
TEST_F(PlatformUserModelTest, FlatModelCountsPeoplePerRoomLikeTheProxy)
{
    FlatPlatformUserProxyModel inA;
    FlatPlatformUserProxyModel inB;
    inA.setSourceModel(&flat);
    inB.setSourceModel(&flat);
    inA.setFilterRoomId("A");
    inB.setFilterRoomId("B");
    QSignalSpy changed(&flat, &FlatPlatformUserModel::roomUserCountsChanged);
    // Compares the model's own counts with the expected numbers and with the size of a proxy
    // filtered on the same room, so the two ways of counting cannot drift apart unnoticed.
    const auto expectCounts = [&](int a, int b, const char* step) {
        EXPECT_EQ(flat.userCountInRoom("A"), a) << step;
        EXPECT_EQ(flat.userCountInRoom("B"), b) << step;
        EXPECT_EQ(flat.userCountInRoom("A"), inA.size()) << step;
        EXPECT_EQ(flat.userCountInRoom("B"), inB.size()) << step;
        EXPECT_EQ(flat.userCountInRoom("unknown"), 0) << step;
    };
    expectCounts(0, 0, "empty");

    // Ann counts in both rooms, Bob in A and Cid in none, which gives 2 for A and 1 for B.
    users.updateUsers({ userRecord("u1", "Ann", { { "A", "a1", false }, { "B", nilId(), false } }),
        userRecord("u2", "Bob", { { "A", "a2", false } }), userRecord("u3", "Cid") });
    expectCounts(2, 1, "arrivals");
    EXPECT_GE(changed.count(), 1);

    struct Step {
        const char* name;
        std::function<void()> change;
        int a;
        int b;
    };
    // The steps are cumulative, so their order is part of the expected numbers: A and B go from 2
    // and 1 to 1 and 2, stay there, then 0 and 2, 0 and 1, 0 and 0.
    const Step steps[] = {
        { "a move from A to B", [&] { users.updateUsers({ userRecord("u2", "Bob", { { "B", nilId(), false } }) }); }, 1, 2 },
        { "a group change keeps the room's count", [&] {
              users.updateUsers({ userRecord("u1", "Ann", { { "A", "a2", false }, { "B", nilId(), false } }) });
          }, 1, 2 },
        { "leaving one of two rooms", [&] { users.updateUsers({ userRecord("u1", "Ann", { { "B", nilId(), false } }) }); }, 0, 2 },
        { "a departure", [&] { users.removeUsers({ "u1" }); }, 0, 1 },
        { "the last one goes", [&] { users.removeUsers({ "u2" }); }, 0, 0 },
    };
    for (const Step& step : steps) {
        // Both values are read before the change, since the checks below compare against them.
        const int revision = flat.roomUserCountsRevision();
        const qsizetype before = changed.count();
        step.change();
        expectCounts(step.a, step.b, step.name);
        // The counts stay the same in this step, so an announcement is neither required nor
        // forbidden. The step is recognised by its name, so the text must match the table above.
        if (std::string(step.name) != "a group change keeps the room's count") {
            EXPECT_GT(flat.roomUserCountsRevision(), revision) << step.name;
            EXPECT_GT(changed.count(), before) << step.name;
        }
    }
}

TEST_F(PlatformUserModelTest, FlatProxyForRoomsAndSearch)
{
    // "Ann" sorts before "Ann Self", which puts both rows of u1 ahead of the row of "me".
    users.updateUsers({ userRecord("me", "Ann Self", { { "B", nilId(), false } }),
        userRecord("u1", "Ann", { { "A", "a1", false }, { "B", nilId(), false } }),
        userRecord("u2", "Bob", { { "A", "a2", false } }) });
    FlatPlatformUserProxyModel proxy;
    ModelTester proxyTester(&proxy);
    proxy.setSourceModel(&flat);
    // One person in two rooms: the room with the smaller name (Alpha, room B) first.
    EXPECT_EQ(flatIds(proxy), QStringList({ "u1@B", "u1@A", "me@B", "u2@A" }));

    proxy.setFilterRoomId("A");
    EXPECT_EQ(flatIds(proxy), QStringList({ "u1@A", "u2@A" }));
    proxy.setFilterSubroomId("a2");
    EXPECT_EQ(flatIds(proxy), QStringList({ "u2@A" }));
    // The source row stays where it is and only its subroom changes from a1 to a2, yet the proxy
    // has to let it in.
    users.updateUsers({ userRecord("u1", "Ann", { { "A", "a2", false }, { "B", nilId(), false } }) });
    EXPECT_EQ(flatIds(proxy), QStringList({ "u1@A", "u2@A" })) << "a subroom move re-filters the row";

    // Nobody is in a room with this id, so the list must be empty instead of falling back to
    // everyone.
    proxy.setFilterRoomId("placeholder");
    proxy.setFilterSubroomId(QString());
    EXPECT_TRUE(flatIds(proxy).isEmpty());

    proxy.setFilterRoomId(QString());
    // With this off, an empty search text shows nobody, even though no room filter is set any
    // more.
    proxy.setShowResultsOnEmptyFilterString(false);
    proxy.setExcludedUserIds({ "me" });
    EXPECT_TRUE(flatIds(proxy).isEmpty());
    // Both Anns match the text, but "me" is excluded, so the two rows of u1 remain.
    proxy.setFilterString("ann");
    EXPECT_EQ(flatIds(proxy), QStringList({ "u1@B", "u1@A" }));
}

// The proxy keeps each person's search text between searches; a rename or a move to another city
// must still be found under the new text on the next search, never under the old one.
TEST_F(PlatformUserModelTest, FlatProxySearchFollowsRenamedPeople)
{
    users.updateUsers({ userRecord("u1", "Ann", { { "A", nilId(), false } }, "Berlin"),
        userRecord("u2", "Bob", { { "A", nilId(), false } }, "London") });
    FlatPlatformUserProxyModel proxy;
    ModelTester proxyTester(&proxy);
    proxy.setSourceModel(&flat);
    // The two searches before the update make the proxy build its search texts, so that there is
    // something outdated to get wrong afterwards.
    proxy.setFilterString("ann");
    EXPECT_EQ(flatIds(proxy), QStringList({ "u1@A" }));
    proxy.setFilterString("berlin");
    EXPECT_EQ(flatIds(proxy), QStringList({ "u1@A" }));

    // Name and city change for both people, and u2 takes over Berlin from u1, so a search text
    // left from before would find the wrong person.
    users.updateUsers({ userRecord("u1", "Carla", { { "A", nilId(), false } }, "Paris"),
        userRecord("u2", QStringLiteral("Ännchen"), { { "A", nilId(), false } }, "Berlin") });
    // Also shows that "a" does not match "ä": the new name Ännchen must not be found by "ann".
    proxy.setFilterString("ann");
    EXPECT_TRUE(flatIds(proxy).isEmpty()) << "the old name no longer matches";
    // Upper and lower case do not matter and a word may be cut short: "BER" finds Berlin, and
    // "änn" finds Ännchen.
    proxy.setFilterString(QStringLiteral("änn BER"));
    EXPECT_EQ(flatIds(proxy), QStringList({ "u2@A" }));
    proxy.setFilterString("carla paris");
    EXPECT_EQ(flatIds(proxy), QStringList({ "u1@A" }));
}

} // namespace
