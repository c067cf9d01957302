// The interface's feature flags, the shared user lists and the spectator count of the real client
// in real rooms of the local platform (tests/common/test_client.h): other users are room_probe
// processes, rights change through a moderator's probe, room options through the platform's
// control. Everything is read from the main window's own instances. Each test is a fresh start of
// its own (CTest entry per filter).

#include <memory>

#include <QAbstractItemModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlEngine>

#include "app.h"
#include "directory/platform_manager.h"
#include "test_client.h"

namespace {

using testclient::ProbeUser;

const QString demoRoom = QStringLiteral("demo-room");
const QString waitingRoom = QStringLiteral("waiting-room");

class RoomRules : public ClientTest {
protected:
    // The user ids a model of the main window lists, in its order, comma separated.
    QString ids(const QString& model)
    {
        return client
            .eval(QStringLiteral("(function (m) { const r = []; for (let i = 0; i < m.rowCount(); ++i) {"
                                 " const u = m.data(m.index(i, 0), Qt.DisplayRole); r.push(u ? u.id : '?') }"
                                 " return r.join(',') })(%1)")
                      .arg(model))
            .toString();
    }

    // The same for a model the test holds.
    static QString modelIds(const QAbstractItemModel& model)
    {
        QStringList result;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QObject* user = model.data(model.index(row, 0), Qt::DisplayRole).value<QObject*>();
            result.append(user ? user->property("id").toString() : QStringLiteral("?"));
        }
        return result.join(',');
    }

