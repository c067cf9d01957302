// The sidebar on the real client in demo-room: ada opens the participants, the group chat, the
// transcription, the toolbox and the company's rooms with mouse clicks on the stage's sidebar
// menu; each shows in the sidebar as its one panel with its content, and the same button closes
// it again. Moderation rows: ada moderates with grace (a room_probe user) beside her; the state
// icons of grace's row follow her break and a lost stream, a dial-in user shows the phone; the
// row's shortcuts and the user menu's entries reach the platform as promotions and come back;
// in the waiting room ada admits grace through the sidebar and switches the waiting room off;
// the leave alert closes when the platform ends ada's stream. One fresh start per entry.

#include <functional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTest>

#include "app.h"
#include "local_platform.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "service/client_service.h"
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

using testclient::ProbeUser;

class SidebarModeration : public SidebarPanels {
protected:
    // The first visible item under `root` (itself included) with that objectName that `match`
    // accepts.
    static QQuickItem* findUnder(
        QQuickItem* root, const QString& objectName,
        const std::function<bool(QQuickItem*)>& match = [](QQuickItem*) { return true; })
    {
        if (!root || !root->isVisible())
            return nullptr;
        if (root->objectName() == objectName && match(root))
            return root;
        const QList<QQuickItem*> children = root->childItems();
        for (QQuickItem* child : children) {
            if (QQuickItem* found = findUnder(child, objectName, match))
                return found;
        }
        return nullptr;
    }

    // The person's row of the participant panel, the full or the light one the list shows until
    // the row is used; null while it does not show.
    QQuickItem* findRow(const QString& userId)
    {
        const auto isTheirs = [&](QQuickItem* item) {
            return item->property("userId").toString() == userId && item->height() > 0;
        };
        QQuickItem* row = findUnder(client.window()->contentItem(), QStringLiteral("listItemRoomUser"), isTheirs);
        return row ? row
                   : findUnder(client.window()->contentItem(), QStringLiteral("listItemRoomUserPreview"), isTheirs);
    }

    // The person's row, once it shows.
    QQuickItem* userRow(const QString& userId)
    {
        QQuickItem* row = nullptr;
        client.waitFor([&] { return (row = findRow(userId)) != nullptr; });
        return row;
    }

    // Ada in the room with the sidebar's participant panel open in a desktop window.
    void joinWithParticipants(const QString& roomId)
    {
        ASSERT_TRUE(client.logInAsAda());
        ASSERT_TRUE(client.join(roomId));
        client.window()->resize(1400, 860);
        ASSERT_TRUE(client.waitFor([&] { return client.window()->size() == QSize(1400, 860); }));
        client.eval(QStringLiteral(
            "app.contentPanelManager.showContentType(ContentPanelManager.ContentPanel.RoomSubrooms)"));
        ASSERT_NE(client.visibleItem(QStringLiteral("sidebarPanelCurrentRoom")), nullptr);
    }

    ProbeUser& startGrace(const QString& roomId)
    {
        return client.startProbeUser(QStringLiteral("grace@example.com"), roomId,
            { QStringLiteral("--code"), QString::fromLatin1(testclient::graceCode) });
    }

    User* user(const QString& userId) { return client.app().userModel()->getUserById(userId); }

    // The icon glyphs of the library, as the rows use them.
    QString icon(const QString& name)
    {
        const QString glyph
            = client
                  .eval(QStringLiteral(
                      "(function () { const o = Qt.createQmlObject("
                      "'import QtQml; import Korvanta.Assets.Icons; QtObject { property var v: Icons.%1 }',"
                      " app); const v = String(o.v); o.destroy(); return v })()")
                            .arg(name))
                  .toString();
        EXPECT_FALSE(glyph.isEmpty() || glyph == QLatin1String("undefined")) << name.toStdString();
        return glyph;
    }

