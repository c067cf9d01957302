/*
 * Drives small models that derive something from the user or room list: audio counts, a selected
 * row, groups of waiting users and the path from a room up to its root. Users enter through the
 * user model, in some tests pass through a sorting proxy, and arrive at the helper under test,
 * which has to follow inserts, changes, removals and a replaced source. Audio states are set
 * directly on the user objects, without real streams. The last test works on rooms instead and
 * covers parent loops and the removal of the room being shown.
 */
#include <QSignalSpy>
#include <QStringListModel>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "model_tester.h"
#include "roomstate/room_model.h"
#include "roomstate/room_parent_chain_model.h"
#include "roomstate/user_model.h"
#include "roomstate/user_model_audio_info.h"
#include "roomstate/user_proxy_model.h"
#include "roomstate/user_selector.h"
#include "roomstate/waiting_user_subroom_model.h"
#include "roomstate_test_util.h"

namespace {

// Calls the setter by name through the meta-object, so it has to stay invokable under exactly this
// name and argument type. A failed assertion returns from this helper only; the calling test
// carries on.
void setAudioState(User* user, User::AudioDownstreamState state)
{
    ASSERT_TRUE(
        QMetaObject::invokeMethod(user, "setAudioDownstreamState", Q_ARG(User::AudioDownstreamState, state)));
}

class HelperModelsTest : public ::testing::Test {
protected:
    // Must stay above the model, which takes its registry on construction; members are destroyed
    // in reverse, so the model goes first.
    TestShutdown shutdown;
    UserModel model { shutdown.registry(), nullptr };
};

TEST_F(HelperModelsTest, AudioInfoCounts)
{
    UserModelAudioInfo info;
    ModelTester tester(&info);
    info.setSourceModel(&model);
    QSignalSpy connected(&info, &UserModelAudioInfo::connectedCountChanged);
    model.userUpdate(makeUser("a"));
    EXPECT_EQ(connected.count(), 0) << "no downstream: no count signal";
    model.userUpdate(makeUser("b"));
    model.userUpdate(makeUser("c"));
    setAudioState(model.getUserById("a"), User::Connected);
    setAudioState(model.getUserById("b"), User::Error);
    EXPECT_EQ(info.connectedCount(), 1);
    EXPECT_EQ(info.audioErrorCount(), 1);
    setAudioState(model.getUserById("c"), User::Error);
    EXPECT_EQ(info.audioErrorCount(), 2);
    // The leaving user was in the error state, so the error count drops from 2 to 1 while the
    // connected count stays at 1.
    model.userLeft("c");
    EXPECT_EQ(info.connectedCount(), 1);
    EXPECT_EQ(info.audioErrorCount(), 1);
    drainEvents();
}

// After a reset of its source the counter must not keep participants that are gone, and it counts
// the rows then present.
TEST_F(HelperModelsTest, AudioInfoAfterSourceReset)
{
    model.userUpdate(makeUser("a"));
    model.userUpdate(makeUser("b"));
    setAudioState(model.getUserById("a"), User::Connected);
    setAudioState(model.getUserById("b"), User::Error);

    UserModelAudioInfo info;
    ModelTester tester(&info);
    info.setSourceModel(&model);
    EXPECT_EQ(info.connectedCount(), 1) << "rows present when the source is set count";
    EXPECT_EQ(info.audioErrorCount(), 1);

    // A source without users empties both counts, and the helper must also let go of the users it
    // watched, as the state change below shows.
    QStringListModel other;
    info.setSourceModel(&other);
    EXPECT_EQ(info.connectedCount(), 0);
    EXPECT_EQ(info.audioErrorCount(), 0);
    setAudioState(model.getUserById("a"), User::Error);
    EXPECT_EQ(info.audioErrorCount(), 0) << "no longer watched";

    // Setting the source again counts the present rows afresh: "a" turned to Error while unwatched
    // and "b" still is, which gives 0 connected and 2 errors.
    info.setSourceModel(&model);
    EXPECT_EQ(info.connectedCount(), 0);
    EXPECT_EQ(info.audioErrorCount(), 2);
}

TEST_F(HelperModelsTest, SelectorFillWindowAndRemoval)
{
    UserProxyModel proxy;
    proxy.setSourceModel(&model);
    UserSelector selector;
    // The window is a timer of 1000 ms. While it runs, the selection follows row 0 as users stream
    // in; afterwards new rows leave the selection alone.
    EXPECT_EQ(selector.fillWindow().interval(), 1000);
    selector.setModel(&proxy);
    model.userUpdate(makeUser("m", "Mia"));
    EXPECT_EQ(selector.selectedUser(), model.getUserById("m"));
    // "Abe" sorts above "Mia" and becomes row 0, so the selection moves to him.
    model.userUpdate(makeUser("a", "Abe"));
    EXPECT_EQ(selector.selectedUser(), model.getUserById("a")) << "within the window the top row again";

    selector.fillWindow().stop(); // the window has passed
    // "Aaron" sorts above "Abe", but with the timer stopped the selection has to stay put.
    model.userUpdate(makeUser("0", "Aaron"));
    EXPECT_EQ(selector.selectedUser(), model.getUserById("a"));

    model.userLeft("a");
    EXPECT_EQ(selector.selectedUser(), model.getUserById("0")) << "row 0 after the removal";

    LogCapture& logs = LogCapture::instance();
    logs.clear();
    // Only Mia and Aaron are left, so row 5 is out of range: the call logs the index and the size
    // and keeps the selection.
    selector.selectIndex(5);
    const auto error = logs.find("cannot select user because index is invalid");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->field("index"), "5");
    EXPECT_EQ(error->field("modelSize"), "2");
    EXPECT_EQ(selector.selectedUser(), model.getUserById("0"));
    drainEvents();
}

