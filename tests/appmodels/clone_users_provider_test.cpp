// Cloned participants: made from the self user of a real user model, removed from the end, capped,
// drawn into the waiting room with a derived group id, moved to the lobby, sent away by a revoked
// join permission, and wired both ways to the user model and the client service.

#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "appmodels/clone_users_provider.h"
#include "appmodels/vexo_state_debug_tool.h"
#include "roomstate/subroom.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "roomstate_test_util.h"
#include "service/client_service.h"
#include "spin_until.h"

namespace {

// Fixture whose provider reads from a real user model but starts with no self user, no connection
// and no clones. Each test supplies these three itself, because the order in which they arrive is
// part of what is tested.
class Clones : public ::testing::Test {
protected:
    Clones() { provider.setUserModel(&users); }

    // The values fall into two groups. City, joinAllowed and audioAllowed must reappear in a
    // clone, while self, admin and canPromote are set to true here so that a clone lacking them
    // proves they were cleared and not merely unset.
    void addSelf()
    {
        UserInfo ada = makeUser("ada", "Ada");
        ada.self = true;
        ada.admin = true;
        ada.city = QStringLiteral("London");
        ada.canPromote = true;
        ada.joinAllowed = true;
        ada.audioAllowed = true;
        ada.stageAppearanceTime = 5000;
        users.userUpdate(ada);
    }

    // Takes argument 0 of each captured userUpdate, in emission order. Tests compare this order
    // with list positions, so it must not be sorted or deduplicated.
    static std::vector<UserInfo> records(const QSignalSpy& spy)
    {
        std::vector<UserInfo> out;
        for (const auto& args : spy) {
            out.push_back(args.at(0).value<UserInfo>());
        }
        return out;
    }