    // The row's shown state icons, by name ("state", "dialIn", ...), and, when the state icon
    // shows, its glyph.
    ::testing::AssertionResult rowShows(
        const QString& userId, const QStringList& icons, const QString& stateGlyph = QString())
    {
        QQuickItem* row = nullptr;
        QStringList last;
        QString lastGlyph;
        const bool reached = client.waitFor([&] {
            row = findRow(userId);
            if (!row)
                return false;
            last = row->property("shownStateIcons").toStringList();
            QQuickItem* stateIcon = findUnder(row, QStringLiteral("listItemRoomUserIcon_state"));
            lastGlyph = stateIcon ? stateIcon->property("source").toString() : QString();
            // Each named icon is on screen, not only listed.
            for (const QString& name : icons) {
                if (!findUnder(row, QStringLiteral("listItemRoomUserIcon_") + name))
                    return false;
            }
            return last == icons && (stateGlyph.isEmpty() || lastGlyph == stateGlyph);
        });
        if (reached)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << userId.toStdString() << " shows [" << last.join(',').toStdString() << "] state glyph '"
            << lastGlyph.toStdString() << "', not [" << icons.join(',').toStdString() << "]";
    }

    int journalCount(const char* method)
    {
        int count = 0;
        for (const std::string& line : client.platform().journal()) {
            if (line.find(method) != std::string::npos)
                ++count;
        }
        return count;
    }

    QJsonObject control(const QJsonObject& request)
    {
        const QJsonObject reply = client.platformControl(request);
        EXPECT_TRUE(reply.value(QStringLiteral("ok")).toBool())
            << QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString();
        return reply;
    }

    // Moves the pointer onto the item's centre, as a hovering mouse does.
    void hover(QQuickItem* item)
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseMove(item->window(), centre.toPoint());
    }

    // Clicks an item once it stays where it is (popups and lists place themselves after showing).
};

// A coffee break shows the break icon; a stream the platform loses shows the warning until grace
// is back; a dial-in user shows the phone and no state icon.
TEST_F(SidebarModeration, StateIconsFollowBreakLostStreamAndDialIn)
{
    joinWithParticipants(QStringLiteral("demo-room"));
    ProbeUser& grace = startGrace(QStringLiteral("demo-room"));
    ASSERT_TRUE(grace.waitUntilConnected());
    const QString graceId = QStringLiteral("user-grace");
    ASSERT_TRUE(rowShows(graceId, {}));

    ASSERT_TRUE(grace.command(QStringLiteral("break on")));
    EXPECT_TRUE(rowShows(graceId, { QStringLiteral("state") }, icon(QStringLiteral("iconCoffee"))));
    ASSERT_TRUE(grace.command(QStringLiteral("break off")));
    EXPECT_TRUE(rowShows(graceId, {}));

    // The lost stream: grace's way back is held, so the platform shows her timed out meanwhile.
    control({ { "cmd", "grace" }, { "seconds", 120 } });
    control({ { "cmd", "delayJoin" }, { "user", "user-grace" } });
    control({ { "cmd", "close" }, { "user", "user-grace" }, { "room", "demo-room" } });
    EXPECT_TRUE(
        client.waitFor([&] { return user(graceId) && user(graceId)->state() == UserState::TimedOut; }));
    EXPECT_TRUE(rowShows(graceId, { QStringLiteral("state") }, icon(QStringLiteral("iconWarning"))));
    control({ { "cmd", "releaseJoin" } });
    EXPECT_TRUE(
        client.waitFor([&] { return user(graceId) && user(graceId)->state() == UserState::Connected; }));
    EXPECT_TRUE(rowShows(graceId, {}));

    // A fake user of the platform beside a user the platform reports as dialled in, both in
    // grace's group: only the dialled-in one shows the phone.
    const QJsonObject added = control({ { "cmd", "fakeUsers" }, { "room", "demo-room" }, { "count", 1 } });
    const QString fakeId = added.value(QStringLiteral("users")).toArray().at(0).toString();
    ASSERT_FALSE(fakeId.isEmpty());
    ASSERT_TRUE(client.waitFor([&] { return user(fakeId) != nullptr; }));
    EXPECT_EQ(user(fakeId)->userSource(), UserSource::Fake);
    ASSERT_NE(userRow(fakeId), nullptr);
    EXPECT_FALSE(findUnder(findRow(fakeId), QStringLiteral("listItemRoomUserIcon_dialIn")));
    const QString dialInId = QStringLiteral("user-dial-in");
    const QJsonObject dialIn {
        { "userId", dialInId },
        { "displayName", "Phone Caller" },
        { "subRoomId", user(graceId)->subroomId() },
        { "state", "CONNECTED" },
        { "userSource", "DIAL_IN" },
        { "permissions", QJsonObject { { "voice", true } } },
    };
    control({ { "cmd", "push" }, { "room", "demo-room" },
        { "event",
            QJsonObject { { "replyInfo", QJsonObject { { "statusCode", "USER_UPDATE" } } },
                { "userStreamReply", dialIn } } } });
    ASSERT_TRUE(client.waitFor([&] { return user(dialInId) != nullptr; }));
    EXPECT_EQ(user(dialInId)->userSource(), UserSource::DialIn);
    QStringList shown;
    EXPECT_TRUE(client.waitFor([&] {
        QQuickItem* dialInRow = findRow(dialInId);
        if (!dialInRow)
            return false;
        shown = dialInRow->property("shownStateIcons").toStringList();
        return shown.contains(QStringLiteral("dialIn")) && !shown.contains(QStringLiteral("state"))
            && findUnder(dialInRow, QStringLiteral("listItemRoomUserIcon_dialIn"));
    })) << shown.join(',').toStdString();
    EXPECT_FALSE(findUnder(findRow(fakeId), QStringLiteral("listItemRoomUserIcon_dialIn")));
}

