// The state debug tool wired to a real client service and user model (no platform): fake-user
// requests, the permission gate, the duplicate-downstreams switch through its seam, the error
// triggers, the refresh-token request and the back button.

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "appmodels/clone_users_provider.h"
#include "appmodels/vexo_state_debug_tool.h"
#include "log_capture.h"
#include "roomstate/backend_permissions.h"
#include "roomstate/user_model.h"
#include "roomstate_test_util.h"
#include "service/client_service.h"
#include "spin_until.h"

namespace {

// A do-nothing persistor to satisfy the factory that ClientService asks for. It sits in the
// unnamed namespace, so it can share its name with a helper in another test source.
class NoPersistor : public CredentialsPersistor {
public:
    using CredentialsPersistor::CredentialsPersistor;
    void storeData(QString, QString) override { }
    void requestData(QString) override { }
    void deleteData(QString) override { }
    void abortJob() override { }
};

// The 36 characters of the token become 72 hex digits, the form in which the tool takes it.
const QByteArray tokenHex = QByteArray("123e4567-e89b-42d3-a456-426614174000").toHex();

// Wires one tool to a service and a user model that has no users yet. The tests then read the
// effect of each action from the service's signals, its error code or the captured log.
class DebugTool : public ::testing::Test {
protected:
    // The log capture is shared by the whole process, so old records are cleared first. The two
    // functions stand in for the stream manager: one reads the duplicates switch and the other
    // sets it, both on the member below.
    void SetUp() override
    {
        LogCapture::instance().clear();
        wireDebugTools(&tool, nullptr, &service, &users,
            { [this] { return duplicates; }, [this](bool on) { duplicates = on; } });
    }
    // Runs the shutdown to its end before any member is destroyed. The event loop has to turn for
    // that, hence the spin instead of a plain return.
    ~DebugTool() override
    {
        QSignalSpy done(&shutdown.handler, &ShutdownHandler::shutdownCompleted);
        shutdown.handler.shutdown();
        spinUntil([&] { return done.count() > 0; });
    }

    // The backend right is granted in both cases and only the room's admin flag varies. A refusal
    // with false therefore comes from the room half of the gate.
    void enterAsAdmin(bool admin)
    {
        BackendPermissionsInfo rights;
        rights.roomAdmin = true;
        service.backendPermissions()->update(rights);
        UserInfo ada = makeUser("ada", "Ada");
        ada.self = true;
        ada.admin = admin;
        users.userUpdate(ada);
    }

    // The order is a dependency chain: the model needs the registry, and the service needs both
    // the registry and the model.
    TestShutdown shutdown;
    UserModel users { shutdown.registry(), nullptr };
    ClientService service { *shutdown.registry(), PlatformApi::production(), &users,
        [](QObject* parent) { return new NoPersistor(parent); } };
    VexoStateDebugTool tool { tokenHex, QStringLiteral("01HCOMPANY0000000000000000") };
    bool duplicates = false;
};

TEST_F(DebugTool, FakeUsersAreAskedForThroughTheServiceOnceAllowed)
{
    QSignalSpy added(&service, &ClientService::requestAddFakeUser);
    QSignalSpy removed(&service, &ClientService::requestRemoveFakeUser);

    // Without the rights: the permission record, nothing asked.
    enterAsAdmin(false);
    EXPECT_FALSE(tool.canAddFakeUsers());
    tool.addFakeUser(true, 3);
    EXPECT_TRUE(added.isEmpty());
    EXPECT_EQ(
        LogCapture::instance()
            .withMessage("cannot enable fake users due to incorrect backend or room permissions. You need "
                         "ROOM_ADMIN backend permission and ADMIN room permission")
            .size(),
        1u);

    // The same user is updated in place, so the gate must follow a change of rights and not just
    // the first state it saw.
    enterAsAdmin(true);
    ASSERT_TRUE(tool.canAddFakeUsers());
    tool.addFakeUser(true, 3);
    EXPECT_TRUE(tool.enableFakeUsers());
    EXPECT_TRUE(duplicates);
    // Exactly one request shows that the call refused earlier was not kept and sent later.
    // Argument 1 is the self user's id, and arguments 2 and 3 repeat what addFakeUser was given.
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added[0][1].toString(), "ada");
    EXPECT_TRUE(added[0][2].toBool());
    EXPECT_EQ(added[0][3].toInt(), 3);