    ::testing::AssertionResult listBecomes(const QString& model, const QString& expected)
    {
        if (client.waitFor([&] { return ids(model) == expected; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << model.toStdString() << " lists '" << ids(model).toStdString()
                                             << "', not '" << expected.toStdString() << "'";
    }

    // Waits until the manager's flag has the value.
    ::testing::AssertionResult flagBecomes(const char* flag, bool value)
    {
        const QString expression = QStringLiteral("app.uiFeatureAccessManager.%1").arg(QLatin1String(flag));
        if (client.waitFor([&] { return client.eval(expression).toBool() == value; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << flag << " stays " << (value ? "false" : "true");
    }

    // Every flag at its value (waits for each).
    void expectFlags(std::initializer_list<std::pair<const char*, bool>> flags)
    {
        for (const auto& [flag, value] : flags)
            EXPECT_TRUE(flagBecomes(flag, value));
    }

    bool flag(const char* name)
    {
        return client.eval(QStringLiteral("app.uiFeatureAccessManager.%1").arg(QLatin1String(name))).toBool();
    }

    ::testing::AssertionResult roomOptions(const QJsonObject& options)
    {
        QJsonObject request = options;
        request.insert("cmd", "options");
        request.insert("room", demoRoom);
        const QJsonObject reply = client.platformControl(request);
        if (reply.value("ok").toBool())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << reply.value("error").toString().toStdString();
    }

    // Whether the probe lists `userId` with the field at the value.
    static bool probeSees(ProbeUser& probe, const QString& userId, const char* field, int value)
    {
        return !probe
                    .waitForLine([&](const QJsonObject& line) {
                        if (line.value("model") != "users")
                            return false;
                        for (const QJsonValue& row : line.value("rows").toArray()) {
                            if (row.toObject().value("id") == userId && row.toObject().value(field) == value)
                                return true;
                        }
                        return false;
                    })
                    .isEmpty();
    }

    void logInAsLinus()
    {
        ASSERT_TRUE(
            client.logIn(QStringLiteral("linus@example.com"), QString::fromLatin1(testclient::demoPassword)));
    }

    // A probe that sends neither voice nor video: a spectator where the room allows them.
    void makeSpectator(ProbeUser& moderator, const QString& userId)
    {
        ASSERT_TRUE(moderator.command(QStringLiteral("permit %1 VOICE off").arg(userId)));
        ASSERT_TRUE(moderator.command(QStringLiteral("permit %1 VIDEO off").arg(userId)));
    }
};

// Alone in the waiting room a participant has no group chat, participant list, toolbox, media share
// or user count, and the lists show only the self user; the moderator in the room stays invisible
// from there. Admitted, everything the room offers appears and the lists show the room's side.
TEST_F(RoomRules, WaitingRoomAloneThenAdmitted)
{
    logInAsLinus();
    ASSERT_TRUE(client.join(waitingRoom));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.selfUser && app.selfUser.inWaitingRoom")));

    const auto waitingFlags = {
        std::pair { "selfUserIsConnected", true },
        std::pair { "selfUserIsAloneInWaitingRoom", true },
        std::pair { "selfUserIsInCollaborativeSubroom", false },
        std::pair { "selfUserIsInRoomSubroom", false },
        std::pair { "featureCoffeeBreakAvailable", true },
        std::pair { "featureGroupChatAvailable", false },
        std::pair { "featureRoomSubroomsListAvailable", false },
        std::pair { "featureToolboxAvailable", false },
        std::pair { "featureMediaShareAvailable", false },
        std::pair { "featureRegionShareAvailable", false },
        std::pair { "featureUserCountIndicationAvailable", false },
        std::pair { "featureStageLayoutSelectionAvailable", false },
        std::pair { "featureMicrophoneAlertDialogAvailable", false },
        std::pair { "featureWaitingRoomControlAvailable", false },
        std::pair { "featureWaitingUserNotificationsAvailable", false },
        std::pair { "featureHandRaiseAvailable", false },
    };
    expectFlags(waitingFlags);
    EXPECT_TRUE(listBecomes(QStringLiteral("app.userProxyModel"), QStringLiteral("user-linus")));
    EXPECT_TRUE(
        listBecomes(QStringLiteral("app.userProxyModelWithSpectators"), QStringLiteral("user-linus")));
    EXPECT_TRUE(listBecomes(QStringLiteral("app.userProxyModelStageVideo"), QStringLiteral("user-linus")));

    // The moderator comes in on the room's side of the door: linus stays alone where he is.
    ProbeUser& ada = client.startProbeUser(QStringLiteral("ada@example.com"), waitingRoom);
    ASSERT_TRUE(probeSees(ada, QStringLiteral("user-linus"), "inWaitingRoom", 1));
    EXPECT_EQ(client.eval(QStringLiteral("App.userModel.getUserById('user-ada') !== null")), QVariant(false));
    expectFlags(waitingFlags);
    EXPECT_EQ(ids(QStringLiteral("app.userProxyModel")), QStringLiteral("user-linus"));

    ASSERT_TRUE(ada.command(QStringLiteral("admit user-linus")));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.selfUser && !app.selfUser.inWaitingRoom")));
    const bool shareSupported
        = client.eval(QStringLiteral("App.videoDeviceManager.isMediaShareSupported")).toBool();
    expectFlags({
        { "selfUserIsAloneInWaitingRoom", false },
        { "selfUserIsInCollaborativeSubroom", true },
        { "selfUserIsInRoomSubroom", true },
        { "featureGroupChatAvailable", true },
        { "featureRoomSubroomsListAvailable", true },
        { "featureToolboxAvailable", true },
        { "featureUserCountIndicationAvailable", true },
        { "featureStageLayoutSelectionAvailable", true },
        { "featureMicrophoneAlertDialogAvailable", true },
        { "featureMediaShareAvailable", shareSupported },
        { "featureWaitingRoomControlAvailable", false },
    });
    EXPECT_TRUE(listBecomes(QStringLiteral("app.userProxyModel"), QStringLiteral("user-ada,user-linus")));
    EXPECT_TRUE(listBecomes(
        QStringLiteral("app.userProxyModelWithSpectators"), QStringLiteral("user-ada,user-linus")));
    EXPECT_TRUE(listBecomes(QStringLiteral("app.waitingNonAdminProxyModel"), QString()));
}

// The moderator keeps the waiting-room control and the room's tools; a participant who waits is in
// the list of users to admit (not in the room's lists) and raises the waiting notices until he is
// admitted or leaves.
TEST_F(RoomRules, ModeratorSeesTheWaitingUsers)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(waitingRoom));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.selfUser && !app.selfUser.inWaitingRoom")));
    expectFlags({
        { "selfUserCanPromote", true },
        { "selfUserIsAdmin", true },
        { "selfUserIsAlone", true },
        { "selfUserIsAloneInWaitingRoom", false },
        { "featureGroupChatAvailable", true },
        { "featureToolboxAvailable", true },
        { "featureWaitingRoomControlAvailable", true },
        { "featureHostToolsAvailable", true },
        { "featureWaitingUserNotificationsAvailable", false },
    });

    ProbeUser& linus = client.startProbeUser(QStringLiteral("linus@example.com"), waitingRoom);
    EXPECT_TRUE(listBecomes(QStringLiteral("app.waitingNonAdminProxyModel"), QStringLiteral("user-linus")));
    EXPECT_TRUE(flagBecomes("featureWaitingUserNotificationsAvailable", true));
    EXPECT_EQ(ids(QStringLiteral("app.userProxyModel")), QStringLiteral("user-ada"));
    EXPECT_EQ(ids(QStringLiteral("app.userProxyModelWithSpectators")), QStringLiteral("user-ada"));
    EXPECT_TRUE(flag("selfUserIsAlone"));

    // The admit item's count of the users who wait for linus's group, and the waiting groups.
    const QString linusGroup
        = client.eval(QStringLiteral("App.userModel.getUserById('user-linus').subroomId")).toString();
    ASSERT_FALSE(linusGroup.isEmpty());
    EXPECT_TRUE(client.waitForEval(QStringLiteral("app.waitingUserSubroomProxyModel.rowCount() === 1")));
    QObject* waitingCount
        = client
              .eval(QStringLiteral("Qt.createQmlObject('import Korvanta.Util;"
                                   " WaitingUserSubroomUserCountHelper { subroomId: \\'%1\\' }', app)")
                        .arg(linusGroup))
              .value<QObject*>();
    ASSERT_NE(waitingCount, nullptr);
    const std::unique_ptr<QObject> ownedCount(waitingCount);
    // The test owns it now: the engine's collector must not delete it too.
    QQmlEngine::setObjectOwnership(waitingCount, QQmlEngine::CppOwnership);
    ownedCount->setParent(nullptr);
    EXPECT_EQ(ownedCount->property("userCount"), QVariant(1));
    // Cleared, the count keeps its last value even after the user was admitted.
    ownedCount->setProperty("subroomId", QString());

    // Admitted as the waiting-room list's button does it.
    client.eval(QStringLiteral("App.clientService.moveUsersToLobby(['user-linus'])"));
    ASSERT_TRUE(probeSees(linus, QStringLiteral("user-linus"), "inWaitingRoom", 0));
    EXPECT_TRUE(listBecomes(QStringLiteral("app.waitingNonAdminProxyModel"), QString()));
    EXPECT_TRUE(flagBecomes("featureWaitingUserNotificationsAvailable", false));
    EXPECT_TRUE(listBecomes(QStringLiteral("app.userProxyModel"), QStringLiteral("user-ada,user-linus")));
    EXPECT_TRUE(flagBecomes("selfUserIsAlone", false));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("app.waitingUserSubroomProxyModel.rowCount() === 0")));
    EXPECT_EQ(ownedCount->property("userCount"), QVariant(1));
    ownedCount->setProperty("subroomId", linusGroup);
    EXPECT_EQ(ownedCount->property("userCount"), QVariant(0));

    // A second one waits, then gives up: the notice goes again.
    client.startProbeUser(QStringLiteral("margaret@example.com"), waitingRoom);
    EXPECT_TRUE(
        listBecomes(QStringLiteral("app.waitingNonAdminProxyModel"), QStringLiteral("user-margaret")));
    EXPECT_TRUE(flagBecomes("featureWaitingUserNotificationsAvailable", true));
    client.stopProbeUsers();
    EXPECT_TRUE(listBecomes(QStringLiteral("app.waitingNonAdminProxyModel"), QString()));
    EXPECT_TRUE(flagBecomes("featureWaitingUserNotificationsAvailable", false));
}

// The profile's data from the company directory, kept while the directory reloads once it came
// during the object's life; then, in a meeting room, even the company's administrator has no host
// tools.
TEST_F(RoomRules, ProfileAndMeetingRoom)
{
    ASSERT_TRUE(client.logInAsAda());
    // The directory is fetched while someone holds it, as the home view does.
    client.eval(QStringLiteral("App.platformManager.refCounter = App.platformManager.refCounter + 1"));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("App.platformManager.userModel.selfUser !== null")));
    const std::unique_ptr<QObject> info(
        client
            .eval(QStringLiteral(
                "Qt.createQmlObject('import Korvanta.Util; PlatformSelfUserInfo {"
                " property var seen: []; property var entries: [];"
                " onEmailChanged: seen = seen.concat([email]);"
                " onEntryChanged: entries = entries.concat([entry ? \\'set\\' : \\'null\\']) }',"
                " app)"))
            .value<QObject*>());
    ASSERT_NE(info, nullptr);
    QQmlEngine::setObjectOwnership(info.get(), QQmlEngine::CppOwnership);
    info->setParent(nullptr);
    const auto seen = [&] { return info->property("seen").toStringList(); };
    EXPECT_TRUE(info->property("name").toString().startsWith(QStringLiteral("Ada")))
        << info->property("name").toString().toStdString();
    EXPECT_EQ(info->property("email"), QVariant(QStringLiteral("ada@example.com")));
    EXPECT_EQ(info->property("initials"), QVariant(QStringLiteral("AL")));
    EXPECT_EQ(info->property("city"), QVariant(QStringLiteral("London")));