struct RightCase {
    const char* control; // the row's shortcut or the user menu's entry
    const char* property; // grace's property it inverts
    bool checkedWhenSet; // the control is checked while the property is true
};

// The row's shortcuts under the pointer and the entries of the menu that the row's button opens:
// each change is a promotion on the platform and comes back as grace's state, away and back again.
TEST_F(SidebarModeration, ShortcutsAndMenuEntriesPromoteAndComeBack)
{
    joinWithParticipants(QStringLiteral("demo-room"));
    ProbeUser& grace = startGrace(QStringLiteral("demo-room"));
    ASSERT_TRUE(grace.waitUntilConnected());
    const QString graceId = QStringLiteral("user-grace");
    User* graceUser = nullptr;
    ASSERT_TRUE(client.waitFor([&] { return (graceUser = user(graceId)) && graceUser->audioAllowed(); }));
    ASSERT_NE(userRow(graceId), nullptr);
    // The row's control under the pointer, looked up afresh each time (the list may re-create
    // its rows).
    const auto inRow = [&](const QString& objectName) -> QQuickItem* {
        QQuickItem* found = nullptr;
        client.waitFor([&] {
            QQuickItem* row = findRow(graceId);
            if (!row)
                return false;
            hover(row);
            // A light row gives way to the person's full row under the pointer.
            row = findRow(graceId);
            return row && (found = findUnder(row, objectName)) != nullptr;
        });
        return found;
    };

    // Each toggle: the platform is asked, and the control follows the answer.
    const auto toggleTwice = [&](const RightCase& c, const std::function<QQuickItem*()>& control) {
        SCOPED_TRACE(c.control);
        const bool initially = graceUser->property(c.property).toBool();
        for (const bool wanted : { !initially, initially }) {
            const int before = journalCount("/clientService.clientService/Promote");
            ASSERT_TRUE(client.clickWhenStill(control(), QString::fromLatin1(c.control)));
            EXPECT_TRUE(client.waitFor([&] {
                return journalCount("/clientService.clientService/Promote") > before;
            })) << "no promotion reached the platform";
            EXPECT_TRUE(client.waitFor([&] { return graceUser->property(c.property).toBool() == wanted; }))
                << c.property << " did not come back as " << wanted;
            EXPECT_TRUE(client.waitFor([&] {
                QQuickItem* shown = control();
                return shown && shown->property("checked").toBool() == (wanted == c.checkedWhenSet);
            })) << "the control does not show the state that came back";
        }
    };

    const RightCase shortcuts[] = {
        { "buttonUserMicrophone", "audioAllowed", false },
        { "buttonUserCamera", "videoAllowed", false },
        { "buttonUserVip", "vip", true },
    };
    for (const RightCase& c : shortcuts) {
        toggleTwice(c, [&] { return inRow(QString::fromLatin1(c.control)); });
    }

    // The menu from the row's button, opened again whenever the platform's answer closed it.
    const auto menuEntry = [&](const char* objectName) -> QQuickItem* {
        if (!client.eval(QStringLiteral("app.dialogUserContext.active")).toBool()) {
            QQuickItem* button = inRow(QStringLiteral("buttonUserContextDialog"));
            if (!client.clickWhenStill(button, QStringLiteral("buttonUserContextDialog")))
                return nullptr;
            if (!client.waitForEval(
                    QStringLiteral("app.dialogUserContext.item && app.dialogUserContext.item.isOpen"
                                   " && app.dialogUserContext.user.id === 'user-grace'"
                                   " && app.dialogUserContext.category === 'userlist'")))
                return nullptr;
        }
        return client.visibleItem(QString::fromLatin1(objectName));
    };
    const RightCase entries[] = {
        { "userContextAllowScreenSharing", "canScreenshare", true },
        { "userContextAllowChat", "chatAllowed", true },
    };
    for (const RightCase& c : entries)
        toggleTwice(c, [&] { return menuEntry(c.control); });
}

