// The toolbox panel in the stage's sidebar on the real client in demo-room: the room's card
// arrives from the platform, its first action goes to the platform's web listener, and the
// external action of its menu reaches the desktop's URL handler.

#include <QJsonArray>
#include <QQuickItem>

#include "test_client.h"

namespace {

class ToolboxPanel : public ClientTest {
protected:
    // The web listener's requests to a toolbox action so far.
    int toolboxActionRequests()
    {
        int count = 0;
        const QJsonObject reply = client.platformControl(QJsonObject {
            { QStringLiteral("cmd"), QStringLiteral("journal") }, { QStringLiteral("since"), 0 } });
        for (const QJsonValue& value : reply.value(QStringLiteral("lines")).toArray()) {
            const QString path = value.toObject().value(QStringLiteral("path")).toString();
            if (path.startsWith(QStringLiteral("/toolbox/post")))
                ++count;
        }
        return count;
    }

    bool opened(const QString& address)
    {
        for (const QUrl& url : client.openedUrls()) {
            if (url.toString() == address)
                return true;
        }
        return false;
    }
};

TEST_F(ToolboxPanel, TheCardsActionsReachTheWebListenerAndTheUrlHandler)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    // The panel in the stage's sidebar, opened as the sidebar menu opens it.
    client.window()->resize(1400, 860);
    ASSERT_TRUE(client.waitFor([&] { return client.item(QStringLiteral("stageSidebar")) != nullptr; }));
    client.eval(
        QStringLiteral("app.contentPanelManager.showContentType(ContentPanelManager.ContentPanel.Toolbox)"));
    QQuickItem* sidebar = client.visibleItem(QStringLiteral("sidebarPanelToolbox"));
    ASSERT_NE(sidebar, nullptr);
    EXPECT_EQ(client.item(QStringLiteral("stageSidebar"))->state(), QStringLiteral("toolbox"));
    QQuickItem* panel = client.visibleItem(QStringLiteral("panelSidebarToolbox"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(sidebar->isAncestorOf(panel));

    QQuickItem* card = client.visibleItem(QStringLiteral("listItemToolboxCard_card-agenda"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->property("text").toString(), QStringLiteral("Agenda"));
    QQuickItem* first = client.visibleItem(QStringLiteral("toolboxCardFirstAction"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->property("text").toString(), QStringLiteral("Next point"));
    ASSERT_TRUE(client.waitFor([&] { return first->isEnabled(); }));

    const int before = toolboxActionRequests();
    client.click(first);
    EXPECT_TRUE(client.waitFor([&] { return toolboxActionRequests() > before; }))
        << "the first action did not reach the web listener";

    QQuickItem* more = client.visibleItem(QStringLiteral("toolboxCardMoreOptions"));
    ASSERT_NE(more, nullptr);
    client.click(more);
    QQuickItem* handbook = client.visibleItem(QStringLiteral("dialogToolboxContextEntry_agenda-handbook"));
    ASSERT_NE(handbook, nullptr);
    ASSERT_TRUE(client.waitFor([&] { return handbook->isEnabled(); }));
    client.click(handbook);
    EXPECT_TRUE(client.waitFor([&] { return opened(QStringLiteral("https://example.com/handbook")); }))
        << "the handbook was not handed to the desktop";
}

} // namespace