    // The signal only asks for fake users and nothing here answers it, so the test puts them into
    // the model itself.
    for (const char* id : { "f1", "f2", "f3" }) {
        UserInfo fake = makeUser(id);
        fake.fake = true;
        users.userUpdate(fake);
    }
    tool.setEnableFakeUsers(false);
    // One removal request for each fake user in the model. Ada is not marked fake and is left out.
    EXPECT_EQ(removed.size(), 3);
    EXPECT_FALSE(duplicates);
}

TEST_F(DebugTool, WithoutAStreamManagerNothingIsDuplicated)
{
    VexoStateDebugTool headless(tokenHex, QString());
    // Wired without the pair of switch functions, so the tool must cope with their absence and
    // still send its request.
    wireDebugTools(&headless, nullptr, &service, &users);
    enterAsAdmin(true);
    QSignalSpy added(&service, &ClientService::requestAddFakeUser);
    headless.addFakeUser();
    EXPECT_EQ(added.size(), 1);
}

TEST_F(DebugTool, TriggersAndTheRefreshTokenRequest)
{
    // Each trigger sets the service's error code directly, so the code can be read back at once
    // without a connection.
    tool.triggerRoomConnectionErrorInsufficientPermissions();
    EXPECT_EQ(service.errorCode(), ServiceError::Code::InsufficientPermissions);
    tool.versionExpired();
    EXPECT_EQ(service.errorCode(), ServiceError::Code::VersionOutdated);
    tool.clearClientServiceErrorCode();
    EXPECT_EQ(service.errorCode(), ServiceError::Code::NoError);
    QSignalSpy tokenErrors(&service, &ClientService::tokenError);
    tool.expireLoginToken();
    EXPECT_EQ(tokenErrors.size(), 1);

    QSignalSpy login(&tool, &VexoStateDebugTool::requestAuthenticationWithRefreshToken);
    tool.triggerMagicTokenExpiredWithVanity();
    ASSERT_EQ(login.size(), 1);
    // The token leaves the tool decoded: 72 hex digits become 36 bytes again.
    EXPECT_EQ(login[0][0].toByteArray().size(), 36);
    EXPECT_EQ(login[0][1].toString(), "01HCOMPANY0000000000000000");
    // The token must not leak into the log, so the fields of every captured record are searched
    // for its first eight characters.
    for (const auto& record : LogCapture::instance().records()) {
        for (const auto& field : record.fields) {
            EXPECT_EQ(field.value.find("123e4567"), std::string::npos) << record.message;
        }
    }

    // The tokens fail in different ways: none at all, one too short, and two of the full 72
    // characters whose content is refused. The right length alone is not enough.
    for (const QByteArray& bad :
        { QByteArray(), QByteArray("abc"), QByteArray(72, 'z'), QByteArray(72, '0') }) {
        VexoStateDebugTool without(bad, QString());
        QSignalSpy none(&without, &VexoStateDebugTool::requestAuthenticationWithRefreshToken);
        // Cleared on each pass so that the count of 1 below belongs to this token alone.
        LogCapture::instance().clear();
        without.triggerMagicTokenExpiredWithVanity();
        EXPECT_TRUE(none.isEmpty());
        EXPECT_EQ(LogCapture::instance().withMessage("no debug refresh token").size(), 1u);
    }

    QSignalSpy back(&tool, &VexoStateDebugTool::simulateDeviceBackButton);
    tool.injectDeviceBackButton(nullptr);
    // The signal is not emitted during the call but comes later through the event loop, so a
    // caller must not expect the effect at once. A null argument is accepted.
    EXPECT_TRUE(back.isEmpty());
    EXPECT_TRUE(spinUntil([&] { return back.size() == 1; }));
}

// With no service the actions neither act nor log, unlike a service without the needed rights,
// which leaves a record. Wiring nothing to nothing is accepted as well.
TEST(DebugToolAlone, ActionsWithoutAServiceAreSilent)
{
    LogCapture::instance().clear();
    VexoStateDebugTool tool { QByteArray(), QString() };
    CloneUsersProvider provider;
    wireDebugTools(&tool, &provider, nullptr, nullptr);
    wireDebugTools(nullptr, nullptr, nullptr, nullptr);
    tool.addFakeUser();
    tool.removeAllFakeUsers();
    tool.clearClientServiceErrorCode();
    tool.triggerRoomConnectionErrorTokenOutdated();
    tool.expireLoginToken();
    tool.versionExpired();
    EXPECT_TRUE(LogCapture::instance().records().empty());
}

} // namespace