// Grace waits; ada admits her through the sidebar's waiting-room list and switches the waiting
// room off with its footer: grace's client gets each change.
TEST_F(SidebarModeration, WaitingRoomAdmitAndSwitchOff)
{
    joinWithParticipants(QStringLiteral("waiting-room"));
    ProbeUser& grace = startGrace(QStringLiteral("waiting-room"));
    ASSERT_TRUE(grace.waitUntilConnected());
    ASSERT_TRUE(
        client.waitForEval(QStringLiteral("App.userModel.getUserById('user-grace') !== null"
                                          " && App.userModel.getUserById('user-grace').inWaitingRoom")));
    ASSERT_TRUE(client.clickWhenShown(QStringLiteral("headerTabWaitingRoom")));
    ASSERT_NE(client.visibleItem(QStringLiteral("panelSidebarWaitingRoomControl")), nullptr);

    // Select grace, then admit the selection.
    QQuickItem* admit = client.visibleItem(QStringLiteral("buttonAdmitSelected"));
    ASSERT_NE(admit, nullptr);
    EXPECT_FALSE(admit->isEnabled()) << "nothing is selected yet";
    ASSERT_TRUE(client.clickWhenStill(
        client.visibleItem(QStringLiteral("waitingUser_user-grace")), QStringLiteral("grace's row")));
    ASSERT_TRUE(client.waitFor([&] { return admit->isEnabled(); }));
    const int moves = journalCount("/clientService.clientService/MoveUser");
    ASSERT_TRUE(client.clickWhenStill(admit, QStringLiteral("buttonAdmitSelected")));
    EXPECT_TRUE(
        client.waitFor([&] { return journalCount("/clientService.clientService/MoveUser") > moves; }));
    const auto graceWaits = [](bool waits) {
        return [waits](const QJsonObject& line) {
            if (line.value(QStringLiteral("model")).toString() != QLatin1String("users"))
                return false;
            for (const QJsonValue& row : line.value(QStringLiteral("rows")).toArray()) {
                const QJsonObject user = row.toObject();
                if (user.value(QStringLiteral("id")).toString() == QLatin1String("user-grace"))
                    return user.value(QStringLiteral("inWaitingRoom")).toInt() == (waits ? 1 : 0);
            }
            return false;
        };
    };
    EXPECT_FALSE(grace.waitForLine(graceWaits(false)).isEmpty()) << "grace was not admitted";
    EXPECT_NE(client.visibleItem(QStringLiteral("waitingUserAdmitEmptyState")), nullptr);

    // The footer's switch: off on the platform, and grace's client is told.
    const std::size_t from = grace.lines().size();
    ASSERT_TRUE(client.app().clientService()->waitingRoomEnabled());
    ASSERT_TRUE(client.clickWhenStill(client.visibleItem(QStringLiteral("listItemWaitingUserAdmitControls")),
        QStringLiteral("the footer")));
    EXPECT_TRUE(client.waitFor([&] { return !client.app().clientService()->waitingRoomEnabled(); }));
    const QJsonObject switched = grace.waitForLine(
        [](const QJsonObject& line) { return line.contains(QStringLiteral("waitingRoom")); }, from);
    EXPECT_EQ(switched.value(QStringLiteral("waitingRoom")), QJsonValue(false));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("!App.clientService.waitingRoomEnabled")));
}