    // Declaration order matters: the user model is built from the registry of shutdown, so
    // shutdown must come first. The provider comes last and is therefore destroyed first, while
    // the model it was given still exists.
    TestShutdown shutdown;
    UserModel users { shutdown.registry(), nullptr };
    CloneUsersProvider provider;
};

TEST_F(Clones, ClonesCopyTheSelfUserAndLeaveFromTheEnd)
{
    addSelf();
    QSignalSpy updates(&provider, &CloneUsersProvider::userUpdate);
    QSignalSpy removed(&provider, &CloneUsersProvider::userRemoved);
    // With the connection up and the self user present, setClones itself makes the clones, so the
    // spy holds three updates as soon as it returns.
    provider.setConnected(true);
    provider.setClones(3);
    ASSERT_EQ(updates.size(), 3);
    const QRegularExpression idForm(QStringLiteral("^[a-z0-9]{8}$"));
    for (const UserInfo& clone : records(updates)) {
        EXPECT_TRUE(idForm.match(clone.id).hasMatch()) << clone.id.toStdString();
        // Name and initials both follow from the random id: "ab12cd34" would give the name
        // "zzab12cd34 (clone)" and the initials "34".
        EXPECT_EQ(clone.name, QStringLiteral("zz%1 (clone)").arg(clone.id));
        EXPECT_EQ(clone.initials, clone.id.right(2).toUpper());
        EXPECT_TRUE(clone.clone);
        EXPECT_FALSE(clone.self || clone.admin || clone.canPromote);
        // One less than the 5000 of the self user, so a clone never ties with the user it was
        // copied from.
        EXPECT_EQ(clone.stageAppearanceTime, 4999);
        EXPECT_EQ(clone.city, "London");
        EXPECT_TRUE(clone.joinAllowed && clone.audioAllowed);
        EXPECT_EQ(clone.handState, UserHandState::Hidden);
        EXPECT_EQ(updates.first().at(1).value<QList<MediaStreamInfo>>().size(), 0);
    }
    // Kept as copies because the next call shrinks the list, and the ids of the clones that went
    // are still needed for comparison.
    const std::vector<UserInfo> made = records(updates);
    provider.setClones(1);
    ASSERT_EQ(removed.size(), 2);
    // Going from 3 to 1 removes index 2 and then index 1, which leaves the oldest clone in place.
    EXPECT_EQ(removed[0][0].toString(), made[2].id);
    EXPECT_EQ(removed[1][0].toString(), made[1].id);
    ASSERT_EQ(provider.cloneList().size(), 1);
    EXPECT_EQ(provider.cloneList()[0].id, made[0].id);

    provider.setConnected(false);
    // The count is cumulative: two removals from shrinking plus the last clone, which goes when
    // the connection does. The list empties but the wanted number stays at 1.
    EXPECT_EQ(removed.size(), 3);
    EXPECT_TRUE(provider.cloneList().isEmpty());
    EXPECT_EQ(provider.clones(), 1) << "the wanted number stays";
}

TEST_F(Clones, NothingIsMadeWithoutAConnectionOrASelfUserAndTheNumberIsCapped)
{
    QSignalSpy updates(&provider, &CloneUsersProvider::userUpdate);
    // Each row gives the two conditions, the number asked for and the number expected. The first
    // two rows lack one condition each, the third has both, and the last asks for more than
    // maxClones.
    const struct {
        bool self;
        bool connected;
        int clones;
        int made;
    } rows[] = {
        { true, false, 5, 0 },
        { false, true, 5, 0 },
        { true, true, 5, 5 },
        { true, true, 5000, CloneUsersProvider::maxClones },
    };
    for (const auto& row : rows) {
        // A provider and model of its own for each row, so that clones or a self user from an
        // earlier row cannot influence the count.
        CloneUsersProvider alone;
        TestShutdown own;
        UserModel model { own.registry(), nullptr };
        alone.setUserModel(&model);
        if (row.self) {
            UserInfo self = makeUser("self");
            self.self = true;
            model.userUpdate(self);
        }
        QSignalSpy made(&alone, &CloneUsersProvider::userUpdate);
        alone.setConnected(row.connected);
        alone.setClones(row.clones);
        EXPECT_EQ(made.size(), row.made) << row.self << row.connected << row.clones;
    }
    // Switching on later makes what was wanted.
    addSelf();
    // The fixture's provider now has a self user but no connection. The 5 is only remembered, so
    // no update may appear until setConnected(true) acts on it.
    provider.setClones(5);
    EXPECT_TRUE(updates.isEmpty());
    provider.setConnected(true);
    EXPECT_EQ(updates.size(), 5);
}

// Preset i applies to clone i, and clones beyond the end of the preset list get the ordinary
// values.
TEST_F(Clones, PresetsOverrideTheFirstClones)
{
    addSelf();
    // The presets go in before any clone is made. The second entry is left empty on purpose: clone
    // 1 must then look just like clone 2, which has no entry at all.
    provider.setPresets({ { "ab12cd34", "Bea", "", "Paris", 100, int(UserSource::DialIn) }, {} });
    provider.setConnected(true);
    provider.setClones(3);
    const QList<UserInfo>& list = provider.cloneList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].id, "ab12cd34");
    EXPECT_EQ(list[0].name, "Bea");
    EXPECT_NE(list[0].initials, "34") << "initials come from the random id";
    EXPECT_EQ(list[0].city, "Paris");
    // The preset's 100 comes off the usual clone time: 5000 - 1 - 100 = 4899. Clones without a
    // preset value stay at 4999.
    EXPECT_EQ(list[0].stageAppearanceTime, 4899);
    EXPECT_EQ(list[0].source, UserSource::DialIn);
    for (int i : { 1, 2 }) {
        EXPECT_EQ(list[i].city, "London") << i;
        EXPECT_EQ(list[i].stageAppearanceTime, 4999) << i;
        EXPECT_EQ(list[i].name, QStringLiteral("zz%1 (clone)").arg(list[i].id)) << i;
    }
}

