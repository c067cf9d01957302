/*
 * Checks how user records become rows of a UserModel, and which signals, log records and shared
 * state follow from them. userUpdate adds a row for an unknown id and changes the existing row for
 * a known one, while userLeft and clearUsers take rows away. The user marked as self steers the
 * rest: the other users are compared with its subroom, and a pending downgrade is handed to it.
 * Changes requested through the setters of a User come out again as signals of the model.
 */
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "model_tester.h"
#include "roomstate/user_model.h"
#include "roomstate_test_util.h"

namespace {

// The members depend on their order: the model takes the registry, and the tester watches the
// model. They are destroyed in reverse, so the tester goes before the model and the model before
// the registry.
class UserModelTest : public ::testing::Test {
protected:
    TestShutdown shutdown;
    UserModel model { shutdown.registry(), nullptr };
    ModelTester tester { &model };
};

TEST_F(UserModelTest, AddThenUpdate)
{
    QStringList order;
    // Destroying the context cuts the lambda connections. It is declared after the list and so
    // goes first, which keeps a late signal from writing into a destroyed list.
    QObject context;
    QObject::connect(&model, &UserModel::userAdded, &context, [&] { order << "userAdded"; });
    QObject::connect(&model, &ItemModelBase::sizeChanged, &context, [&] { order << "sizeChanged"; });
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.userUpdate(makeUser("a", "Ann"));
    // A new user is announced before the change of size.
    EXPECT_EQ(order, QStringList({ "userAdded", "sizeChanged" }));
    EXPECT_EQ(inserted.count(), 1);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    UserInfo renamed = makeUser("a", "Anna");
    model.userUpdate(renamed);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.getUserById("a")->name(), "Anna");
    // A record with a known id changes the row in place, with one dataChanged and no second row.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(UserModelTest, IgnoresRecordsAfterShutdownRequest)
{
    model.userUpdate(makeUser("a", "Ann"));
    // From the shutdown request on, userUpdate drops changes to known users as well as new ones:
    // "a" keeps its name and "b" gets no row.
    shutdown.handler.shutdown();
    model.userUpdate(makeUser("a", "Anna"));
    model.userUpdate(makeUser("b"));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.getUserById("a")->name(), "Ann");
}

TEST_F(UserModelTest, SameSubroomFollowsTheSelfUser)
{
    model.userUpdate(makeUser("x", "X", ""));
    model.userUpdate(makeUser("y", "Y", "s1"));
    EXPECT_TRUE(model.getUserById("x")->inSameSubroom()) << "no self user: the empty subroom matches";
    EXPECT_FALSE(model.getUserById("y")->inSameSubroom());

    QSignalSpy selfSubroom(&model, &UserModel::selfSubroomIdChanged);
    UserInfo me = makeUser("me", "Me", "s1");
    me.self = true;
    // The arrival of a self user makes the model compare the rows it already has again: y in "s1"
    // now matches, and x with its empty subroom no longer does.
    model.userUpdate(me);
    EXPECT_EQ(model.self(), model.getUserById("me"));
    EXPECT_TRUE(model.getUserById("y")->inSameSubroom());
    EXPECT_FALSE(model.getUserById("x")->inSameSubroom());

    me.subroomId = "s2";
    model.userUpdate(me);
    // The self user's arrival and its move to "s2" should each be reported. The lower bound leaves
    // room for further signals, and just the last value matters.
    ASSERT_GE(selfSubroom.count(), 2);
    EXPECT_EQ(selfSubroom.last().at(0).toString(), "s2");
    EXPECT_FALSE(model.getUserById("y")->inSameSubroom());
    EXPECT_TRUE(model.getUserById("me")->inSameSubroom());
}

TEST_F(UserModelTest, PendingDowngradeGoesToTheNextSelfUser)
{
    // There is no self user yet, so the downgrade has to wait for the next one.
    model.selfUserDowngraded();
    UserInfo me = makeUser("me");
    me.self = true;
    model.userUpdate(me);
    EXPECT_TRUE(model.self()->downgradedToSpectator());
    model.userLeft("me");
    // The first self user has used up the pending downgrade, so a later one under a new id starts
    // without it.
    me.id = "me2";
    model.userUpdate(me);
    EXPECT_FALSE(model.self()->downgradedToSpectator());
}

