/*
 * Checks the order, the filters and the raised-hand signals that the proxy models add on top of a
 * UserModel. The tests put users into the source model, attach a proxy and compare the names in
 * its rows, or the signals it sends, with what is expected. UserProxyModel builds on the order of
 * UserSortProxyModel, so its filter results are listed in sorted order. Names are compared by
 * locale, which is why the fixture sets a fixed one.
 */
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "model_tester.h"
#include "roomstate/raised_hands_proxy_model.h"
#include "roomstate/user_model.h"
#include "roomstate/user_proxy_model.h"
#include "roomstate_test_util.h"

namespace {

// Takes the sorting base type, so it serves UserProxyModel as well, and reads the rows in the
// proxy's order.
QStringList names(const UserSortProxyModel& proxy)
{
    QStringList list;
    for (int row = 0; row < proxy.rowCount(); ++row) {
        list << proxy.userAt(row)->name();
    }
    return list;
}

class UserProxyTest : public ::testing::Test {
protected:
    // Declared first, so the locale is set before the model is built and restored after the model
    // is gone.
    ScopedLocale locale { QLocale(QLocale::English, QLocale::UnitedStates) };
    TestShutdown shutdown;
    UserModel model { shutdown.registry(), nullptr };
};

TEST_F(UserProxyTest, VipsAndInterpretersStayOnTop)
{
    UserInfo zoe = makeUser("1", "Zoe");
    zoe.vip = true;
    UserInfo adam = makeUser("2", "Adam");
    adam.vip = true;
    // This city value marks an interpreter. Adam is both VIP and interpreter, Zoe only VIP and Bob
    // only interpreter.
    adam.city = "INTERPRETER";
    UserInfo bob = makeUser("3", "Bob");
    bob.city = "INTERPRETER";
    UserInfo carl = makeUser("4", "carl");
    UserInfo dora = makeUser("5", "Dora");
    for (const UserInfo& info : { carl, bob, dora, adam, zoe }) {
        model.userUpdate(info);
    }
    UserSortProxyModel proxy;
    ModelTester tester(&proxy);
    proxy.setSourceModel(&model);
    // Groups come before names: the plain VIP, the VIP who interprets, the interpreter, then the
    // others. This puts Zoe ahead of Adam. Within the last group case does not matter, so "carl"
    // precedes "Dora".
    EXPECT_EQ(names(proxy), QStringList({ "Zoe", "Adam", "Bob", "carl", "Dora" }));
    proxy.setSortOrder(Qt::DescendingOrder);
    // Descending order turns the names around inside a group but leaves the groups in place, so
    // only Dora and carl swap.
    EXPECT_EQ(names(proxy), QStringList({ "Zoe", "Adam", "Bob", "Dora", "carl" }));

    QSignalSpy layout(&proxy, &QAbstractItemModel::layoutChanged);
    // Switching the rule off must sort again at once through a layout change, with all five rows
    // kept. Zoe loses her lead, and of the two interpreters the descending order puts Bob before
    // Adam.
    proxy.setVipsAlwaysOnTop(false);
    EXPECT_GE(layout.count(), 1);
    EXPECT_EQ(proxy.rowCount(), 5);
    EXPECT_EQ(names(proxy).first(), "Bob");
}

TEST_F(UserProxyTest, EqualNamesSortById)
{
    // "b" is added first, so the expected "a" in row 0 can only come from comparing ids, not from
    // the order of arrival.
    model.userUpdate(makeUser("b", "Sam"));
    model.userUpdate(makeUser("a", "Sam"));
    UserSortProxyModel proxy;
    proxy.setSourceModel(&model);
    EXPECT_EQ(proxy.userAt(0)->id(), "a");
}

TEST_F(UserProxyTest, RaisedHandsInOrderOfRaising)
{
    UserInfo early = makeUser("1", "Zed");
    early.handState = UserHandState::Raised;
    early.handStateChangeTime = 100;
    UserInfo late = makeUser("2", "Amy");
    late.handState = UserHandState::Raised;
    late.handStateChangeTime = 200;
    // Amy is added first and also leads Zed by name, so only the times, 100 before 200, can put
    // Zed on top. Abe has no raised hand and follows, although his name sorts first.
    model.userUpdate(late);
    model.userUpdate(early);
    model.userUpdate(makeUser("3", "Abe"));
    UserSortProxyModel proxy;
    proxy.setRaisedHandsAlwaysOnTop(true);
    proxy.setVipsAlwaysOnTop(false);
    proxy.setSourceModel(&model);
    EXPECT_EQ(names(proxy), QStringList({ "Zed", "Amy", "Abe" }));
}

TEST_F(UserProxyTest, FilterTable)
{
    UserInfo annabel = makeUser("1", "Annabel");
    annabel.city = "Berlin";
    UserInfo ann = makeUser("2", "Ann");
    ann.city = "Paris";
    UserInfo spectator = makeUser("3", "Spec");
    // makeUser allows audio and video; a user with neither counts as a spectator in the filters
    // below.
    spectator.audioAllowed = false;
    spectator.videoAllowed = false;
    spectator.handState = UserHandState::Raised;
    // Placed in subroom "w1" and flagged as waiting, so both the subroom filter and the waiting
    // room filter can find this user.
    UserInfo waiting = makeUser("4", "Wait", "w1");
    waiting.inWaitingRoom = true;
    UserInfo me = makeUser("5", "Me");
    me.self = true;
    for (const UserInfo& info : { annabel, ann, spectator, waiting, me }) {
        model.userUpdate(info);
    }

    struct Case {
        const char* name;
        std::function<void(UserProxyModel&)> setup;
        QStringList expected; // names in sorted order
    };
    // In the first row the text is split at blanks and each word has to match somewhere: "ann"
    // fits both Ann and Annabel, but "ber" is found only in Annabel's city Berlin. An attribute
    // filter made of unknown bits lets no user through instead of being ignored.
    const std::vector<Case> cases = {
        { "words", [](UserProxyModel& p) { p.setFilterString("  ann   ber "); }, { "Annabel" } },
        { "participant or spectator",
            [](UserProxyModel& p) {
                // One matching flag is enough by default, so the two types together admit all five
                // users.
                p.setFilterFlagsUserType(UserProxyModel::FilterFlagsUserTypeParticipant
                    | UserProxyModel::FilterFlagsUserTypeSpectator);
            },
            { "Ann", "Annabel", "Me", "Spec", "Wait" } },
        { "participant and spectator",
            [](UserProxyModel& p) {
                p.setFilterFlagsUserType(UserProxyModel::FilterFlagsUserTypeParticipant
                    | UserProxyModel::FilterFlagsUserTypeSpectator);
                // Now a user would have to be participant and spectator at once, which leaves the
                // list empty.
                p.setMatchAllFilterFlagsUserType(true);
            },
            {} },
        { "waiting room",
            [](UserProxyModel& p) {
                p.setFilterFlagsUserPresence(UserProxyModel::FilterFlagsUserPresenceInWaitingRoom);
            },
            { "Wait" } },
        { "raised hand attribute",
            [](UserProxyModel& p) {
                p.setFilterFlagsUserAttribute(UserProxyModel::FilterFlagsUserAttributeHasRaisedHand);
            },
            { "Spec" } },
        { "unknown attribute bits admit nobody",
            [](UserProxyModel& p) { p.setFilterFlagsUserAttribute(128); }, {} },
        { "subroom", [](UserProxyModel& p) { p.setFilterSubroomId("w1"); }, { "Wait" } },
        { "exclude self", [](UserProxyModel& p) { p.setExcludeSelf(true); },
            { "Ann", "Annabel", "Spec", "Wait" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserProxyModel proxy;
        ModelTester tester(&proxy);
        // The filter is set before the source model, so the expected names are those of the
        // proxy's first fill.
        c.setup(proxy);
        proxy.setSourceModel(&model);
        EXPECT_EQ(names(proxy), c.expected);
    }
}

TEST_F(UserProxyTest, AnnouncementsAndRaisedHands)
{
    UserInfo first = makeUser("1", "A");
    first.handState = UserHandState::Raised;
    UserInfo second = makeUser("2", "B");
    second.handState = UserHandState::Raised;
    // Hands raised in the waiting room do not count, so the three raised hands below give a count
    // of 2.
    UserInfo waiting = makeUser("9", "W");
    waiting.handState = UserHandState::Raised;
    waiting.inWaitingRoom = true;
    model.userUpdate(first);
    model.userUpdate(second);
    model.userUpdate(waiting);

    RaisedHandsProxyModel hands;
    ModelTester tester(&hands);
    QSignalSpy count(&hands, &RaisedHandsProxyModel::raisedHandCountChanged);
    QSignalSpy raised(&hands, &RaisedHandsProxyModel::userRaisedHand);
    hands.setSourceModel(&model);
    EXPECT_EQ(hands.raisedHandCount(), 2);
    // Hands that are already up when the source is attached change the count once but are not
    // announced as newly raised.
    EXPECT_EQ(count.count(), 1);
    EXPECT_EQ(raised.count(), 0);

    UserInfo third = makeUser("3", "C");
    // C joins with the hand down, and only the second record raises it. The flag in the signal is
    // false because other hands are already up.
    model.userUpdate(third);
    third.handState = UserHandState::Raised;
    model.userUpdate(third);
    ASSERT_EQ(raised.count(), 1);
    EXPECT_FALSE(raised.at(0).at(1).toBool());

    QSignalSpy lowered(&hands, &RaisedHandsProxyModel::userLoweredHand);
    for (const char* id : { "1", "2", "3" }) {
        // Starts from the user's current record, so that the hand state is the only difference.
        UserInfo info = model.getUserById(id)->userInfo();
        info.handState = UserHandState::Lowered;
        model.userUpdate(info);
    }
    EXPECT_EQ(lowered.count(), 3);
    EXPECT_EQ(hands.raisedHandCount(), 0);
    first.handState = UserHandState::Raised;
    first.handStateChangeTime = 1;
    model.userUpdate(first);
    ASSERT_EQ(raised.count(), 2);
    // The waiting user's hand is still up but does not count, so A's hand is again the first one
    // and the flag is true.
    EXPECT_TRUE(raised.at(1).at(1).toBool()) << "the first hand in an empty list";
}

} // namespace
