// The main window in a room on the real client (tests/common/test_client.h): the title after real
// joins (a group, the waiting room), closing the window while connected, and the screen lock
// starting the coffee break. Each test is a fresh start of its own (CTest entry per filter).

#include "app.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "service/client_service.h"
#include "test_client.h"

namespace {

class MainWindowRoom : public ClientTest {
protected:
    // Product and company as the title starts, then `rest`, then the build's channel suffix.
    QString expectedTitle(const QString& rest)
    {
        const QString separator = QStringLiteral(" \u2013 ");
        const QString company
            = client
                  .eval(QStringLiteral(
                      "App.clientService.company ? App.clientService.company.displayName : ''"))
                  .toString();
        return client.app().appInfo()->productDisplayName()
            + (company.isEmpty() ? QString() : separator + company) + separator + rest
            + client.eval(QStringLiteral("app.getSpecialDeploymentChannelId()")).toString();
    }

    ::testing::AssertionResult titleBecomes(const QString& expected)
    {
        if (client.waitFor([&] { return client.window()->title() == expected; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << client.window()->title().toStdString() << " is not " << expected.toStdString();
    }
};

// In a group the title names the room and the group, and the content's accessible name follows.
TEST_F(MainWindowRoom, TitleNamesTheGroup)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room"), QStringLiteral("group-a")));
    const QString expected = expectedTitle(QStringLiteral("Demo Room Group A"));
    ASSERT_TRUE(titleBecomes(expected));
    EXPECT_EQ(client.eval(QStringLiteral("app.contentItem.Accessible.name")).toString(), expected);
    EXPECT_EQ(client.eval(QStringLiteral("App.toolboxManager.enabled")), QVariant(true));
}

// Alone in the waiting room: the title says so, the stage shows the waiting room, and the room's
// toolbox data is not fetched.
TEST_F(MainWindowRoom, TitleAndLayoutInTheWaitingRoom)
{
    ASSERT_TRUE(
        client.logIn(QStringLiteral("linus@example.com"), QString::fromLatin1(testclient::demoPassword)));
    ASSERT_TRUE(client.join(QStringLiteral("waiting-room")));
    User* self = client.app().userModel()->self();
    ASSERT_NE(self, nullptr);
    ASSERT_TRUE(self->inWaitingRoom());
    EXPECT_TRUE(titleBecomes(expectedTitle(QStringLiteral("Waiting Room Waiting room"))));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("app.preferredStageLayout === StageLayout.WaitingRoom")));
    EXPECT_EQ(client.eval(QStringLiteral("App.toolboxManager.enabled")), QVariant(false));
}

// Closing while connected keeps the window and the session: no shutdown starts.
TEST_F(MainWindowRoom, CloseWhileConnectedKeepsTheWindow)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    client.eval(QStringLiteral("App.verboseLogs = true"));
    client.logs().clear();
    client.window()->close();
    EXPECT_TRUE(client.window()->isVisible());
    EXPECT_EQ(client.logs()
                  .withMessage("close rejected: user is still connected. prompting for room leave decision.")
                  .size(),
        1u);
    EXPECT_TRUE(client.logs().withMessage("client shutdown initiated").empty());
    EXPECT_EQ(client.eval(QStringLiteral("app.isShuttingDown")), QVariant(false));
    EXPECT_TRUE(client.app().clientService()->connected());
}

// The screen lock starts the coffee break only in a room: outside one it changes nothing.
TEST_F(MainWindowRoom, ScreenLockStartsTheCoffeeBreakInARoom)
{
    const QString session = QStringLiteral("c1");
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.mocks().lockSession(session));
    ASSERT_TRUE(client.mocks().setLockedHint(session, true));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("App.systemUtilities.systemLocked")));
    EXPECT_FALSE(client.app().clientService()->coffeeBreak());
    ASSERT_TRUE(client.mocks().unlockSession(session));
    ASSERT_TRUE(client.mocks().setLockedHint(session, false));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("!App.systemUtilities.systemLocked")));

    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    EXPECT_FALSE(client.app().clientService()->coffeeBreak());
    EXPECT_TRUE(client.waitForEval(QStringLiteral("App.systemUtilities.screensaverSuppressed")));
    ASSERT_TRUE(client.mocks().lockSession(session));
    ASSERT_TRUE(client.mocks().setLockedHint(session, true));
    EXPECT_TRUE(client.waitFor([&] { return client.app().clientService()->coffeeBreak(); }));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("App.userModel.self.state === UserState.OnBreak")));
    // On the break the screen saver may start again.
    EXPECT_TRUE(client.waitForEval(QStringLiteral("!App.systemUtilities.screensaverSuppressed")));
}

} // namespace