// Grace waits; ada writes a welcome note in the editor that the waiting-room options open, and
// grace's client, still waiting, gets it.
TEST_F(SidebarModeration, WelcomeNoteFromTheWaitingRoomOptions)
{
    joinWithParticipants(QStringLiteral("waiting-room"));
    ProbeUser& grace = startGrace(QStringLiteral("waiting-room"));
    ASSERT_TRUE(grace.waitUntilConnected());
    ASSERT_TRUE(
        client.waitForEval(QStringLiteral("App.userModel.getUserById('user-grace') !== null"
                                          " && App.userModel.getUserById('user-grace').inWaitingRoom")));
    ASSERT_TRUE(client.clickWhenShown(QStringLiteral("headerTabWaitingRoom")));
    ASSERT_NE(client.visibleItem(QStringLiteral("panelSidebarWaitingRoomControl")), nullptr);
    ASSERT_TRUE(client.clickWhenStill(
        client.visibleItem(QStringLiteral("buttonWaitingRoomContextDialog")), QStringLiteral("the options")));
    ASSERT_TRUE(client.clickWhenStill(
        client.visibleItem(QStringLiteral("waitingRoomEditWelcomeNote")), QStringLiteral("the note entry")));
    QQuickItem* editor = client.visibleItem(QStringLiteral("listSubViewWaitingRoomCustomize"));
    ASSERT_NE(editor, nullptr);
    QQuickItem* noteEditor = nullptr;
    QQuickItem* input = nullptr;
    ASSERT_TRUE(client.waitFor([&] {
        noteEditor = findUnder(editor, QStringLiteral("waitingRoomWelcomeNoteEditor"));
        QQuickItem* field = noteEditor ? findUnder(noteEditor, QStringLiteral("textUpdateField")) : nullptr;
        input = field ? field->property("input").value<QQuickItem*>() : nullptr;
        return input != nullptr;
    }));
    ASSERT_TRUE(client.clickWhenStill(input, QStringLiteral("the note field")));
    ASSERT_TRUE(client.waitFor([&] { return input->hasActiveFocus(); })) << "the note field took no focus";
    client.keyClick(Qt::Key_A, Qt::ControlModifier);
    const QString note = QStringLiteral("Back in five minutes");
    client.typeText(note);
    ASSERT_TRUE(client.waitFor([&] { return noteEditor->property("inputText").toString() == note; }))
        << noteEditor->property("inputText").toString().toStdString();
    QQuickItem* save = nullptr;
    ASSERT_TRUE(client.waitFor([&] {
        save = findUnder(editor, QStringLiteral("textUpdateSave"));
        return save && save->isEnabled();
    }));
    const std::size_t from = grace.lines().size();
    ASSERT_TRUE(client.clickWhenStill(save, QStringLiteral("textUpdateSave")));
    const QJsonObject written = grace.waitForLine(
        [](const QJsonObject& line) { return line.contains(QStringLiteral("welcomeNote")); }, from);
    EXPECT_EQ(written.value(QStringLiteral("welcomeNote")).toString(), note);
    EXPECT_TRUE(
        client.waitFor([&] { return client.app().clientService()->waitingRoomWelcomeNote() == note; }));
}