    // The entry was there before the object: nothing was copied, so the reload empties the data
    // until the new entry comes.
    const auto reloaded = [&](qsizetype from) {
        const QStringList entries = info->property("entries").toStringList().mid(from);
        return entries.indexOf(QStringLiteral("null")) >= 0
            && entries.indexOf(QStringLiteral("set"), entries.indexOf(QStringLiteral("null"))) >= 0;
    };
    client.app().platformManager()->clearCache();
    ASSERT_TRUE(client.waitFor([&] { return reloaded(0); }))
        << info->property("entries").toStringList().join(',').toStdString();
    const QStringList afterFirst = seen();
    ASSERT_GE(afterFirst.size(), 2) << afterFirst.join(',').toStdString();
    EXPECT_EQ(afterFirst.value(afterFirst.size() - 2), QString()) << afterFirst.join(',').toStdString();
    EXPECT_EQ(afterFirst.last(), QStringLiteral("ada@example.com"));

    // The new entry was copied when it came: the next reload keeps showing it.
    const qsizetype entriesBefore = info->property("entries").toStringList().size();
    client.app().platformManager()->clearCache();
    ASSERT_TRUE(client.waitFor([&] { return reloaded(entriesBefore); }))
        << info->property("entries").toStringList().join(',').toStdString();
    EXPECT_EQ(seen(), afterFirst) << seen().join(',').toStdString();
    EXPECT_EQ(info->property("city"), QVariant(QStringLiteral("London")));
    EXPECT_EQ(info->property("initials"), QVariant(QStringLiteral("AL")));

