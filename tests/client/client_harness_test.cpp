// The client harness on the real client: ada's log-in and room with the window title and a grab of
// the window, grace's log-in with her second factor, the moderation commands of a room_probe user
// arriving in the client, and what the harness records (opened URLs, announcements,
// notifications, QML warnings). Each test is a fresh start of its own (CTest entry per filter).

#include <QImage>
#include <QJsonDocument>
#include <QSet>
#include <QSignalSpy>

#include "app.h"
#include "local_platform.h"
#include "roomstate/chat_model.h"
#include "roomstate/chat_msg.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "service/client_service.h"
#include "test_client.h"

namespace {

using testclient::ProbeUser;

// The fixture adds nothing to ClientTest; it only gives these tests a suite name of their own, and
// `client` comes from the base. A test acts through that client (log-in, join, eval, clicks, a
// probe user's commands) and then reads back the window, the user model, the journal or the
// recorded lists. Effects that arrive later are polled with waitFor, and ASSERT guards what the
// following lines depend on. The warnings test at the end needs no running client and so does
// without the fixture.
class ClientHarness : public ClientTest { };

// Whether the picture has at least two colours.
bool hasTwoColours(const QImage& image)
{
    // The first pixel is read before any loop bound is checked, so the image must hold at least
    // one pixel; the caller asserts that it is not null first.
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Comparing with the first pixel alone is enough: if any two pixels differ, at least
            // one of them differs from the first.
            if (image.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

TEST_F(ClientHarness, AdaJoinsTheDemoRoom)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));

    // Product, company and room, each after " – " (the lobby adds no group name).
    const QString expected = client.app().appInfo()->productDisplayName()
        + QStringLiteral(" \u2013 Demo Company \u2013 Demo Room")
        + client.eval(QStringLiteral("app.getSpecialDeploymentChannelId()")).toString();
    // The title is read again on each poll because it may change after join has returned. The
    // channel id follows the room name without a separator, so an empty id leaves the title ending
    // in "Demo Room".
    EXPECT_TRUE(client.waitFor([&] { return client.window()->title() == expected; }))
        << client.window()->title().toStdString() << " is not " << expected.toStdString();

    const QString path = client.grab(QStringLiteral("stage"));
    ASSERT_FALSE(path.isEmpty());
    const QImage picture(path);
    ASSERT_FALSE(picture.isNull()) << path.toStdString();
    // The window size is in device-independent pixels and the grab in physical ones: an 800 x 600
    // window at a ratio of 2 must give a 1600 x 1200 picture.
    EXPECT_EQ(picture.size(), client.window()->size() * client.window()->devicePixelRatio());
    // A blank grab would still have the right size; a second colour shows that something was
    // drawn.
    EXPECT_TRUE(hasTwoColours(picture)) << path.toStdString();
}

TEST_F(ClientHarness, GraceLogsInWithHerSecondFactor)
{
    ASSERT_TRUE(client.logInAsGrace());
    EXPECT_EQ(client.app().clientService()->loggedInSelfUserId(), QStringLiteral("user-grace"));
    int finished = 0;
    // Calls are counted, not just looked for: a log-in that skips the second factor gives 0 and
    // one that sends it twice gives 2, and both fail.
    for (const std::string& line : client.platform().journal()) {
        if (line.find("/authService.v2.AuthService/FinishMultiFactorAuthentication") != std::string::npos)
            ++finished;
    }
    EXPECT_EQ(finished, 1);
}

