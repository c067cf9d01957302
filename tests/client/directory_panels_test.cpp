// The home room list on the real client against the local platform's demo directory: ada's rooms
// in the tree and in the folder browser (the department of meetings only left out), the tree's
// expansion held in the settings and kept when the home view comes back, and Join entering a room.

#include <QQuickItem>
#include <QVariant>

#include "app_state.h"
#include "test_client.h"

namespace {

class DirectoryPanels : public ClientTest {
protected:
    ::testing::AssertionResult reachHomeRoomList()
    {
        // ada belongs to two companies: the switch her first home view offers would cover the list.
        client.eval(QStringLiteral("app.autoShowCompanySwitchDialog = false"));
        if (auto loggedIn = client.logInAsAda(); !loggedIn)
            return loggedIn;
        if (!client.waitFor([&] {
                QQuickItem* list = client.item(QStringLiteral("homeViewRoomList"));
                return list && list->isVisible() && list->opacity() >= 1.0;
            }))
            return ::testing::AssertionFailure() << "the room list never showed";
        return ::testing::AssertionSuccess();
    }

    // The loaded room item of a row of the tree or the folder browser, or null.
    QQuickItem* rowItem(const QString& rowName)
    {
        QQuickItem* row = client.item(rowName);
        return row ? row->property("item").value<QQuickItem*>() : nullptr;
    }

    bool rowShown(const QString& rowName)
    {
        QQuickItem* item = rowItem(rowName);
        return item && item->isVisible();
    }

    QString structuredList()
    {
        QQuickItem* loader = client.item(QStringLiteral("structuredRoomListLoader"));
        QQuickItem* list = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
        return list ? list->objectName() : QString();
    }

    // The folder browser's slide has come to rest (its rows and buttons stand still).
    bool pushViewAtRest()
    {
        return client.waitFor([&] {
            QQuickItem* loader = client.item(QStringLiteral("structuredRoomListLoader"));
            QQuickItem* list = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
            return list && list->property("isAnimationFinished").toBool();
        });
    }

