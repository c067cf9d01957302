// A sidebar panel in a window of its own, on the real client in demo-room: ada pops the room's
// participants out; they show in a new window, chosen by the windows' own panel manager, while
// the stage's sidebar keeps the chat it shows. Closing the window puts the panel back: the window
// is gone and the stage is as before. A panel that is popped out closes with its window when ada
// leaves the stage.

#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>

#include <functional>

#include "test_client.h"

namespace {

class SidebarPopout : public ClientTest {
protected:
    // Pops the room's participants out and waits for their panel in its window.
    QQuickItem* popOutParticipants()
    {
        client.eval(QStringLiteral("app.popoutWindows.currentRoom.open()"));
        QQuickItem* panel = nullptr;
        client.waitFor([&] {
            panel = client.item(QStringLiteral("popoutPanelCurrentRoom"));
            return client.shown(panel);
        });
        return client.shown(panel) ? panel : nullptr;
    }
};

TEST_F(SidebarPopout, ParticipantsPopOutIntoTheirWindowAndBackWhenItCloses)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    client.window()->resize(1400, 860);
    ASSERT_TRUE(client.waitFor([&] { return client.window()->size() == QSize(1400, 860); }));
    // The stage's sidebar shows the chat.
    client.eval(
        QStringLiteral("app.contentPanelManager.showContentType(ContentPanelManager.ContentPanel.Chat)"));
    ASSERT_TRUE(client.waitFor([&] { return client.shown(QStringLiteral("sidebarPanelChat")); }));
    ASSERT_FALSE(client.eval(QStringLiteral("app.popoutWindows.currentRoom.isOpen")).toBool());
    ASSERT_EQ(client.item(QStringLiteral("popoutPanelCurrentRoom")), nullptr);

    // The window holds the room's participant list, chosen by the windows' own panel manager.
    QQuickItem* panel = popOutParticipants();
    ASSERT_NE(panel, nullptr);
    QQuickWindow* popout = panel->window();
    ASSERT_NE(popout, client.window()) << "the panel is in a window of its own";
    EXPECT_EQ(popout->objectName(), QStringLiteral("popoutWindow"));
    EXPECT_TRUE(client.waitFor(
        [&] { return client.shown(client.descendant(panel, QStringLiteral("participantListColumn"))); }));
    EXPECT_TRUE(becomes(QStringLiteral("app.popoutWindows.contentPanelManager.visibleContentType"
                                       " === ContentPanelManager.ContentPanel.RoomSubrooms")));
    EXPECT_EQ(panel->property("radius").toDouble(), 0.0);
    // The stage's own sidebar still shows the chat.
    EXPECT_TRUE(client.shown(QStringLiteral("sidebarPanelChat")));
    EXPECT_FALSE(client.shown(QStringLiteral("sidebarPanelCurrentRoom")));
    EXPECT_TRUE(becomes(QStringLiteral("app.contentPanelManager.visibleContentType"
                                       " === ContentPanelManager.ContentPanel.Chat")));

    // Ada closes the window: it goes, with its panel, and the stage keeps its chat.
    popout->close();
    EXPECT_TRUE(becomes(QStringLiteral("!app.popoutWindows.currentRoom.isOpen")));
    EXPECT_TRUE(
        client.waitFor([&] { return client.item(QStringLiteral("popoutPanelCurrentRoom")) == nullptr; }));
    EXPECT_TRUE(client.shown(QStringLiteral("sidebarPanelChat")));

    // Popped out again, the window closes by itself once ada leaves the stage.
    ASSERT_NE(popOutParticipants(), nullptr);
    client.eval(QStringLiteral("App.clientService.leaveRoom()"));
    EXPECT_TRUE(becomes(QStringLiteral("App.appState.viewState !== AppState.Stage"
                                       " && !app.popoutWindows.currentRoom.isOpen")));
    EXPECT_TRUE(
        client.waitFor([&] { return client.item(QStringLiteral("popoutPanelCurrentRoom")) == nullptr; }));
}