// Linus waits in the waiting room; ada, a room_probe, admits him, takes his voice away and gives
// it back, and writes to him.
TEST_F(ClientHarness, ProbeCommandsReachTheClient)
{
    ASSERT_TRUE(
        client.logIn(QStringLiteral("linus@example.com"), QString::fromLatin1(testclient::demoPassword)));
    ASSERT_TRUE(client.join(QStringLiteral("waiting-room")));
    // The pointer is taken once, after the join, and read by every wait below, so the test relies
    // on this User object staying the same through the admission.
    User* self = client.app().userModel()->self();
    ASSERT_NE(self, nullptr);
    ASSERT_TRUE(self->inWaitingRoom());

    ProbeUser& ada = client.startProbeUser(QStringLiteral("ada@example.com"), QStringLiteral("waiting-room"));
    // Commands are sent only once ada's own user list shows linus as waiting. An empty object
    // means that no line matched.
    const QJsonObject seen = ada.waitForLine([](const QJsonObject& line) {
        if (line.value("model") != "users")
            return false;
        for (const QJsonValue& row : line.value("rows").toArray()) {
            // The flag is compared with the number 1: a QJsonValue holding true would not equal
            // it, and a missing key is undefined and does not match either.
            if (row.toObject().value("id") == "user-linus" && row.toObject().value("inWaitingRoom") == 1)
                return true;
        }
        return false;
    });
    ASSERT_FALSE(seen.isEmpty()) << "ada does not see linus waiting";

    // Commands the client cannot carry out are refused, and change nothing.
    for (const char* refused : { "permit user-linus ADMIN off", "permit user-linus LOUDNESS off",
             "permit user-nobody VOICE off", "permit user-linus VOICE maybe", "admit user-linus group-a",
             "admit user-ada", "dm user user-linus", "dm room hello" }) {
        // The cases vary the permission name, the user, the on/off word, the target of the
        // admission and the form of the message. EXPECT lets the remaining cases run after a
        // failure.
        EXPECT_FALSE(ada.command(QString::fromLatin1(refused))) << refused;
    }
    // Two of the refused lines are admissions. Linus must still be waiting here, or the wait after
    // the valid admission would pass without proving anything.
    EXPECT_TRUE(self->inWaitingRoom());

    ASSERT_TRUE(ada.command(QStringLiteral("admit user-linus")));
    // An accepted command says only that ada's side took it; the client's own user changes later,
    // hence the wait.
    ASSERT_TRUE(client.waitFor([&] { return !self->inWaitingRoom(); }));

    // Voice has to be allowed at the start, otherwise the wait after "VOICE off" would be met
    // before the command had any effect.
    ASSERT_TRUE(self->audioAllowed());
    ASSERT_TRUE(ada.command(QStringLiteral("permit user-linus VOICE off")));
    EXPECT_TRUE(client.waitFor([&] { return !self->audioAllowed(); }));
    ASSERT_TRUE(ada.command(QStringLiteral("permit user-linus VOICE on")));
    EXPECT_TRUE(client.waitFor([&] { return self->audioAllowed(); }));

    // The spy records only signals emitted after its construction, so it has to exist before the
    // message is sent.
    QSignalSpy arrived(client.app().directMessageModel(), &ChatModel::newMessage);
    // Everything after the user id is the text, spaces and comma included, as the comparison below
    // shows.
    ASSERT_TRUE(ada.command(QStringLiteral("dm user user-linus Hello Linus, welcome in")));
    ASSERT_TRUE(client.waitFor([&] { return arrived.count() > 0; }));
    // The outer first() is the first emission, the inner one its first argument. value() gives
    // null if the argument holds another type, which the next line catches.
    const auto* message = arrived.first().first().value<ChatMsg*>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("Hello Linus, welcome in"));
    EXPECT_EQ(message->fromUserId(), QStringLiteral("user-ada"));
}

TEST_F(ClientHarness, RecordsUrlsAnnouncementsNotificationsAndWarnings)
{
    // The platform's control, as an object and as a line.
    const QJsonObject state = client.platformControl(QJsonObject { { "cmd", "state" } });
    EXPECT_TRUE(state.value("ok").toBool()) << QJsonDocument(state).toJson().toStdString();
    EXPECT_TRUE(client.platformControl(QStringLiteral(R"({"cmd":"clearFaults"})")).value("ok").toBool());
    // The line breaks off after the colon, so it is not valid JSON. The answer must still be an
    // object, with "ok" false and an error text.
    const QJsonObject refused = client.platformControl(QStringLiteral("{\"cmd\":"));
    EXPECT_FALSE(refused.value("ok").toBool());
    EXPECT_FALSE(refused.value("error").toString().isEmpty());

    // Opened URLs are kept, never handed to the desktop.
    client.eval(QStringLiteral("Qt.openUrlExternally('https://example.com/handbook')"));
    client.eval(QStringLiteral("Qt.openUrlExternally('mailto:support@example.com')"));
    client.eval(QStringLiteral("App.openLogFolder()"));
    const QList<QUrl> opened = client.openedUrls();
    // The list keeps the order of the calls, and the exact size guards the three index reads
    // below. The third entry comes from the client's own openLogFolder, not from
    // Qt.openUrlExternally.
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.com/handbook")));
    EXPECT_EQ(opened[1], QUrl(QStringLiteral("mailto:support@example.com")));
    EXPECT_EQ(opened[2], App::logFolderUrl());

    client.eval(
        QStringLiteral("App.accessibilityManager.accessibilityAnnouncement('Three participants joined')"));
    EXPECT_TRUE(client.waitFor([&] { return client.announcements().contains("Three participants joined"); }));

    client.eval(QStringLiteral("App.notificationManager.notify(Qt.createQmlObject('import qtvexo 1.0; "
                               "NotificationContext { name: \"harness\" }', app),"
                               " 3, 'Recording started', 'Everyone is told')"));
    ASSERT_TRUE(client.waitFor([&] { return !client.notifications().isEmpty(); }));
    // The wait ends at the first entry; the exact count then rules out a duplicate and guards the
    // reads of index 0.
    ASSERT_EQ(client.notifications().size(), 1);
    EXPECT_EQ(client.notifications()[0].context, QStringLiteral("harness"));
    EXPECT_EQ(client.notifications()[0].priority, 3);
    EXPECT_EQ(client.notifications()[0].title, QStringLiteral("Recording started"));
    EXPECT_EQ(client.notifications()[0].message, QStringLiteral("Everyone is told"));

    // A developer document that is not delivered: reported, and tolerated.
    client.eval(QStringLiteral("Qt.createQmlObject('import QtQuick; Loader { source: "
                               "\"qrc:/qt/qml/Dev/Harness/Missing.qml\" }', app.contentItem)"));
    // The Loader's complaint must appear in the full list of warnings while the failing list stays
    // empty: tolerated does not mean dropped.
    ASSERT_TRUE(client.waitFor([&] {
        return !client.qmlWarnings().filter(QStringLiteral("qrc:/qt/qml/Dev/Harness/Missing.qml")).isEmpty();
    })) << client.qmlWarnings().join('\n').toStdString();
    EXPECT_TRUE(client.failingQmlWarnings().isEmpty())
        << client.failingQmlWarnings().join('\n').toStdString();
}