    // The company's rooms have a structure: the tree view follows its preview setting.
    ASSERT_TRUE(client.waitForEval(QStringLiteral("App.platformManager.roomModel.hasRoomStructure")));
    EXPECT_FALSE(flag("featureRoomListTreeViewAvailable"));
    client.eval(QStringLiteral("app.settings.enablePlatformRoomListTreeViewFeaturePreview.value = true"));
    EXPECT_TRUE(flagBecomes("featureRoomListTreeViewAvailable", true));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("roomTreeInstantiator.count === 1")));
    client.eval(QStringLiteral("app.settings.enablePlatformRoomListTreeViewFeaturePreview.value = false"));
    EXPECT_TRUE(flagBecomes("featureRoomListTreeViewAvailable", false));
    EXPECT_FALSE(flag("optimizePlatformListItemLoading"));
    client.eval(QStringLiteral("App.platformManager.refCounter = App.platformManager.refCounter - 1"));

    ASSERT_TRUE(client.join(QStringLiteral("meeting-weekly")));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.currentRoom && app.currentRoom.isMeeting")));
    EXPECT_TRUE(flagBecomes("selfUserIsAdmin", true));
    EXPECT_TRUE(flagBecomes("selfUserIsConnected", true));
    EXPECT_FALSE(flag("featureHostToolsAvailable"));
    EXPECT_TRUE(flag("featureWaitingRoomControlAvailable"));
}

// A participant's flags follow the rights a moderator changes and the room options the platform
// changes, at run time; the coffee break takes the microphone alert and the region share away.
TEST_F(RoomRules, RightsAndRoomOptionsAtRunTime)
{
    logInAsLinus();
    ASSERT_TRUE(client.join(demoRoom));
    ProbeUser& ada = client.startProbeUser(QStringLiteral("ada@example.com"), demoRoom);
    ASSERT_TRUE(client.waitForEval(QStringLiteral("App.userModel.getUserById('user-ada') !== null")));
    const bool shareSupported
        = client.eval(QStringLiteral("App.videoDeviceManager.isMediaShareSupported")).toBool();

    // Not a moderator: no moderator's tools even in a room with raised hands.
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.currentRoom && app.currentRoom.raiseHands")));
    expectFlags({
        { "selfUserCanPromote", false },
        { "featureHandRaiseAvailable", true },
        { "featureHandRaiseNotificationsAvailable", false },
        { "featureHostToolsAvailable", false },
        { "featureWaitingRoomControlAvailable", false },
        { "featureStageReactionsAvailable", false },
        { "featureCopyChatHistoryAvailable", false },
        { "featureGroupChatAvailable", true },
        { "featureJoinAndLeaveNotificationsAvailable", true },
        { "featureMicrophoneAlertDialogAvailable", true },
        { "featureMediaShareAvailable", shareSupported },
        { "featureRegionShareAvailable", shareSupported },
    });

    ASSERT_TRUE(ada.command(QStringLiteral("permit user-linus SCREEN off")));
    expectFlags({ { "featureMediaShareAvailable", false }, { "featureRegionShareAvailable", false } });
    ASSERT_TRUE(ada.command(QStringLiteral("permit user-linus SCREEN on")));
    expectFlags({ { "featureMediaShareAvailable", shareSupported },
        { "featureRegionShareAvailable", shareSupported } });

    ASSERT_TRUE(ada.command(QStringLiteral("permit user-linus VOICE off")));
    EXPECT_TRUE(flagBecomes("featureMicrophoneAlertDialogAvailable", false));
    ASSERT_TRUE(ada.command(QStringLiteral("permit user-linus VOICE on")));
    EXPECT_TRUE(flagBecomes("featureMicrophoneAlertDialogAvailable", true));

    // The room's options.
    const bool miniWindowSettings = flag("featureMiniWindowSettingsAvailable");
    EXPECT_EQ(flag("featureMiniWindowAvailable"), miniWindowSettings);
    ASSERT_TRUE(roomOptions({ { "features", QJsonArray { 15, 14 } } }));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("!app.currentRoom.raiseHands")));
    expectFlags({ { "featureJoinAndLeaveNotificationsAvailable", false }, { "featureMiniWindowAvailable", false },
        { "featureHandRaiseAvailable", false } });
    EXPECT_EQ(flag("featureMiniWindowSettingsAvailable"), miniWindowSettings);
    ASSERT_TRUE(roomOptions({ { "features", QJsonArray { 8 } } }));
    expectFlags({ { "featureJoinAndLeaveNotificationsAvailable", true },
        { "featureMiniWindowAvailable", miniWindowSettings } });

    // The notification style switched off has the same effect as the room's option.
    client.eval(QStringLiteral("app.settings.notificationStyle.value = NotificationLevelModel.Style.Off"));
    EXPECT_TRUE(flagBecomes("featureJoinAndLeaveNotificationsAvailable", false));
    client.eval(
        QStringLiteral("app.settings.notificationStyle.value = NotificationLevelModel.Style.Discreet"));
    EXPECT_TRUE(flagBecomes("featureJoinAndLeaveNotificationsAvailable", true));

    // The coffee break.
    client.eval(QStringLiteral("App.clientService.coffeeBreak = true"));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("App.userModel.self.state === UserState.OnBreak")));
    expectFlags(
        { { "featureMicrophoneAlertDialogAvailable", false }, { "featureRegionShareAvailable", false },
            { "featureMediaShareAvailable", shareSupported }, { "featureCoffeeBreakAvailable", true } });
    client.eval(QStringLiteral("App.clientService.coffeeBreak = false"));
    expectFlags({ { "featureMicrophoneAlertDialogAvailable", true },
        { "featureRegionShareAvailable", shareSupported } });
}