// A right click on the chat button opens its pop-out menu, and only its own: "Pop out" puts the
// chat into a window of its own, and the same menu then offers "Pop in", which closes the window.
// On a button that has the keyboard focus the menu key opens the menu too.
TEST_F(SidebarPopout, ASidebarButtonsMenuPopsItsPanelOutAndIn)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    client.window()->resize(1400, 860);
    ASSERT_TRUE(client.waitFor([&] { return client.window()->size() == QSize(1400, 860); }));
    const QStringList buttons
        = { QStringLiteral("buttonMenuParticipants"), QStringLiteral("buttonMenuRoomChat"),
              QStringLiteral("buttonMenuTranscription"), QStringLiteral("buttonMenuToolbox"),
              QStringLiteral("buttonMenuSettings"), QStringLiteral("buttonMenuStructuredRoomList") };
    const auto menuOpen = [&](const QString& button) {
        QQuickItem* menu = client.item(button + QStringLiteral("PopoutMenu"));
        return menu && menu->property("isOpen").toBool();
    };
    const auto openMenus = [&] {
        QStringList open;
        for (const QString& button : buttons) {
            if (menuOpen(button))
                open << button;
        }
        return open.join(QLatin1Char(' ')).toStdString();
    };
    // True once the item has stood in the same place for five looks: a button is clicked only
    // once its row has laid it out, as a user sees it (before that, the row's buttons share one
    // place, and a right click there would reach all of them).
    const auto standsStill = [&](const std::function<QQuickItem*()>& find) -> QQuickItem* {
        QQuickItem* found = nullptr;
        QPointF last(-1, -1);
        int still = 0;
        client.waitFor([&] {
            found = find();
            if (!client.shown(found)) {
                still = 0;
                return false;
            }
            const QPointF at = found->mapToScene(QPointF(0, 0));
            still = at == last ? still + 1 : 0;
            last = at;
            return still >= 5;
        });
        return still >= 5 ? found : nullptr;
    };
    // The entry of the open menu once it stands still.
    const auto entry = [&](const QString& text) -> QQuickItem* {
        return standsStill([&]() -> QQuickItem* {
            QQuickItem* found = client.item(QStringLiteral("selectMenuPopoutContentEntry"));
            return found && found->property("text").toString() == text ? found : nullptr;
        });
    };
    const auto button = [&](const QString& name) { return standsStill([&] { return client.item(name); }); };

    QQuickItem* chat = button(QStringLiteral("buttonMenuRoomChat"));
    ASSERT_NE(chat, nullptr);
    client.click(chat, Qt::RightButton);
    QQuickItem* popOut = entry(QStringLiteral("Pop out"));
    ASSERT_NE(popOut, nullptr) << "no pop-out menu under the chat button";
    EXPECT_EQ(openMenus(), "buttonMenuRoomChat");
    client.click(popOut);
    ASSERT_TRUE(becomes(QStringLiteral("app.popoutWindows.chat.isOpen")));
    QQuickItem* panel = nullptr;
    ASSERT_TRUE(client.waitFor([&] {
        panel = client.item(QStringLiteral("popoutPanelChat"));
        return client.shown(panel);
    }));
    EXPECT_NE(panel->window(), client.window()) << "the chat is in a window of its own";
    EXPECT_TRUE(client.waitFor([&] { return !menuOpen(QStringLiteral("buttonMenuRoomChat")); }));

    client.click(chat, Qt::RightButton);
    QQuickItem* popIn = entry(QStringLiteral("Pop in"));
    ASSERT_NE(popIn, nullptr) << "the menu does not offer to pop the chat back in";
    client.click(popIn);
    EXPECT_TRUE(becomes(QStringLiteral("!app.popoutWindows.chat.isOpen")));
    EXPECT_TRUE(client.waitFor([&] { return client.item(QStringLiteral("popoutPanelChat")) == nullptr; }));

    // The menu key on the focused participants button.
    QQuickItem* participants = button(QStringLiteral("buttonMenuParticipants"));
    ASSERT_NE(participants, nullptr);
    auto* inner = participants->property("button").value<QQuickItem*>();
    ASSERT_NE(inner, nullptr);
    inner->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(client.waitFor([&] { return inner->hasActiveFocus(); }));
    client.keyClick(Qt::Key_Menu);
    ASSERT_NE(entry(QStringLiteral("Pop out")), nullptr) << "the menu key opened no pop-out menu";
    EXPECT_EQ(openMenus(), "buttonMenuParticipants");
    client.keyClick(Qt::Key_Escape);
    EXPECT_TRUE(client.waitFor([&] { return openMenus().empty(); })) << openMenus();
    EXPECT_FALSE(client.eval(QStringLiteral("app.popoutWindows.currentRoom.isOpen")).toBool());
}

} // namespace