TEST_F(HelperModelsTest, SelectorFirstNonSelf)
{
    UserInfo me = makeUser("me");
    me.self = true;
    model.userUpdate(me);
    UserProxyModel proxy;
    proxy.setSourceModel(&model);
    UserSelector selector;
    // The result is -1 both without a model and with a model that holds just the user's own row.
    EXPECT_EQ(selector.firstNonSelfIndex(), -1);
    selector.setModel(&proxy);
    EXPECT_EQ(selector.firstNonSelfIndex(), -1);
    model.userUpdate(makeUser("x"));
    // With two rows the answer is whichever one is not self, so the expectation asks the proxy
    // where self landed instead of assuming a sort order.
    EXPECT_EQ(selector.firstNonSelfIndex(), proxy.userAt(0)->self() ? 1 : 0);
}

TEST_F(HelperModelsTest, WaitingGroups)
{
    UserProxyModel waiting;
    waiting.setSourceModel(&model);
    WaitingUserSubroomModel groups;
    ModelTester tester(&groups);
    groups.setUserProxyModel(&waiting);

    UserInfo a = makeUser("A", "A", "s1");
    a.inWaitingRoom = true;
    // This is 2^32 + 5. The group's sort value keeps the low 32 bits, so 5 is expected below.
    a.stageAppearanceTime = 4294967296LL + 5;
    UserInfo b = makeUser("B", "B", "s1");
    b.inWaitingRoom = true;
    b.stageAppearanceTime = 9;
    QSignalSpy usersChanged(&groups, &WaitingUserSubroomModel::usersChanged);
    model.userUpdate(a);
    ASSERT_EQ(groups.rowCount(), 1);
    EXPECT_EQ(groups.getSubroom("s1")->sortValue(), 5u);
    EXPECT_EQ(usersChanged.count(), 1);
    model.userUpdate(b);
    EXPECT_EQ(groups.getUsersForSubroomId("s1").value<QList<User*>>().size(), 2);

    // Moving A has to touch both groups: s1 keeps B alone and takes its sort value 9, while s2
    // comes into being.
    a.subroomId = "s2";
    model.userUpdate(a);
    EXPECT_EQ(groups.getSubroom("s1")->sortValue(), 9u) << "s1 published again from B";
    ASSERT_NE(groups.getSubroom("s2"), nullptr);
    EXPECT_EQ(
        groups.getUsersForSubroomId("s1").value<QList<User*>>(), QList<User*>({ model.getUserById("B") }));

    // A was the last member of s2, so the group itself disappears. Asking for its users then gives
    // an invalid variant, not an empty list.
    model.userLeft("A");
    EXPECT_EQ(groups.getSubroom("s2"), nullptr);
    EXPECT_FALSE(groups.getUsersForSubroomId("s2").isValid());
    drainEvents();
}

TEST(RoomParentChainTest, ChainLoopsAndDestruction)
{
    RoomModel rooms;
    auto room = [](const QString& id, const QString& parent) {
        RoomInfo info;
        info.id = id;
        info.parentId = parent;
        info.type = RoomType::StaticRoom;
        return info;
    };
    // R1 to R3 form a plain chain, while L1 and L2 name each other as parent, a loop that never
    // reaches a root.
    rooms.updateRooms(
        { room("R1", nilId()), room("R2", "R1"), room("R3", "R2"), room("L1", "L2"), room("L2", "L1") });

    RoomParentChainModel chain;
    ModelTester tester(&chain);
    QStringList order;
    QObject context;
    QObject::connect(&chain, &QAbstractItemModel::modelReset, &context, [&] { order << "reset"; });
    QObject::connect(&chain, &RoomParentChainModel::roomPathChanged, &context, [&] { order << "path"; });
    QObject::connect(&chain, &ItemModelBase::sizeChanged, &context, [&] { order << "size"; });
    chain.setRoom(rooms.getRoom("R3"));
    // Views get the reset first, then the path and size signals, so listeners to the latter two
    // already see the new rows.
    EXPECT_EQ(order, QStringList({ "reset", "path", "size" }));
    ASSERT_EQ(chain.rowCount(), 3);
    // The root comes first: for R3 the rows are R1, R2, R3.
    EXPECT_EQ(chain.index(0, 0).data().value<Room*>()->id(), "R1");
    EXPECT_FALSE(chain.data(chain.index(3, 0)).isValid());

    order.clear();
    // Setting the same room again must not rebuild the rows or emit anything.
    chain.setRoom(rooms.getRoom("R3"));
    EXPECT_TRUE(order.isEmpty());

    // Walking up the loop would not end by itself; the depth limit stops it, and the rows are
    // filled up to that limit.
    chain.setRoom(rooms.getRoom("L1"));
    EXPECT_EQ(chain.rowCount(), RoomParentChainModel::maxDepth);

    chain.setRoom(rooms.getRoom("R3"));
    // The shown room goes away. Once pending events have run, the chain must hold neither a
    // pointer to it nor any rows.
    rooms.removeRooms({ "R3" });
    drainEvents();
    EXPECT_EQ(chain.room(), nullptr);
    EXPECT_EQ(chain.rowCount(), 0);
}

} // namespace