// A moderator's tools in a room: the hand notices follow the room's option, the reactions the
// setting, the chat history can be copied once the group's chat has a message, and the room's
// transcription is offered.
TEST_F(RoomRules, ModeratorsToolsFollowTheRoom)
{
    ASSERT_TRUE(client.logInAsAda());
    ASSERT_TRUE(client.join(demoRoom));
    expectFlags({ { "featureHandRaiseNotificationsAvailable", true },
        { "featureStageReactionsAvailable", true }, { "featureHostToolsAvailable", true },
        { "featureRoomSubroomsListAvailable", true }, { "featureCopyChatHistoryAvailable", false } });
    ASSERT_TRUE(roomOptions({ { "features", QJsonArray {} } }));
    EXPECT_TRUE(flagBecomes("featureHandRaiseNotificationsAvailable", false));
    EXPECT_TRUE(flag("featureStageReactionsAvailable"));
    client.eval(QStringLiteral("app.settings.enableReactionEffects.value = false"));
    EXPECT_TRUE(flagBecomes("featureStageReactionsAvailable", false));
    client.eval(QStringLiteral("app.settings.enableReactionEffects.value = true"));
    ASSERT_TRUE(roomOptions({ { "features", QJsonArray { 8 } } }));
    EXPECT_TRUE(flagBecomes("featureHandRaiseNotificationsAvailable", true));

    ProbeUser& linus = client.startProbeUser(QStringLiteral("linus@example.com"), demoRoom);
    ASSERT_TRUE(linus.command(QStringLiteral("chat Good morning")));
    EXPECT_TRUE(flagBecomes("featureCopyChatHistoryAvailable", true));

    // The room's transcription service: offered in the room's groups.
    ASSERT_TRUE(client.waitForEval(QStringLiteral("App.transcriptionManager.serviceAvailable")));
    EXPECT_TRUE(flagBecomes("featureTranscriptionAvailable", true));
    client.eval(QStringLiteral("App.clientService.subroomId = 'group-b'"));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.selfUser.subroomId === 'group-b'")));
    EXPECT_TRUE(flag("featureRoomSubroomsListAvailable"));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("App.transcriptionManager.serviceAvailable")));
    EXPECT_TRUE(flagBecomes("featureTranscriptionAvailable", true));
    // The copied history is the group's: group b has no message yet.
    EXPECT_TRUE(flagBecomes("featureCopyChatHistoryAvailable", false));
}