    QStringList expandedSetting()
    {
        return client.eval(QStringLiteral("app.settings.expandedTreeViewRoomListNodes.value")).toStringList();
    }
};

TEST_F(DirectoryPanels, HomeInBothLayoutsKeepsTheTreeAndJoins)
{
    ASSERT_TRUE(reachHomeRoomList());

    // Without the tree preview the folder browser shows and the layout button is hidden; the
    // department holding only meetings is not listed.
    ASSERT_TRUE(
        client.waitFor([&] { return structuredList() == QStringLiteral("pushViewRoomListStructured"); }));
    for (const char* room : { "headquarters", "demo-room", "waiting-room" })
        EXPECT_TRUE(client.waitFor([&] {
            return rowShown(QStringLiteral("pushViewRow_") + QLatin1String(room));
        })) << room;
    EXPECT_EQ(client.item(QStringLiteral("pushViewRow_meeting-rooms")), nullptr);
    EXPECT_FALSE(client.item(QStringLiteral("homeViewRoomListLayoutButton"))->isVisible());

    // With it the stored layout (the tree by default) takes over at once.
    client.eval(QStringLiteral("app.settings.enablePlatformRoomListTreeViewFeaturePreview.value = true"));
    ASSERT_TRUE(
        client.waitFor([&] { return structuredList() == QStringLiteral("treeViewRoomListStructured"); }));
    EXPECT_TRUE(client.item(QStringLiteral("homeViewRoomListLayoutButton"))->isVisible());
    for (const char* room : { "headquarters", "demo-room", "waiting-room" })
        EXPECT_TRUE(client.waitFor([&] {
            return rowShown(QStringLiteral("treeViewRow_") + QLatin1String(room));
        })) << room;
    EXPECT_EQ(client.item(QStringLiteral("treeViewRow_meeting-rooms")), nullptr);
    EXPECT_EQ(client.item(QStringLiteral("treeViewRow_hq-engineering")), nullptr);

    // Opening a department writes the expanded set into the settings.
    client.click(rowItem(QStringLiteral("treeViewRow_headquarters")));
    ASSERT_TRUE(client.waitFor([&] { return rowShown(QStringLiteral("treeViewRow_hq-engineering")); }));
    EXPECT_TRUE(client.waitFor([&] { return rowShown(QStringLiteral("treeViewRow_hq-reception")); }));
    EXPECT_EQ(expandedSetting(), QStringList { QStringLiteral("headquarters") });

    // The layout button turns the tree into the folder browser, which starts at the top.
    ASSERT_TRUE(client.click(QStringLiteral("homeViewRoomListLayoutButton")));
    ASSERT_TRUE(
        client.waitFor([&] { return structuredList() == QStringLiteral("pushViewRoomListStructured"); }));
    ASSERT_TRUE(client.waitFor([&] { return rowShown(QStringLiteral("pushViewRow_headquarters")); }));
    EXPECT_TRUE(client.waitFor([&] { return rowShown(QStringLiteral("pushViewRow_demo-room")); }));
    EXPECT_EQ(client.item(QStringLiteral("pushViewRow_meeting-rooms")), nullptr);
    EXPECT_FALSE(client.item(QStringLiteral("pushViewBreadcrumb"))->isVisible());
    ASSERT_TRUE(pushViewAtRest());
    client.click(rowItem(QStringLiteral("pushViewRow_headquarters")));
    ASSERT_TRUE(client.waitFor([&] { return rowShown(QStringLiteral("pushViewRow_hq-engineering")); }));
    EXPECT_TRUE(client.item(QStringLiteral("pushViewBreadcrumb"))->isVisible());
    EXPECT_NE(client.item(QStringLiteral("pushViewCrumb_headquarters")), nullptr);
    ASSERT_TRUE(pushViewAtRest());
    ASSERT_TRUE(client.click(QStringLiteral("pushViewRootButton")));
    ASSERT_TRUE(client.waitFor([&] { return rowShown(QStringLiteral("pushViewRow_demo-room")); }));

    // Back to the tree, the department is still open.
    ASSERT_TRUE(client.click(QStringLiteral("homeViewRoomListLayoutButton")));
    ASSERT_TRUE(
        client.waitFor([&] { return structuredList() == QStringLiteral("treeViewRoomListStructured"); }));
    EXPECT_TRUE(client.waitFor([&] { return rowShown(QStringLiteral("treeViewRow_hq-engineering")); }));

    // Join on a room's row enters it.
    QQuickItem* demoRoom = nullptr;
    ASSERT_TRUE(client.waitFor([&] {
        demoRoom = rowItem(QStringLiteral("treeViewRow_demo-room"));
        return demoRoom != nullptr;
    }));
    auto* join = demoRoom->property("joinButton").value<QQuickItem*>();
    ASSERT_NE(join, nullptr);
    ASSERT_TRUE(client.waitFor([&] { return join->isVisible() && join->isEnabled(); }));
    client.click(join);
    ASSERT_TRUE(client.waitForViewState(AppState::Stage));
    EXPECT_EQ(
        client.eval(QStringLiteral("App.clientService.roomId")).toString(), QStringLiteral("demo-room"));

    // Leaving for Home builds the list anew; the tree comes back with its department open.
    client.eval(QStringLiteral("App.clientService.leaveRoom()"));
    ASSERT_TRUE(client.waitForViewState(AppState::Home));
    ASSERT_TRUE(
        client.waitFor([&] { return structuredList() == QStringLiteral("treeViewRoomListStructured"); }));
    EXPECT_TRUE(client.waitFor([&] { return rowShown(QStringLiteral("treeViewRow_hq-engineering")); }));
    EXPECT_EQ(expandedSetting(), QStringList { QStringLiteral("headquarters") });
}

} // namespace