// A share is a percentage drawn when a clone is made. The test uses 100 and 0 where it needs a
// certain outcome, so those results do not depend on chance.
TEST_F(Clones, ShareDrawsApplyToNewClonesOnly)
{
    addSelf();
    provider.setConnected(true);
    // This clone exists before the shares are raised, and its hand must stay hidden afterwards.
    provider.setClones(1);
    provider.setPctHandRaise(100);
    provider.setPctInterpreter(100);
    provider.setPctDialIn(100);
    EXPECT_EQ(provider.cloneList()[0].handState, UserHandState::Hidden) << "made before";
    provider.setClones(2);
    // A copy, so that the checks below do not depend on the provider's list.
    const UserInfo second = provider.cloneList()[1];
    EXPECT_EQ(second.handState, UserHandState::Raised);
    EXPECT_GT(second.handStateChangeTime, 0);
    EXPECT_EQ(second.city, "INTERPRETER");
    EXPECT_EQ(second.source, UserSource::DialIn);

    // Waiting clones raise no hand; their group id is derived.
    provider.setPctInWaitingRoom(100);
    // Two clones exist already, so this adds ten, at indices 2 to 11. The hand-raise share is
    // still 100, which shows that being in the waiting room takes precedence over it.
    provider.setClones(12);
    // The form of a name-based UUID: the third group starts with version digit 5 and the fourth
    // with a variant digit from 8 to b. The last group must also start with the fixed byte 23.
    const QRegularExpression derived(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-23[0-9a-f]{10}$"));
    for (int i = 2; i < 12; ++i) {
        const UserInfo& clone = provider.cloneList()[i];
        EXPECT_TRUE(clone.inWaitingRoom) << i;
        EXPECT_EQ(clone.handState, UserHandState::Hidden) << i;
        EXPECT_TRUE(derived.match(clone.subroomId).hasMatch()) << clone.subroomId.toStdString();
    }
    // The group id differs between these two clones, so waiting clones do not all fall into one
    // group.
    EXPECT_NE(provider.cloneList()[2].subroomId, provider.cloneList()[3].subroomId);

    // Randomised permissions: over many clones both values turn up for each flag.
    provider.setClones(0);
    // Back to 0 so that the new batch is made outside the waiting room. The old clones had to go
    // first, since changed settings do not reach clones that exist.
    provider.setPctInWaitingRoom(0);
    provider.setRandomizePermissions(true);
    provider.setClones(64);
    // Each allowed flag adds 1, so a sum strictly between 0 and 64 means that both values
    // occurred. With a small batch a one-sided result could happen by chance.
    int chat = 0, audio = 0, video = 0;
    for (const UserInfo& clone : provider.cloneList()) {
        chat += clone.chatAllowed;
        audio += clone.audioAllowed;
        video += clone.videoAllowed;
    }
    for (int n : { chat, audio, video }) {
        EXPECT_GT(n, 0);
        EXPECT_LT(n, 64);
    }
}

// Fixed input and output pairs pin the derivation, so a change to the digest or to the byte
// placement shows up here. The second row also shows that a UUID in braces is accepted and that
// the result comes without them.
TEST(CloneDerivedIds, AreNameBasedDigestsWithAFixedByte)
{
    const struct {
        const char* uuid;
        const char* derived;
    } rows[] = {
        { "123e4567-e89b-42d3-a456-426614174000", "21d0aaf2-5b60-5d92-a2e4-23ad13390389" },
        { "{00000000-0000-0000-0000-000000000000}", "e129f27c-5103-5c5c-844b-23f0a15e160d" },
    };
    for (const auto& row : rows) {
        EXPECT_EQ(
            CloneUsersProvider::derivedId(QString::fromLatin1(row.uuid)), QString::fromLatin1(row.derived))
            << row.uuid;
    }
}

TEST_F(Clones, PermissionChangesAndLobbyMovesApplyLocally)
{
    addSelf();
    // All three clones start in the waiting room, so that the move to the lobby has something to
    // change.
    provider.setPctInWaitingRoom(100);
    provider.setConnected(true);
    provider.setClones(3);
    const QString a = provider.cloneList()[0].id;
    const QString b = provider.cloneList()[1].id;
    // The spies are created after the clones, so their counts cover only the changes made below.
    QSignalSpy updates(&provider, &CloneUsersProvider::userUpdate);
    QSignalSpy removed(&provider, &CloneUsersProvider::userRemoved);
    QSignalSpy clonesChanged(&provider, &CloneUsersProvider::clonesChanged);

    // The unknown id in the middle is skipped without stopping the walk, so three ids give two
    // updates. The made-up room id does not keep the clones from moving.
    provider.onRequestMoveUsersToLobby(QStringLiteral("any-room"), { a, QStringLiteral("nobody"), b });
    ASSERT_EQ(updates.size(), 2);
    EXPECT_EQ(records(updates)[0].id, b) << "from the last id to the first";
    for (int i : { 0, 1 }) {
        EXPECT_FALSE(provider.cloneList()[i].inWaitingRoom);
        EXPECT_EQ(provider.cloneList()[i].subroomId, Subroom::lobbyId());
    }
    provider.onRequestMoveUsersToLobby(QString(), { a }); // unchanged: nothing announced
    EXPECT_EQ(updates.size(), 2);

    provider.modifyUserPermissionFlag(a, UserPermissionType::Vip, true);
    EXPECT_TRUE(provider.cloneList()[0].vip);
    provider.modifyUserPermissionFlag(QStringLiteral("nobody"), UserPermissionType::Join, false);
    // Two moves and the vip change make three. The request for the unknown id adds neither an
    // update nor a removal.
    EXPECT_EQ(updates.size(), 3);
    EXPECT_TRUE(removed.isEmpty());

    // Withdrawing the join permission produces one update and one removal. The wanted number drops
    // from 3 to 2 with it and is announced once, so number and list stay in step.
    provider.modifyUserPermissionFlag(b, UserPermissionType::Join, false);
    EXPECT_EQ(updates.size(), 4);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][0].toString(), b);
    EXPECT_EQ(provider.clones(), 2);
    EXPECT_EQ(clonesChanged.size(), 1);
    EXPECT_EQ(provider.cloneList().size(), 2);
}

