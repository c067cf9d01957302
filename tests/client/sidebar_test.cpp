// The sidebar on the real client in demo-room: ada opens the participants, the group chat, the
// transcription, the toolbox and the company's rooms with mouse clicks on the stage's sidebar
// menu; each shows in the sidebar as its one panel with its content, and the same button closes
// it again. One fresh start per entry.

#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QString>

#include "test_client.h"

namespace {

class SidebarPanels : public ClientTest {
protected:
    // Whether the item exists, is visible and has a size.
    bool shown(const QString& objectName)
    {
        QQuickItem* found = client.item(objectName);
        return found && found->isVisible() && found->width() > 0 && found->height() > 0;
    }

    // Whether no other button of the menu row covers the button's centre: the row places its
    // buttons once it is laid out, and a click before that lands on whichever lies on top.
    static bool placed(QQuickItem* button)
    {
        QQuickItem* row = button->parentItem();
        if (!row)
            return false;
        const QPointF centre = button->mapToItem(row, QPointF(button->width() / 2, button->height() / 2));
        const QList<QQuickItem*> siblings = row->childItems();
        for (QQuickItem* other : siblings) {
            if (other != button && other->isVisible() && other->width() > 0
                && QRectF(other->position(), other->size()).contains(centre))
                return false;
        }
        return true;
    }

    // A mouse click at the centre of the menu button, once it shows in its place in the row.
    bool press(const QString& objectName)
    {
        QQuickItem* button = nullptr;
        const bool ready = client.waitFor([&] {
            button = client.item(objectName);
            return button && button->isVisible() && button->width() > 0 && placed(button);
        });
        if (!ready)
            return false;
        client.click(button);
        return true;
    }
};

struct PanelCase {
    const char* button;
    const char* state;
    const char* panel;
};

TEST_F(SidebarPanels, EachPanelOpensFromTheStageAndClosesAgain)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    // A desktop window, wide enough for the sidebar beside the stage.
    client.window()->resize(1400, 860);
    ASSERT_TRUE(client.waitFor([&] { return client.window()->size() == QSize(1400, 860); }));
    ASSERT_TRUE(client.waitFor([&] { return client.item(QStringLiteral("stageSidebar")) != nullptr; }));
    // Start from a closed sidebar, whatever opened on entering.
    client.eval(QStringLiteral("app.contentPanelManager.hideContent()"));
    ASSERT_TRUE(client.waitFor([&] { return !shown(QStringLiteral("stageSidebarSlot")); }));

    const PanelCase cases[] = {
        { "buttonMenuParticipants", "multi_panel_sidebar_room", "sidebarPanelCurrentRoom" },
        { "buttonMenuRoomChat", "chat", "sidebarPanelChat" },
        { "buttonMenuTranscription", "multi_panel_sidebar_transcription", "sidebarPanelTranscription" },
        { "buttonMenuToolbox", "toolbox", "sidebarPanelToolbox" },
        { "buttonMenuStructuredRoomList", "rooms", "sidebarPanelRooms" },
    };
    const QString panels[] = { QStringLiteral("sidebarPanelCurrentRoom"), QStringLiteral("sidebarPanelChat"),
        QStringLiteral("sidebarPanelTranscription"), QStringLiteral("sidebarPanelToolbox"),
        QStringLiteral("sidebarPanelRooms") };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.button);
        const QString button = QString::fromLatin1(c.button);
        const QString panelName = QString::fromLatin1(c.panel);
        ASSERT_TRUE(client.waitFor([&] { return shown(button); })) << "the menu offers no " << c.button;
        ASSERT_TRUE(press(button));
        ASSERT_TRUE(client.waitFor([&] { return shown(panelName); }));
        QQuickItem* sidebar = client.item(QStringLiteral("stageSidebar"));
        ASSERT_NE(sidebar, nullptr);
        EXPECT_EQ(sidebar->state(), QString::fromLatin1(c.state));
        EXPECT_GT(sidebar->width(), 0);
        for (const QString& other : panels) {
            if (other != panelName) {
                EXPECT_FALSE(shown(other)) << other.toStdString();
            }
        }
        QQuickItem* panel = client.item(panelName);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(client.waitFor([&] { return panel->property("wasLoaded").toBool(); }));
        ASSERT_TRUE(press(button));
        ASSERT_TRUE(client.waitFor([&] { return !shown(QStringLiteral("stageSidebarSlot")); }));
        EXPECT_TRUE(panel->property("load").toBool()) << "a shown panel stays loaded";
    }
    // The contents: the room's groups in the participant panel, the chat's own view, the
    // transcription pair and the toolbox.
    EXPECT_TRUE(
        client.waitFor([&] { return client.item(QStringLiteral("participantListColumn")) != nullptr; }));
    EXPECT_NE(client.item(QStringLiteral("sidebarGroupChat")), nullptr);
    EXPECT_NE(client.item(QStringLiteral("panelSidebarTranscription")), nullptr);
    EXPECT_NE(client.item(QStringLiteral("panelSidebarToolbox")), nullptr);
}

} // namespace
