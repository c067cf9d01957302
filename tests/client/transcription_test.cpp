// The transcription panel in the stage's sidebar on the real client in demo-room: ada, a moderator,
// switches the room to live transcription and starts it from the panel's control bar; the platform's
// transcript lines then appear in the panel, a line spoken on is updated in place, and stopping keeps the
// lines under the stopped notice. One fresh start.

#include <QJsonObject>
#include <QQuickItem>

#include "test_client.h"

namespace {

class Transcription : public ClientTest {
protected:
    QJsonObject transcript(const QString& id, const QString& text)
    {
        return client.platformControl(QJsonObject { { QStringLiteral("cmd"), QStringLiteral("transcript") },
            { QStringLiteral("room"), QStringLiteral("demo-room") },
            { QStringLiteral("user"), QStringLiteral("user-ada") }, { QStringLiteral("id"), id },
            { QStringLiteral("text"), text } });
    }
};

TEST_F(Transcription, LinesAppearAndUpdateInPlace)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("App.transcriptionManager.serviceAvailable")));

    // The panel in the stage's sidebar, opened as the sidebar menu opens it.
    client.window()->resize(1400, 860);
    ASSERT_TRUE(client.waitFor([&] { return client.item(QStringLiteral("stageSidebar")) != nullptr; }));
    client.eval(QStringLiteral(
        "app.contentPanelManager.showContentType(ContentPanelManager.ContentPanel.Transcription)"));
    QQuickItem* sidebar = client.visibleItem(QStringLiteral("sidebarPanelTranscription"));
    ASSERT_NE(sidebar, nullptr);
    EXPECT_EQ(client.item(QStringLiteral("stageSidebar"))->state(),
        QStringLiteral("multi_panel_sidebar_transcription"));
    QQuickItem* panel = client.visibleItem(QStringLiteral("panelSidebarTranscription"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(sidebar->isAncestorOf(panel));

    // demo-room lets everyone speak their own language; ada turns that off in the panel's menu.
    QQuickItem* options = client.visibleItem(QStringLiteral("buttonTranscriptionOptions"));
    ASSERT_NE(options, nullptr);
    client.click(options);
    QQuickItem* live = client.visibleItem(QStringLiteral("transcriptionSettingsLive"));
    ASSERT_NE(live, nullptr);
    client.click(live);
    ASSERT_TRUE(
        client.waitForEval(QStringLiteral("!App.transcriptionManager.userSpokenLanguageOverrideAllowed")));
    client.keyClick(Qt::Key_Escape);
    ASSERT_TRUE(client.waitForEval(QStringLiteral("App.transcriptionManager.active === false")));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.transcriptionProxyModel.size === 0")));

    QQuickItem* emptyState = client.visibleItem(QStringLiteral("transcriptionEmptyState"));
    ASSERT_NE(emptyState, nullptr);
    EXPECT_EQ(emptyState->property("text").toString(), QStringLiteral("Transcription"));

    QQuickItem* start = client.visibleItem(QStringLiteral("buttonTranscriptionStartStop"));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->property("text").toString(), QStringLiteral("Start"));
    client.click(start);
    ASSERT_TRUE(client.waitForEval(QStringLiteral("App.transcriptionManager.active === true")));
    EXPECT_TRUE(client.waitFor([&] { return start->property("text").toString() == QStringLiteral("Stop"); }));

    const QJsonObject first = transcript(QStringLiteral("line-1"), QStringLiteral("Good <b>morning</b>"));
    ASSERT_TRUE(first.value(QStringLiteral("ok")).toBool())
        << first.value(QStringLiteral("error")).toString().toStdString();
    QQuickItem* text = client.visibleItem(QStringLiteral("listItemTranscriptionMessageText"));
    ASSERT_NE(text, nullptr) << "the line never showed in the panel";
    // Plain text: the markup of a line is shown as it was said.
    EXPECT_EQ(text->property("text").toString(), QStringLiteral("Good <b>morning</b>"));

    ASSERT_TRUE(transcript(QStringLiteral("line-1"), QStringLiteral("Good <b>morning</b>, everyone"))
                    .value(QStringLiteral("ok"))
                    .toBool());
    EXPECT_TRUE(client.waitFor([&] {
        return text->property("text").toString() == QStringLiteral("Good <b>morning</b>, everyone");
    })) << text->property("text").toString().toStdString();
    EXPECT_EQ(client.eval(QStringLiteral("app.transcriptionProxyModel.size")).toInt(), 1);
    EXPECT_EQ(client.item(QStringLiteral("listItemTranscriptionMessageText")), text);

    client.click(start);
    ASSERT_TRUE(client.waitForEval(QStringLiteral("App.transcriptionManager.active === false")));
    QQuickItem* stopped = client.visibleItem(QStringLiteral("transcriptionStoppedText"));
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->property("text").toString(), QStringLiteral("Transcription stopped"));
    EXPECT_TRUE(text->isVisible());
}

} // namespace