// Lets a ClientService be built without storing credentials: each operation does nothing, and a
// request for data gets no answer.
class NoPersistor : public CredentialsPersistor {
public:
    using CredentialsPersistor::CredentialsPersistor;
    void storeData(QString, QString) override { }
    void requestData(QString) override { }
    void deleteData(QString) override { }
    void abortJob() override { }
};

// Adds a real client service to the fixture, so that state and requests travel over the actual
// signal connections instead of direct calls to the provider.
class WiredClones : public Clones {
protected:
    // Shutdown has to finish here, while the service and the base fixture's model are still alive.
    // The spy is created before shutdown() so that a completion signalled during that call is
    // counted too.
    ~WiredClones() override
    {
        QSignalSpy done(&shutdown.handler, &ShutdownHandler::shutdownCompleted);
        shutdown.handler.shutdown();
        spinUntil([&] { return done.count() > 0; });
    }

    ClientService service { *shutdown.registry(), PlatformApi::production(), &users,
        [](QObject* parent) { return new NoPersistor(parent); } };
};

TEST_F(WiredClones, ClonesReachTheUserModelAndItsRequestsComeBack)
{
    // No debug tool is passed: the provider can be wired to the service and the model alone.
    wireDebugTools(nullptr, &provider, &service, &users);
    // The number is set before there is a self user or a connection, so the service reaching
    // Connected is the step that makes the clones.
    provider.setClones(2);
    addSelf();
    EXPECT_FALSE(provider.connected()) << "the service is not connected";
    service.setState(ClientService::Connected);
    ASSERT_TRUE(provider.connected());
    // The self user plus two clones, which shows that the provider's updates arrive in the model.
    ASSERT_EQ(users.rowCount(), 3);
    const QString first = provider.cloneList()[0].id;
    User* clone = users.getUserById(first);
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->clone());

    // A view's permission change for a clone is applied by the provider, not sent out.
    QSignalSpy toPlatform(&users, &UserModel::modifyUserPermissionFlag);
    // The change starts at the User object, reaches the provider and comes back as a removal. The
    // clone is therefore looked up by id afterwards and not through the old pointer, since the
    // model has dropped it.
    clone->setJoinAllowed(false);
    EXPECT_TRUE(toPlatform.isEmpty());
    EXPECT_EQ(users.getUserById(first), nullptr);
    EXPECT_EQ(provider.clones(), 1);

    const QString second = provider.cloneList()[0].id;
    // Emitted on the service as a real request would be, so this covers the connection to the
    // provider as well as the move itself.
    emit service.requestMoveUsersToLobby(service.roomId(), { second });
    ASSERT_NE(users.getUserById(second), nullptr);
    EXPECT_EQ(users.getUserById(second)->subroomId(), Subroom::lobbyId());

    service.setState(ClientService::Disconnected);
    EXPECT_FALSE(provider.connected());
    EXPECT_TRUE(provider.cloneList().isEmpty());
    // Emptying the provider's list is not enough: its removals must also have reached the model,
    // which may keep users that are not clones.
    for (const User* user : users.users()) {
        EXPECT_FALSE(user->clone()) << user->id().toStdString();
    }
}

} // namespace