// The shared lists with real users: order on the stage by arrival or by name as the room says,
// VIPs, raised hands, moves between groups and the coffee break with on-break users hidden.
TEST_F(RoomRules, ListsFollowTheRoom)
{
    logInAsLinus();
    ASSERT_TRUE(client.join(demoRoom));
    ProbeUser& margaret = client.startProbeUser(QStringLiteral("margaret@example.com"), demoRoom);
    ProbeUser& katherine = client.startProbeUser(QStringLiteral("katherine@example.com"), demoRoom);
    ProbeUser& ada = client.startProbeUser(QStringLiteral("ada@example.com"), demoRoom);
    const QString withoutAda = QStringLiteral(
        "(function (m) { const r = []; for (let i = 0; i < m.rowCount(); ++i) {"
        " const u = m.data(m.index(i, 0), Qt.DisplayRole); if (u.id !== 'user-ada') r.push(u.id) }"
        " return r.join(',') })(app.userProxyModelStageVideo)");
    const auto stageBecomes = [&](const QString& expected) {
        return client.waitFor([&] { return client.eval(withoutAda).toString() == expected; });
    };

    // By the time of arrival on the stage, then by name once the room sorts alphabetically.
    EXPECT_TRUE(stageBecomes(QStringLiteral("user-linus,user-margaret,user-katherine")))
        << client.eval(withoutAda).toString().toStdString();
    ASSERT_TRUE(roomOptions({ { "features", QJsonArray { 8, 7 } } }));
    EXPECT_TRUE(stageBecomes(QStringLiteral("user-katherine,user-linus,user-margaret")))
        << client.eval(withoutAda).toString().toStdString();
    ASSERT_TRUE(roomOptions({ { "features", QJsonArray { 8 } } }));
    EXPECT_TRUE(stageBecomes(QStringLiteral("user-linus,user-margaret,user-katherine")));

    // A VIP is in the VIP list and leads the others.
    EXPECT_EQ(ids(QStringLiteral("app.vipUserProxyModel")).contains(QStringLiteral("user-margaret")), false);
    ASSERT_TRUE(ada.command(QStringLiteral("permit user-margaret VIP on")));
    EXPECT_TRUE(client.waitFor([&] {
        return ids(QStringLiteral("app.vipUserProxyModel")).contains(QStringLiteral("user-margaret"));
    }));
    EXPECT_FALSE(ids(QStringLiteral("app.vipUserProxyModel")).contains(QStringLiteral("user-katherine")));
    EXPECT_TRUE(stageBecomes(QStringLiteral("user-margaret,user-linus,user-katherine")));
    ASSERT_TRUE(ada.command(QStringLiteral("permit user-margaret VIP off")));
    EXPECT_TRUE(stageBecomes(QStringLiteral("user-linus,user-margaret,user-katherine")));

    // With on-break users hidden, a coffee break takes a user off the stage and its end brings her
    // back; the other lists keep her.
    client.eval(QStringLiteral("app.settings.hideOnBreakUsers.value = true"));
    ASSERT_TRUE(margaret.command(QStringLiteral("break on")));
    EXPECT_TRUE(stageBecomes(QStringLiteral("user-linus,user-katherine")));
    EXPECT_TRUE(ids(QStringLiteral("app.userProxyModel")).contains(QStringLiteral("user-margaret")));
    ASSERT_TRUE(margaret.command(QStringLiteral("break off")));
    EXPECT_TRUE(stageBecomes(QStringLiteral("user-linus,user-margaret,user-katherine")));
    // Shown again while the setting is off.
    client.eval(QStringLiteral("app.settings.hideOnBreakUsers.value = false"));
    ASSERT_TRUE(margaret.command(QStringLiteral("break on")));
    ASSERT_TRUE(client.waitForEval(
        QStringLiteral("App.userModel.getUserById('user-margaret').state === UserState.OnBreak")));
    EXPECT_TRUE(stageBecomes(QStringLiteral("user-linus,user-margaret,user-katherine")));
    ASSERT_TRUE(margaret.command(QStringLiteral("break off")));

    // Raised hands of the self user's group, in the queue with and without the self user.
    ASSERT_TRUE(katherine.command(QStringLiteral("hand raise")));
    EXPECT_TRUE(
        listBecomes(QStringLiteral("app.raisedHandsProxyModelAll"), QStringLiteral("user-katherine")));
    EXPECT_TRUE(listBecomes(
        QStringLiteral("app.raisedHandsProxyModelWithoutSelf"), QStringLiteral("user-katherine")));
    client.eval(QStringLiteral("app.selfUser.handState = UserHandState.Raised"));
    EXPECT_TRUE(client.waitFor([&] {
        const QString all = ids(QStringLiteral("app.raisedHandsProxyModelAll"));
        return all.contains(QStringLiteral("user-linus")) && all.contains(QStringLiteral("user-katherine"));
    }));
    EXPECT_EQ(ids(QStringLiteral("app.raisedHandsProxyModelWithoutSelf")), QStringLiteral("user-katherine"));

    // Katherine moves to a group with her hand up: she leaves this group's lists.
    ASSERT_TRUE(katherine.command(QStringLiteral("subroom group-a")));
    EXPECT_TRUE(stageBecomes(QStringLiteral("user-linus,user-margaret")));
    EXPECT_TRUE(listBecomes(QStringLiteral("app.raisedHandsProxyModelWithoutSelf"), QString()));
    EXPECT_FALSE(ids(QStringLiteral("app.userProxyModel")).contains(QStringLiteral("user-katherine")));
    // Linus follows her: the lists are those of his new group.
    client.eval(QStringLiteral("App.clientService.subroomId = 'group-a'"));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.selfUser.subroomId === 'group-a'")));
    EXPECT_TRUE(client.waitFor([&] {
        QStringList stage = client.eval(withoutAda).toString().split(',');
        stage.sort();
        return stage == QStringList { QStringLiteral("user-katherine"), QStringLiteral("user-linus") };
    })) << client.eval(withoutAda).toString().toStdString();
    // The platform lowered her hand with the move; raised again, it is in this group's queue.
    EXPECT_TRUE(listBecomes(QStringLiteral("app.raisedHandsProxyModelAll"), QString()));
    ASSERT_TRUE(katherine.command(QStringLiteral("hand raise")));
    EXPECT_TRUE(listBecomes(
        QStringLiteral("app.raisedHandsProxyModelWithoutSelf"), QStringLiteral("user-katherine")));
    EXPECT_FALSE(ids(QStringLiteral("app.userProxyModel")).contains(QStringLiteral("user-margaret")));
    client.eval(QStringLiteral("app.selfUser.handState = UserHandState.Lowered"));
    ASSERT_TRUE(katherine.command(QStringLiteral("hand lower")));
    EXPECT_TRUE(listBecomes(QStringLiteral("app.raisedHandsProxyModelAll"), QString()));

    // The self user's own coffee break, likewise.
    client.eval(QStringLiteral("app.settings.hideOnBreakUsers.value = true"));
    client.eval(QStringLiteral("App.clientService.coffeeBreak = true"));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("App.userModel.self.state === UserState.OnBreak")));
    EXPECT_TRUE(stageBecomes(QStringLiteral("user-katherine")));
    EXPECT_TRUE(ids(QStringLiteral("app.userProxyModel")).contains(QStringLiteral("user-linus")));
    client.eval(QStringLiteral("App.clientService.coffeeBreak = false"));
    EXPECT_TRUE(client.waitFor(
        [&] { return client.eval(withoutAda).toString().contains(QStringLiteral("user-linus")); }));
    client.eval(QStringLiteral("app.settings.hideOnBreakUsers.value = false"));
}

