// The toolbox panel in the stage's sidebar on the real client in demo-room: the room's card
// arrives from the platform, its first action goes to the platform's web listener, and the
// external action of its menu reaches the desktop's URL handler. The tool manager in the panel's
// footer does the same with the room-wide actions, and goes when the last of them is withdrawn.

#include <functional>

#include <QJsonArray>
#include <QQuickItem>

#include "test_client.h"

namespace {

// Drives the real client through the toolbox panel and checks the effects from outside it. The
// fixture's helpers work over the client's platform control channel: one sends demo-room a
// toolbox, and two count lines of the journal that the web listener's requests appear in, while a
// fourth searches the URLs the client has opened. Both tests log in, join, wait for the stage's
// sidebar and show the panel before they look anything up in it. Effects of clicks arrive later,
// so the counters and the URL search are polled inside waitFor instead of being read once.
class ToolboxPanel : public ClientTest {
protected:
    // The web listener's requests to a toolbox action so far.
    int toolboxActionRequests()
    {
        // Every call counts afresh from `since` 0, so the result is a running total; a caller has
        // to compare it with a count taken before its click.
        int count = 0;
        const QJsonObject reply = client.platformControl(QJsonObject {
            { QStringLiteral("cmd"), QStringLiteral("journal") }, { QStringLiteral("since"), 0 } });
        for (const QJsonValue& value : reply.value(QStringLiteral("lines")).toArray()) {
            const QString path = value.toObject().value(QStringLiteral("path")).toString();
            // A prefix match, whatever the query or the status: this tells that a request arrived,
            // while answeredActions also checks which option it was for and that it succeeded.
            if (path.startsWith(QStringLiteral("/toolbox/post")))
                ++count;
        }
        return count;
    }

    // The web listener's answered requests to the toolbox action of `option`.
    int answeredActions(const QString& option)
    {
        int count = 0;
        const QJsonObject reply = client.platformControl(QJsonObject {
            { QStringLiteral("cmd"), QStringLiteral("journal") }, { QStringLiteral("since"), 0 } });
        // Compared with whole pieces of the query split at '&', so "option=control-guide" would
        // not match a piece reading "option=control-guide-2". The query is not decoded first,
        // which suits ids of plain letters and hyphens.
        const QString wanted = QStringLiteral("option=") + option;
        for (const QJsonValue& value : reply.value(QStringLiteral("lines")).toArray()) {
            const QJsonObject line = value.toObject();
            if (line.value(QStringLiteral("path")).toString() == QStringLiteral("/toolbox/post")
                && line.value(QStringLiteral("query")).toString().split(QLatin1Char('&')).contains(wanted)
                && line.value(QStringLiteral("status")).toInt() == 200)
                ++count;
        }
        return count;
    }

    // Gives demo-room the agenda card and these room-wide actions; the platform tells the room.
    ::testing::AssertionResult setRoomActions(const QJsonArray& controls)
    {
        // The card goes along with every call because cards and controls travel in one toolbox
        // object; the second test relies on the card still showing after the controls have
        // changed.
        const QJsonObject card { { QStringLiteral("id"), QStringLiteral("card-agenda") },
            { QStringLiteral("type"), QStringLiteral("agenda") },
            { QStringLiteral("icon"), QStringLiteral("list") },
            { QStringLiteral("title"), QStringLiteral("Agenda") },
            { QStringLiteral("description"), QStringLiteral("Today's points") },
            { QStringLiteral("sort"), 1 },
            { QStringLiteral("options"),
                QJsonArray { QJsonObject { { QStringLiteral("id"), QStringLiteral("agenda-next") },
                    { QStringLiteral("text"), QStringLiteral("Next point") }, { QStringLiteral("type"), 0 },
                    { QStringLiteral("action"), QStringLiteral("post") } } } } };
        const QJsonObject reply
            = client.platformControl(QJsonObject { { QStringLiteral("cmd"), QStringLiteral("toolbox") },
                { QStringLiteral("room"), QStringLiteral("demo-room") },
                { QStringLiteral("toolbox"),
                    QJsonObject { { QStringLiteral("cards"), QJsonArray { card } },
                        { QStringLiteral("controls"), controls } } } });
        // A reply without "ok" reads as false, so it counts as a failure too; the platform's error
        // text then ends up in the assertion's message.
        if (!reply.value(QStringLiteral("ok")).toBool())
            return ::testing::AssertionFailure()
                << reply.value(QStringLiteral("error")).toString().toStdString();
        return ::testing::AssertionSuccess();
    }

