// Short messages on the real client in demo-room: a message grace's room_probe sends to ada
// appears in the feed on ada's stage, from grace, with its markup shown as text. One fresh start
// per entry.

#include <QQuickItem>

#include "app.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "test_client.h"

namespace {

using testclient::ProbeUser;

class DirectMessages : public ClientTest { };

TEST_F(DirectMessages, AMessageFromAProbeReachesTheFeedOnTheStage)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    ProbeUser& grace = client.startProbeUser(QStringLiteral("grace@example.com"), QStringLiteral("demo-room"),
        { QStringLiteral("--code"), QString::fromLatin1(testclient::graceCode) });
    ASSERT_TRUE(grace.waitUntilConnected());
    ASSERT_TRUE(
        client.waitFor([&] { return client.app().userModel()->getUserById("user-grace") != nullptr; }));
    EXPECT_EQ(client.item(QStringLiteral("stageDirectMessageFeed")), nullptr);

    const QString text
        = QStringLiteral("Look <b>here</b> <img src=\"http://127.0.0.1:9/x.png\"> korvanta://cmd/quit");
    ASSERT_TRUE(grace.command(QStringLiteral("dm user user-ada ") + text));

    QQuickItem* feed = client.visibleItem(QStringLiteral("stageDirectMessageFeed"));
    ASSERT_NE(feed, nullptr) << "the feed never showed on the stage";
    QQuickItem* card = client.visibleItem(QStringLiteral("panelDirectMessagePreview"));
    ASSERT_NE(card, nullptr);
    QQuickItem* body = client.item(QStringLiteral("panelDirectMessagePreviewBody"));
    ASSERT_NE(body, nullptr);
    // The markup arrives escaped: the card shows it as text.
    const QString html = body->property("text").toString();
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;img src="))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<img"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<b>"))) << html.toStdString();
    QQuickItem* sender = client.item(QStringLiteral("panelDirectMessagePreviewSender"));
    ASSERT_NE(sender, nullptr);
    EXPECT_TRUE(sender->property("text").toString().startsWith(QStringLiteral("Grace")))
        << sender->property("text").toString().toStdString();
}

} // namespace