// Spectators count only in rooms that allow them: the count of the self user's group, with and
// without the self user; spectators are in the lists with spectators and, with a raised hand, in
// the lists that ask for them.
TEST_F(RoomRules, SpectatorsCountWhereTheRoomAllowsThem)
{
    logInAsLinus();
    ASSERT_TRUE(client.join(demoRoom));
    ProbeUser& ada = client.startProbeUser(QStringLiteral("ada@example.com"), demoRoom);
    ProbeUser& margaret = client.startProbeUser(QStringLiteral("margaret@example.com"), demoRoom);
    ProbeUser& katherine = client.startProbeUser(QStringLiteral("katherine@example.com"), demoRoom);
    makeSpectator(ada, QStringLiteral("user-margaret"));
    makeSpectator(ada, QStringLiteral("user-katherine"));
    ASSERT_TRUE(
        client.waitForEval(QStringLiteral("App.userModel.getUserById('user-margaret').spectator"
                                          " && App.userModel.getUserById('user-katherine').spectator")));

    // Not a spectator room: no count, although two spectators are there.
    const auto counts = [&] {
        return client
            .eval(QStringLiteral("app.spectatorUtilities.spectatorCount + '/'"
                                 " + app.spectatorUtilities.spectatorCountWithoutSelf"))
            .toString();
    };
    EXPECT_EQ(
        client.eval(QStringLiteral("app.spectatorUtilities.spectatorFeatureEnabledInRoom")), QVariant(false));
    EXPECT_EQ(counts(), QStringLiteral("0/0"));
    EXPECT_FALSE(flag("featureSpectatorIndicationAvailable"));
    EXPECT_TRUE(listBecomes(QStringLiteral("app.userProxyModel"), QStringLiteral("user-ada,user-linus")));
    EXPECT_TRUE(listBecomes(QStringLiteral("app.userProxyModelWithSpectators"),
        QStringLiteral("user-ada,user-katherine,user-linus,user-margaret")));

    ASSERT_TRUE(roomOptions({ { "spectators", true } }));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.spectatorUtilities.spectatorFeatureEnabledInRoom")));
    EXPECT_TRUE(client.waitFor([&] { return counts() == QStringLiteral("2/2"); })) << counts().toStdString();
    EXPECT_TRUE(flagBecomes("featureSpectatorIndicationAvailable", true));

    // A spectator's raised hand: not in the participants' list, in a list that asks for it.
    ASSERT_TRUE(margaret.command(QStringLiteral("hand raise")));
    EXPECT_TRUE(listBecomes(QStringLiteral("app.raisedHandsProxyModelAll"), QStringLiteral("user-margaret")));
    {
        std::unique_ptr<QAbstractItemModel> raisedSpectators(qobject_cast<QAbstractItemModel*>(
            client
                .eval(QStringLiteral("Qt.createQmlObject('import Korvanta.Models;"
                                     " UserProxyModelBase { includeSpectatorsWithRaisedHand: true }', app)"))
                .value<QObject*>()));
        ASSERT_NE(raisedSpectators, nullptr);
        QQmlEngine::setObjectOwnership(raisedSpectators.get(), QQmlEngine::CppOwnership);
        raisedSpectators->setParent(nullptr);
        EXPECT_TRUE(client.waitFor([&] {
            return modelIds(*raisedSpectators) == QStringLiteral("user-ada,user-linus,user-margaret");
        })) << modelIds(*raisedSpectators).toStdString();
    }
    EXPECT_EQ(ids(QStringLiteral("app.userProxyModel")), QStringLiteral("user-ada,user-linus"));

    // The self user becomes a spectator too: counted once more with self, not without.
    makeSpectator(ada, QStringLiteral("user-linus"));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.selfUser.spectator")));
    EXPECT_TRUE(client.waitFor([&] { return counts() == QStringLiteral("3/2"); })) << counts().toStdString();
    EXPECT_TRUE(listBecomes(QStringLiteral("app.userProxyModel"), QStringLiteral("user-ada")));

    // A spectator leaves for another group.
    ASSERT_TRUE(katherine.command(QStringLiteral("subroom group-a")));
    EXPECT_TRUE(client.waitFor([&] { return counts() == QStringLiteral("2/1"); })) << counts().toStdString();

    ASSERT_TRUE(roomOptions({ { "spectators", false } }));
    EXPECT_TRUE(client.waitFor([&] { return counts() == QStringLiteral("0/0"); })) << counts().toStdString();
    EXPECT_TRUE(flagBecomes("featureSpectatorIndicationAvailable", false));
}