TEST_F(UserModelTest, SecondSelfUserReplacesTheFirst)
{
    LogCapture& logs = LogCapture::instance();
    UserInfo first = makeUser("s1", "First");
    first.self = true;
    model.userUpdate(first);
    UserInfo second = makeUser("s2", "Second");
    second.self = true;
    logs.clear();
    // The newer self user takes over, and the log notes that there already was one.
    model.userUpdate(second);
    EXPECT_EQ(model.self()->id(), "s2");
    ASSERT_TRUE(logs.find("received self user while having another self user").has_value());

    // Kept as it is: the first keeps its row but no longer updates it.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    first.name = "Renamed";
    model.userUpdate(first);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(model.rowCount(), 2);
}

TEST_F(UserModelTest, SelfLeavingWithARaisedHand)
{
    LogCapture& logs = LogCapture::instance();
    UserInfo me = makeUser("me");
    me.self = true;
    me.handState = UserHandState::Raised;
    model.userUpdate(me);
    QStringList order;
    QObject context;
    QObject::connect(&model, &UserModel::usersRemoved, &context,
        [&](QStringList ids) { order << "usersRemoved:" + ids.join(','); });
    QObject::connect(&model, &UserModel::selfChanged, &context,
        [&](User* u) { order << (u ? "selfChanged" : "selfChanged:null"); });
    QObject::connect(&model, &UserModel::selfSubroomIdChanged, &context,
        [&](QString id) { order << "selfSubroom:" + id; });
    QSignalSpy relayed(&model, &UserModel::requestHandStateChange);
    logs.clear();
    model.userLeft("me");
    // The removal is announced first, then the self user becomes null, and last its subroom
    // becomes empty. Listeners to usersRemoved therefore hear of it before selfChanged.
    EXPECT_EQ(order, QStringList({ "usersRemoved:me", "selfChanged:null", "selfSubroom:" }));
    // Leaving with a raised hand must not send a request to change the hand; a log record about
    // the invalid user object is expected instead.
    EXPECT_EQ(relayed.count(), 0);
    EXPECT_TRUE(logs.find("user object is no longer valid").has_value());
    EXPECT_EQ(model.self(), nullptr);
    drainEvents();
}

TEST_F(UserModelTest, UnknownIdsAndEmptyClear)
{
    LogCapture& logs = LogCapture::instance();
    QSignalSpy removed(&model, &UserModel::usersRemoved);
    QSignalSpy size(&model, &ItemModelBase::sizeChanged);
    logs.clear();
    // An unknown id is ignored without a log record or a change of size.
    model.userLeft("nobody");
    EXPECT_TRUE(logs.messages().empty());
    EXPECT_EQ(size.count(), 0);
    model.clearUsers();
    // Clearing an empty model names no removed users but still emits sizeChanged.
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(size.count(), 1);

    model.userUpdate(makeUser("a"));
    model.userUpdate(makeUser("b"));
    model.clearUsers();
    // Both ids arrive together in one signal, in row order.
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).toStringList(), QStringList({ "a", "b" }));
    // The log was not cleared between the two calls, so the clear of the empty model is counted as
    // well.
    EXPECT_EQ(logs.withMessage("clear users").size(), 2u);

    logs.clear();
    model.setUserTalking("ghost", true);
    const auto warning = logs.find("user not found in user model");
    ASSERT_TRUE(warning.has_value());
    EXPECT_EQ(warning->field("id"), "ghost");
    drainEvents();
}

TEST_F(UserModelTest, PermissionRequestsCarryTheId)
{
    UserInfo clone = makeUser("c");
    // Permission requests for a clone leave through a signal of their own: the VIP change for "c"
    // must show up there, and the chat change for "a" in the normal one. The user's id is the
    // first argument in both.
    clone.clone = true;
    model.userUpdate(makeUser("a"));
    model.userUpdate(clone);
    QSignalSpy normal(&model, &UserModel::modifyUserPermissionFlag);
    QSignalSpy cloned(&model, &UserModel::modifyCloneUserPermissionFlag);
    QSignalSpy hands(&model, &UserModel::requestHandStateChange);
    model.getUserById("a")->setChatAllowed(true);
    model.getUserById("c")->setVip(true);
    model.getUserById("a")->setHandState(UserHandState::Raised);
    ASSERT_EQ(normal.count(), 1);
    EXPECT_EQ(normal.at(0).at(0).toString(), "a");
    ASSERT_EQ(cloned.count(), 1);
    EXPECT_EQ(cloned.at(0).at(0).toString(), "c");
    ASSERT_EQ(hands.count(), 1);
    EXPECT_EQ(hands.at(0).at(0).toString(), "a");
}

} // namespace
