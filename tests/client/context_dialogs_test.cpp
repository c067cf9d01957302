// The participant menu on the real client in demo-room: ada, a moderator, withdraws a right of
// grace (a room_probe user) through a menu entry, which reaches the platform as a promotion and
// comes back to ada's list; removing grace through the menu and its alert ends grace's stream
// with the platform's refusal. One fresh start per entry.

#include <QJsonObject>
#include <QQuickItem>

#include "app.h"
#include "local_platform.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "service/client_service.h"
#include "test_client.h"

namespace {

using testclient::ProbeUser;

class ContextDialogs : public ClientTest {
protected:
    // The platform's promotion calls so far.
    int promotions()
    {
        int count = 0;
        for (const std::string& line : client.platform().journal()) {
            if (line.find("/clientService.clientService/Promote") != std::string::npos)
                ++count;
        }
        return count;
    }

    void openMenuForGrace()
    {
        ASSERT_TRUE(
            client
                .eval(QStringLiteral("app.dialogUserContext.openAtItem("
                                     "App.userModel.getUserById('user-grace'), app.contentItem, 'default'),"
                                     " app.dialogUserContext.active"))
                .toBool());
        ASSERT_TRUE(client.waitForEval(QStringLiteral("app.dialogUserContext.item"
                                                      " && app.dialogUserContext.item.isOpen"
                                                      " && !app.dialogUserContext.item.isAboutToShow")));
    }
};

TEST_F(ContextDialogs, AMenuEntryPromotesAndRemoveEndsTheStream)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    ProbeUser& grace = client.startProbeUser(QStringLiteral("grace@example.com"), QStringLiteral("demo-room"),
        { QStringLiteral("--code"), QString::fromLatin1(testclient::graceCode) });
    ASSERT_TRUE(grace.waitUntilConnected());
    User* graceUser = nullptr;
    ASSERT_TRUE(client.waitFor([&] {
        graceUser = client.app().userModel()->getUserById(QStringLiteral("user-grace"));
        return graceUser != nullptr && graceUser->audioAllowed();
    }));

    // A right withdrawn through the menu goes to the platform and comes back as grace's state.
    openMenuForGrace();
    const int before = promotions();
    ASSERT_TRUE(client.clickWhenStill(QStringLiteral("userContextAllowMicrophone")));
    EXPECT_TRUE(client.waitFor([&] { return promotions() > before; })) << "no promotion reached the platform";
    EXPECT_TRUE(client.waitFor([&] {
        User* user = client.app().userModel()->getUserById(QStringLiteral("user-grace"));
        return user && !user->audioAllowed();
    })) << "grace's microphone right did not come back withdrawn";

    // Remove: the entry asks first, the alert names grace, and the confirmation ends her stream.
    // A toggled right leaves the menu open; it is opened again only if the platform's answer
    // closed it.
    if (!client.eval(QStringLiteral("app.dialogUserContext.active")).toBool())
        openMenuForGrace();
    ASSERT_TRUE(client.clickWhenStill(QStringLiteral("userContextRemove")));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("!app.dialogUserContext.active")));
    // The alert holds its popup; its buttons are what shows.
    ASSERT_NE(client.item(QStringLiteral("dialogRemoveUserAlert")), nullptr);
    ASSERT_NE(client.visibleItem(QStringLiteral("buttonRemoveUserConfirm")), nullptr);
    EXPECT_TRUE(client.eval(QStringLiteral("app.dialogRemoveUser.userName"))
                    .toString()
                    .startsWith(QStringLiteral("Grace")));
    const std::size_t from = grace.lines().size();
    ASSERT_TRUE(client.clickWhenStill(QStringLiteral("buttonRemoveUserConfirm")));
    const QJsonObject refused = grace.waitForLine(
        [](const QJsonObject& line) { return line.contains(QStringLiteral("errorCode")); }, from);
    EXPECT_EQ(
        refused.value(QStringLiteral("errorCode")).toString(), QStringLiteral("InsufficientPermissions"));
    EXPECT_TRUE(client.waitFor([&] {
        return client.app().userModel()->getUserById(QStringLiteral("user-grace")) == nullptr;
    })) << "grace stayed in ada's list";
    EXPECT_TRUE(client.waitForEval(QStringLiteral("!app.dialogRemoveUser.active")));
}

// Closing the window while connected asks first; leaving from that alert ends the room and then
// closes the window, which shuts the client down.
TEST_F(ContextDialogs, LeavingFromTheCloseAlertClosesTheWindowAfterTheRoom)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    client.window()->close();
    ASSERT_NE(client.item(QStringLiteral("dialogLeaveRoomAlert")), nullptr);
    ASSERT_NE(client.visibleItem(QStringLiteral("buttonLeaveRoomConfirm")), nullptr);
    EXPECT_TRUE(client.eval(QStringLiteral("app.dialogLeaveRoom.closeMainWindowAfterRoomLeave")).toBool());
    EXPECT_FALSE(client.eval(QStringLiteral("app.isShuttingDown")).toBool());

    ASSERT_TRUE(client.clickWhenStill(QStringLiteral("buttonLeaveRoomConfirm")));
    EXPECT_TRUE(client.waitFor([&] { return !client.app().clientService()->connected(); }));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("app.isShuttingDown")))
        << "the window did not close after the room was left";
}

} // namespace