// Items found by name take QTest clicks and keys, and real pointer input through the X server.
TEST_F(ClientHarness, DrivesItemsByName)
{
    client.eval(
        QStringLiteral("Qt.createQmlObject('import QtQuick; import QtQuick.Controls.Basic; Column {"
                       " Button { objectName: \"harnessButton\"; text: \"Press\"; property int clicks: 0;"
                       " onClicked: clicks++ }"
                       " TextField { objectName: \"harnessField\"; width: 200 } }', app.contentItem)"));
    QQuickItem* button = client.item(QStringLiteral("harnessButton"));
    ASSERT_NE(button, nullptr);
    // An unknown name gives null from item() and false from click(), so a misspelt name shows up
    // as a failed check.
    EXPECT_EQ(client.item(QStringLiteral("noSuchItem")), nullptr);
    EXPECT_FALSE(client.click(QStringLiteral("noSuchItem")));

    ASSERT_TRUE(client.click(QStringLiteral("harnessButton")));
    EXPECT_TRUE(client.waitFor([&] { return button->property("clicks").toInt() == 1; }));

    // The pointer of the X server, at the button's place on the screen.
    const QPoint centre = button->mapToGlobal(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    // This click takes screen coordinates, unlike the one by name. The counter still holds the
    // first click, so the target is 2.
    client.x().click(centre.x(), centre.y());
    EXPECT_TRUE(client.waitFor([&] { return button->property("clicks").toInt() == 2; }));

    QQuickItem* field = client.item(QStringLiteral("harnessField"));
    ASSERT_NE(field, nullptr);
    // typeText and keyClick name no target, so the field needs the focus first. "Ada L" less its
    // last character leaves "Ada " with the trailing space.
    field->forceActiveFocus();
    client.typeText(QStringLiteral("Ada L"));
    client.keyClick(Qt::Key_Backspace);
    EXPECT_TRUE(client.waitFor([&] { return field->property("text").toString() == QStringLiteral("Ada "); }))
        << field->property("text").toString().toStdString();
}

// An item shows when it is visible in a shown window with a size and not faded out, itself or
// around it; an item is found below a root by name, the root itself left out.
TEST_F(ClientHarness, TellsShownItemsAndFindsThemBelowARoot)
{
    client.eval(QStringLiteral(
        "Qt.createQmlObject('import QtQuick; Item { objectName: \"harnessRoot\"; width: 50; height: 50;"
        " Item { objectName: \"harnessPlain\"; width: 10; height: 10;"
        "  Item { objectName: \"harnessDeep\"; width: 10; height: 10 } }"
        " Item { objectName: \"harnessFaded\"; opacity: 0; width: 10; height: 10;"
        "  Item { objectName: \"harnessInFaded\"; width: 10; height: 10 } }"
        " Item { objectName: \"harnessHalfFaded\"; opacity: 0.5; width: 10; height: 10 }"
        " Item { objectName: \"harnessFlat\"; width: 10; height: 0 }"
        " Item { objectName: \"harnessNarrow\"; width: 0; height: 10 }"
        " Item { objectName: \"harnessHidden\"; visible: false; width: 10; height: 10;"
        "  Item { objectName: \"harnessInHidden\"; width: 10; height: 10 } }"
        " Item { objectName: \"harnessRoot\"; width: 10; height: 10 } }', app.contentItem)"));
    // The item in this window is visible and has a size, so only the window can make it count as
    // not shown. The pointer is kept for the delete at the end.
    QObject* hiddenWindow
        = client
              .eval(QStringLiteral(
                  "Qt.createQmlObject('import QtQuick; import QtQuick.Window; Window { visible: false;"
                  " Item { objectName: \"harnessInHiddenWindow\"; width: 10; height: 10 } }', app)"))
              .value<QObject*>();
    ASSERT_NE(hiddenWindow, nullptr);

    struct Case {
        const char* objectName;
        bool shown;
    };
    // Each false row has one cause: zero opacity, no height, no width, visible off, or one of
    // these on a parent or the window. Opacity 0.5 still counts as shown.
    const Case cases[] = {
        { "harnessPlain", true },
        { "harnessDeep", true },
        { "harnessHalfFaded", true },
        { "harnessFaded", false },
        { "harnessInFaded", false },
        { "harnessFlat", false },
        { "harnessNarrow", false },
        { "harnessHidden", false },
        { "harnessInHidden", false },
        { "harnessInHiddenWindow", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objectName);
        QQuickItem* found = client.item(QString::fromLatin1(c.objectName));
        // Items that are not shown are still found by name, so a false below means hidden and not
        // missing.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(testclient::TestClient::shown(found), c.shown);
        EXPECT_EQ(client.shown(QString::fromLatin1(c.objectName)), c.shown);
    }
    EXPECT_FALSE(testclient::TestClient::shown(nullptr));
    EXPECT_FALSE(client.shown(QStringLiteral("noSuchItem")));

    // Two items carry this name. The lookup has to give the outer one, which the parent check on
    // `inner` confirms.
    QQuickItem* root = client.item(QStringLiteral("harnessRoot"));
    ASSERT_NE(root, nullptr);
    QQuickItem* inner = client.descendant(root, QStringLiteral("harnessRoot"));
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(inner, root) << "the root itself is not its own descendant";
    EXPECT_EQ(inner->parentItem(), root);
    // harnessDeep sits two levels down, inside harnessPlain, so the search has to go beyond direct
    // children.
    EXPECT_EQ(
        client.descendant(root, QStringLiteral("harnessDeep")), client.item(QStringLiteral("harnessDeep")));
    // The item exists, but in a sibling branch, so a search from harnessFaded must not reach it.
    EXPECT_EQ(client.descendant(client.item(QStringLiteral("harnessFaded")), QStringLiteral("harnessDeep")),
        nullptr)
        << "only below the root";
    EXPECT_EQ(client.descendant(root, QStringLiteral("noSuchItem")), nullptr);
    EXPECT_EQ(client.descendant(nullptr, QStringLiteral("harnessDeep")), nullptr);

    delete hiddenWindow;
    // The tree is found as the last child of the content item, so nothing may be added there after
    // it.
    client.eval(QStringLiteral("app.contentItem.children[app.contentItem.children.length - 1].destroy()"));
}

// Which warnings fail a test: all but the report of a missing developer document.
TEST(ClientHarnessWarnings, OnlyAMissingDeveloperDocumentIsTolerated)
{
    struct Case {
        const char* warning;
        bool fails;
    };
    // What counts is the document that is missing, not the one reporting it: Main.qml failing to
    // open a Dev document is tolerated, while an error inside a Dev document that did load fails,
    // as does a missing file outside Dev.
    const Case cases[] = {
        { "qrc:/qt/qml/Dev/DevLink/DevLinkService.qml: No such file or directory", false },
        { "qrc:/qt/qml/Korvanta/Main.qml:300:9: QML Loader: Cannot open: "
          "qrc:/qt/qml/Dev/DevLink/DevLinkService.qml",
            false },
        { "qrc:/qt/qml/Korvanta/Main.qml:12:5: TypeError: Cannot read property 'name' of null", true },
        { "qrc:/qt/qml/Korvanta/Views/Missing.qml: No such file or directory", true },
        { "qrc:/qt/qml/Dev/DevLink/DevLinkService.qml:4:1: ReferenceError: devLink is not defined", true },
        { "qrc:/qt/qml/Korvanta/Main.qml:40: Unable to assign [undefined] to QString", true },
        { "qrc:/qt/qml/Korvanta/Main.qml:7:1: QML Image: Cannot open: qrc:/qt/qml/Korvanta/Assets/none.png",
            true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(testclient::qmlWarningFails(QString::fromLatin1(c.warning)), c.fails) << c.warning;
}

} // namespace