// The leave alert that the window's close request opened is open when the platform ends ada's
// stream: it closes with the connection, the window stays, and the alert stays closed when ada
// is back in the room.
TEST_F(SidebarModeration, LeaveAlertClosesWhenThePlatformEndsTheStream)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    client.window()->close();
    ASSERT_TRUE(
        client.waitForEval(QStringLiteral("app.dialogLeaveRoom.item && app.dialogLeaveRoom.item.popup && "
                                          "app.dialogLeaveRoom.item.popup.opened")));
    EXPECT_TRUE(client.eval(QStringLiteral("app.dialogLeaveRoom.closeMainWindowAfterRoomLeave")).toBool());

    // Ada's way back is held, so the lost connection lasts until the test releases it.
    control({ { "cmd", "delayJoin" }, { "user", "user-ada" } });
    control({ { "cmd", "close" }, { "user", "user-ada" }, { "room", "demo-room" } });
    EXPECT_TRUE(client.waitFor([&] { return !client.app().clientService()->connected(); }));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("!app.dialogLeaveRoom.active")));
    EXPECT_FALSE(client.eval(QStringLiteral("app.dialogLeaveRoom.closeMainWindowAfterRoomLeave")).toBool());
    control({ { "cmd", "releaseJoin" } });
    EXPECT_TRUE(client.waitFor([&] { return client.app().clientService()->connected(); }));
    EXPECT_FALSE(client.eval(QStringLiteral("app.dialogLeaveRoom.active")).toBool());
    EXPECT_FALSE(client.eval(QStringLiteral("app.isShuttingDown")).toBool());
}

class SidebarRoomList : public SidebarModeration {
protected:
    // The first visible item of that name in the sidebar's room list panel, or null.
    QQuickItem* inPanel(const QString& objectName)
    {
        return findUnder(client.item(QStringLiteral("sidebarPanelRooms")), objectName);
    }

    // The loaded room item of a row of the panel, once it shows.
    QQuickItem* roomItem(const QString& rowName)
    {
        QQuickItem* item = nullptr;
        client.waitFor([&] {
            QQuickItem* row = inPanel(rowName);
            item = row ? row->property("item").value<QQuickItem*>() : nullptr;
            return item && item->isVisible() && item->height() > 0;
        });
        return item;
    }

    // The folder browser of the panel with its slide at rest.
    QQuickItem* browserAtRest()
    {
        QQuickItem* view = nullptr;
        client.waitFor([&] {
            view = inPanel(QStringLiteral("pushViewRoomListStructured"));
            return view && view->property("isAnimationFinished").toBool();
        });
        return view;
    }

    // Whether the item lies within the panel's bounds (it and the panel slide in together).
    bool insidePanel(QQuickItem* item)
    {
        QQuickItem* panel = client.item(QStringLiteral("sidebarPanelRooms"));
        const QRectF bounds = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
        return bounds.contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
    }

    QString shownFolder(QQuickItem* view)
    {
        auto* room = view->property("parentRoom").value<QObject*>();
        return room ? room->property("id").toString() : QString();
    }
};