// The rows that depend on the platform, with the platform forced as the developer tools force it:
// in the web build the gallery is not offered from 50 users on; region share and the mini window
// need several windows; a mobile device has the camera switch and the gallery at any size.
TEST_F(RoomRules, WebAndMobileRowsByForcedPlatform)
{
    logInAsLinus();
    ASSERT_TRUE(client.join(demoRoom));
    ProbeUser& ada = client.startProbeUser(QStringLiteral("ada@example.com"), demoRoom);
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.userProxyModel.size === 2")));
    const bool shareSupported
        = client.eval(QStringLiteral("App.videoDeviceManager.isMediaShareSupported")).toBool();
    const auto force = [&](const char* platform) {
        client.eval(QStringLiteral("Platform.forcedPlatform = Platform.ForcedPlatform.%1")
                        .arg(QLatin1String(platform)));
    };

    force("ForcedPlatformWasm");
    ASSERT_TRUE(client.waitForEval(QStringLiteral("Platform.osWasm")));
    expectFlags({
        { "featureGalleryViewAvailable", true },
        { "featureStageLayoutSelectionAvailable", true },
        { "featureMediaShareAvailable", shareSupported },
        { "featureRegionShareAvailable", false },
        { "featureMiniWindowAvailable", false },
        { "featureDownstreamCutOffAvailable", true },
        { "featureUpdateChannelsAvailable", false },
    });
    EXPECT_EQ(
        client.eval(QStringLiteral("app.speakerViewSettings.maxFaceVideoThumbVideoCount")), QVariant(13));
    EXPECT_EQ(
        client.eval(QStringLiteral("app.speakerViewSettings.enableSpeakerVideoCrossfade")), QVariant(false));

    // 49 users, then the 50th.
    ASSERT_TRUE(ada.command(QStringLiteral("tool fake 47")));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.userProxyModel.size === 49")));
    EXPECT_TRUE(flag("featureGalleryViewAvailable"));
    ASSERT_TRUE(ada.command(QStringLiteral("tool fake 1")));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.userProxyModel.size === 50")));
    expectFlags(
        { { "featureGalleryViewAvailable", false }, { "featureStageLayoutSelectionAvailable", false } });

    force("ForcedPlatformAndroid");
    ASSERT_TRUE(client.waitForEval(QStringLiteral("Platform.deviceMobile")));
    expectFlags({
        { "featureGalleryViewAvailable", true },
        { "featureCameraFrontBackSwitchControlAvailable", true },
        { "featureDownstreamCutOffAvailable", true },
        { "featureRegionShareAvailable", false },
        { "featureMiniWindowSettingsAvailable", false },
    });

    force("ForcedPlatformOff");
    ASSERT_TRUE(client.waitForEval(QStringLiteral("!Platform.osWasm && !Platform.deviceMobile")));
    expectFlags({
        { "featureGalleryViewAvailable", true },
        { "featureCameraFrontBackSwitchControlAvailable", false },
        { "featureDownstreamCutOffAvailable", false },
        { "featureRegionShareAvailable", shareSupported },
        { "featureUpdateChannelsAvailable", true },
    });
    EXPECT_EQ(
        client.eval(QStringLiteral("app.speakerViewSettings.maxFaceVideoThumbVideoCount")), QVariant(-1));
    // The probe removes the fake users it knows of: wait until it knows all of them.
    ASSERT_FALSE(ada.waitForLine([](const QJsonObject& line) {
                        return line.value("model") == "users" && line.value("rows").toArray().size() == 50;
                    })
                     .isEmpty());
    ASSERT_TRUE(ada.command(QStringLiteral("tool fake off")));
    EXPECT_TRUE(client.waitForEval(QStringLiteral("app.userProxyModel.size === 2")));
}

} // namespace