    bool opened(const QString& address)
    {
        // Looks through the opened URLs for an exact string match, so a trailing slash or an added
        // query would make it fail.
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
    // The sidebar must exist before the panel is requested, and its state is read further down
    // through the pointer item() returns.
    ASSERT_TRUE(client.waitFor([&] { return client.item(QStringLiteral("stageSidebar")) != nullptr; }));
    client.eval(
        QStringLiteral("app.contentPanelManager.showContentType(ContentPanelManager.ContentPanel.Toolbox)"));
    QQuickItem* sidebar = client.visibleItem(QStringLiteral("sidebarPanelToolbox"));
    ASSERT_NE(sidebar, nullptr);
    EXPECT_EQ(client.item(QStringLiteral("stageSidebar"))->state(), QStringLiteral("toolbox"));
    QQuickItem* panel = client.visibleItem(QStringLiteral("panelSidebarToolbox"));
    ASSERT_NE(panel, nullptr);
    // Ties the two lookups by name together: the panel found has to be the one inside the
    // sidebar's toolbox page.
    EXPECT_TRUE(sidebar->isAncestorOf(panel));

    QQuickItem* card = client.visibleItem(QStringLiteral("listItemToolboxCard_card-agenda"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->property("text").toString(), QStringLiteral("Agenda"));
    QQuickItem* first = client.visibleItem(QStringLiteral("toolboxCardFirstAction"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->property("text").toString(), QStringLiteral("Next point"));
    // A disabled Qt Quick item takes no mouse input, so a click sent too early would be lost and
    // the wait for the request would run out.
    ASSERT_TRUE(client.waitFor([&] { return first->isEnabled(); }));

    // Taken before the click, so that only a request made after it can satisfy the wait.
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

TEST_F(ToolboxPanel, TheToolManagersActionsReachTheWebListenerAndTheUrlHandler)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    client.window()->resize(1400, 860);
    ASSERT_TRUE(client.waitFor([&] { return client.item(QStringLiteral("stageSidebar")) != nullptr; }));
    client.eval(
        QStringLiteral("app.contentPanelManager.showContentType(ContentPanelManager.ContentPanel.Toolbox)"));
    ASSERT_NE(client.visibleItem(QStringLiteral("panelSidebarToolbox")), nullptr);
    ASSERT_NE(client.visibleItem(QStringLiteral("listItemToolboxCard_card-agenda")), nullptr);

    // Two room-wide buttons (one posting to the platform, one opening a page) and a checkbox, which
    // the tool manager does not offer.
    const auto option = [](const QString& id, const QString& text, int type) {
        // Holds just the fields the three controls share. Type 0 is used for the two buttons and 2
        // for the checkbox; the action or the URL is inserted afterwards.
        return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("text"), text },
            { QStringLiteral("type"), type } };
    };
    // The text is sent as "tr_whiteboard" but expected in the menu as "Whiteboard", whereas "Room
    // guide" is expected unchanged.
    QJsonObject whiteboard = option(QStringLiteral("control-whiteboard"), QStringLiteral("tr_whiteboard"), 0);
    whiteboard.insert(QStringLiteral("action"), QStringLiteral("post"));
    QJsonObject guide = option(QStringLiteral("control-guide"), QStringLiteral("Room guide"), 0);
    guide.insert(QStringLiteral("url"), QStringLiteral("https://example.com/guide"));
    guide.insert(QStringLiteral("external"), true);
    QJsonObject quiet = option(QStringLiteral("control-quiet"), QStringLiteral("Quiet room"), 2);
    quiet.insert(QStringLiteral("action"), QStringLiteral("post"));
    ASSERT_TRUE(setRoomActions(QJsonArray { whiteboard, guide, quiet }));

    QQuickItem* manager = client.visibleItem(QStringLiteral("toolboxToolManager"));
    ASSERT_NE(manager, nullptr) << "the footer never showed";
    EXPECT_EQ(manager->property("text").toString(), QStringLiteral("Tool manager"));

    struct Case {
        QString id;
        QString text;
        std::function<bool()> reached;
    };
    // Each entry carries its own check of arrival: an answered post for the whiteboard, an opened
    // URL for the guide. The lambdas call the fixture's helpers, so they are valid only while the
    // test runs.
    const Case cases[] = {
        { QStringLiteral("control-whiteboard"), QStringLiteral("Whiteboard"),
            [&] { return answeredActions(QStringLiteral("control-whiteboard")) == 1; } },
        { QStringLiteral("control-guide"), QStringLiteral("Room guide"),
            [&] { return opened(QStringLiteral("https://example.com/guide")); } },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.id.toStdString());
        // The menu is opened anew for each action, which is why every round ends by waiting for it
        // to close.
        client.click(manager);
        QQuickItem* menu = client.visibleItem(QStringLiteral("toolboxToolManagerMenu"));
        ASSERT_NE(menu, nullptr);
        QQuickItem* item = client.visibleItem(QStringLiteral("dialogToolboxContextEntry_") + entry.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->property("text").toString(), entry.text);
        // Asked only once a sibling entry is showing; before the menu was filled, a missing
        // checkbox would prove nothing.
        EXPECT_EQ(client.item(QStringLiteral("dialogToolboxContextEntry_control-quiet")), nullptr);
        ASSERT_TRUE(client.waitFor([&] { return item->isEnabled(); }));
        client.click(item);
        EXPECT_TRUE(client.waitFor(entry.reached)) << "the action did not arrive";
        EXPECT_TRUE(client.waitFor([&] { return !menu->property("isOpen").toBool(); }))
            << "the menu stayed open";
    }
    // Checked again after the guide's round: still exactly one post, so opening the guide did not
    // trigger the whiteboard a second time.
    EXPECT_EQ(answeredActions(QStringLiteral("control-whiteboard")), 1);

    // Only the checkbox left: the footer goes and takes its open menu with it.
    client.click(manager);
    QQuickItem* menu = client.visibleItem(QStringLiteral("toolboxToolManagerMenu"));
    ASSERT_NE(menu, nullptr);
    // Without this wait, the later check that the menu is closed could pass on a menu that had not
    // opened yet.
    ASSERT_TRUE(client.waitFor([&] { return menu->property("isOpen").toBool(); }));
    ASSERT_TRUE(setRoomActions(QJsonArray { quiet }));
    // Fetched with item() because the footer may already be hidden; it still has to exist, as its
    // visibility is read next.
    QQuickItem* footer = client.item(QStringLiteral("toolboxFooter"));
    ASSERT_NE(footer, nullptr);
    // Both conditions must hold in the same poll, so a hidden footer with its menu still open does
    // not pass.
    EXPECT_TRUE(client.waitFor([&] { return !footer->isVisible() && !menu->property("isOpen").toBool(); }));
    // The card outlives the footer: withdrawing the room-wide buttons must not empty the panel.
    EXPECT_NE(client.visibleItem(QStringLiteral("listItemToolboxCard_card-agenda")), nullptr);
}

} // namespace