// In demo-room ada opens the company's rooms from the sidebar's menu: the folder browser shows the
// top level of the local platform's directory (the department of meetings only left out) and no
// favourites block while she has none. The heart in a room's details puts the room under
// "Favorite rooms"; entering a department hides the block, the way back to the top shows it again.
TEST_F(SidebarRoomList, CompanyRoomsWithTheFavoritesAtTheTopLevel)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    client.window()->resize(1400, 860);
    ASSERT_TRUE(client.waitFor([&] { return client.window()->size() == QSize(1400, 860); }));
    ASSERT_TRUE(client.waitFor([&] { return client.item(QStringLiteral("stageSidebar")) != nullptr; }));
    client.eval(QStringLiteral("app.contentPanelManager.hideContent()"));
    ASSERT_TRUE(client.waitFor([&] { return !shown(QStringLiteral("stageSidebarSlot")); }));
    ASSERT_TRUE(press(QStringLiteral("buttonMenuStructuredRoomList")));
    ASSERT_TRUE(client.waitFor([&] { return shown(QStringLiteral("sidebarPanelRooms")); }));

    QQuickItem* view = browserAtRest();
    ASSERT_NE(view, nullptr) << "no folder browser in the panel";
    EXPECT_EQ(shownFolder(view), QString());
    for (const char* row :
        { "pushViewRow_demo-room", "pushViewRow_waiting-room", "pushViewRow_headquarters" }) {
        QQuickItem* item = roomItem(QString::fromLatin1(row));
        ASSERT_NE(item, nullptr) << row;
        EXPECT_TRUE(insidePanel(item)) << row << " lies outside the panel";
    }
    EXPECT_EQ(inPanel(QStringLiteral("pushViewRow_meeting-rooms")), nullptr);
    EXPECT_EQ(inPanel(QStringLiteral("sidebarRoomListFavorites")), nullptr)
        << "a favourites block without favourites";
    EXPECT_EQ(inPanel(QStringLiteral("footerSidebarRoomList")), nullptr)
        << "a layout switch without the tree";

    // The room's more-options button opens its details; the heart makes it a favourite.
    QQuickItem* demoRoom = roomItem(QStringLiteral("pushViewRow_demo-room"));
    ASSERT_NE(demoRoom, nullptr);
    ASSERT_TRUE(client.clickWhenStill(
        demoRoom->property("moreOptionsButton").value<QQuickItem*>(), QStringLiteral("demo-room options")));
    ASSERT_TRUE(client.waitFor([&] {
        QQuickItem* dialog = client.item(QStringLiteral("dialogRoomDetail"));
        auto* room = dialog ? dialog->property("room").value<QObject*>() : nullptr;
        return dialog && dialog->property("isOpen").toBool() && room
            && room->property("id").toString() == QLatin1String("demo-room");
    })) << "the details of demo-room did not open";
    QQuickItem* heart = client.visibleItem(QStringLiteral("roomDetailFavoriteButton"));
    ASSERT_NE(heart, nullptr);
    ASSERT_TRUE(client.clickWhenStill(heart, QStringLiteral("heart")));
    EXPECT_TRUE(client.waitFor(
        [&] { return heart->property("text").toString() == QStringLiteral("Remove room from favorites"); }));
    ASSERT_TRUE(
        client.clickWhenStill(client.visibleItem(QStringLiteral("roomDetailCloseButton")), QStringLiteral("close")));
    ASSERT_TRUE(client.waitFor([&] {
        QQuickItem* dialog = client.item(QStringLiteral("dialogRoomDetail"));
        return dialog && !dialog->property("isOpen").toBool();
    }));

    QQuickItem* block = nullptr;
    ASSERT_TRUE(client.waitFor([&] {
        return (block = inPanel(QStringLiteral("sidebarRoomListFavorites"))) != nullptr;
    })) << "the favourite did not bring the block";
    QQuickItem* category = findUnder(block, QStringLiteral("sidebarRoomListFavoritesCategory"));
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->property("text").toString(), QStringLiteral("Favorite rooms"));
    EXPECT_TRUE(client.waitFor([&] {
        QQuickItem* row = findUnder(block, QStringLiteral("roomListFlatRow_demo-room"));
        auto* item = row ? row->property("item").value<QQuickItem*>() : nullptr;
        return item && item->isVisible();
    })) << "demo-room is not under the favourites";

    // Into the department and back to the top.
    QQuickItem* headquarters = roomItem(QStringLiteral("pushViewRow_headquarters"));
    ASSERT_NE(headquarters, nullptr);
    ASSERT_TRUE(client.clickWhenStill(headquarters, QStringLiteral("headquarters")));
    EXPECT_TRUE(client.waitFor([&] { return shownFolder(view) == QLatin1String("headquarters"); }));
    EXPECT_TRUE(client.waitFor([&] {
        return inPanel(QStringLiteral("sidebarRoomListFavorites")) == nullptr;
    })) << "the favourites block shows inside a department";
    ASSERT_NE(browserAtRest(), nullptr);
    EXPECT_NE(roomItem(QStringLiteral("pushViewRow_hq-reception")), nullptr);
    ASSERT_TRUE(
        client.clickWhenStill(inPanel(QStringLiteral("pushViewRootButton")), QStringLiteral("the root button")));
    EXPECT_TRUE(client.waitFor([&] { return shownFolder(view).isEmpty(); }));
    EXPECT_TRUE(client.waitFor([&] {
        return inPanel(QStringLiteral("sidebarRoomListFavorites")) != nullptr;
    })) << "the favourites block did not come back at the top";
}

} // namespace
