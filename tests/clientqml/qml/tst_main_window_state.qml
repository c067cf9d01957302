import QtQuick
import QtQuick.Window
import QtTest
import qtvexo 1.0
import KorvantaTest 1.0
import Korvanta
import Korvanta.Models

// The shared state as the main window holds it: the real feature access manager, content panel
// manager, stage notifications and model presets wired through a window named app, on a few
// participants of the real user model.
Item {
    id: root

    Window {
        id: app
        visible: false

        property bool updateAvailable: false
        property bool windowHasFocus: false
        readonly property QtObject selfUser: App.userModel.self
        readonly property QtObject currentRoom: null
        readonly property UIFeatureAccessManager uiFeatureAccessManager: UIFeatureAccessManager {}
        readonly property ContentPanelManager contentPanelManager: ContentPanelManager {}
        readonly property StageNotificationManager stageNotificationManager: StageNotificationManager {}
        readonly property PopoutWindows popoutWindows: PopoutWindows {}
        readonly property UserProxyModelBase userProxyModel: UserProxyModelBase {}
        readonly property UserProxyModelWithSpectators userProxyModelWithSpectators: UserProxyModelWithSpectators {}
        readonly property UserProxyModelWaitingNonAdmin waitingNonAdminProxyModel: UserProxyModelWaitingNonAdmin {}
        readonly property RaisedHandsProxyModelAll raisedHandsProxyModelAll: RaisedHandsProxyModelAll {}
    }

    Component {
        id: spyComponent
        SignalSpy { signalName: "played" }
    }

    TestCase {
        name: "MainWindowState"

        function cleanup() {
            KorvantaTestHelper.clearUsers(App.userModel)
            app.contentPanelManager.hideContent()
        }

        function addUser(fields) {
            const user = Object.assign({ subroomId: "lobby", audioAllowed: true }, fields)
            verify(KorvantaTestHelper.updateUser(App.userModel, user))
        }

        // Outside a room connection a moderator still has the waiting-room control and the
        // participant list; a participant has none of the room's panels.
        function test_panelsFollowTheSelfUsersRights() {
            const manager = app.contentPanelManager
            addUser({ id: "self", self: true })
            manager.showContentType(ContentPanelManager.WaitingRoomControl)
            manager.showContentType(ContentPanelManager.Chat)
            compare(manager.contentType, ContentPanelManager.Hidden)
            addUser({ id: "self", self: true, canPromote: true })
            verify(app.uiFeatureAccessManager.featureWaitingRoomControlAvailable)
            manager.toggleContentTypeGroup(ContentPanelManagerTypeGroup.Attendees)
            compare(manager.contentType, ContentPanelManager.RoomSubrooms)
            manager.showContentType(ContentPanelManager.Chat)
            compare(manager.contentType, ContentPanelManager.Chat)
            // The settings panel needs no right.
            manager.showContentType(ContentPanelManager.Settings)
            compare(manager.contentType, ContentPanelManager.Settings)
        }

        function test_aloneFollowsTheParticipantModel() {
            const features = app.uiFeatureAccessManager
            addUser({ id: "self", self: true, inWaitingRoom: true })
            verify(features.selfUserIsAloneInWaitingRoom)
            addUser({ id: "other", inWaitingRoom: true })
            verify(!features.selfUserIsAlone)
            verify(!features.selfUserIsAloneInWaitingRoom)
        }

        // The moderator's waiting-user badge counts the waiting people to admit.
        function test_waitingUserBadge() {
            const notifications = app.stageNotificationManager
            addUser({ id: "self", self: true, canPromote: true })
            addUser({ id: "guest", inWaitingRoom: true })
            addUser({ id: "moderator", inWaitingRoom: true, canPromote: true })
            compare(app.waitingNonAdminProxyModel.size, 1)
            compare(notifications.waitingRoomUsersNotificationCount, 1)
            compare(notifications.totalNotificationCount, 1)
            app.updateAvailable = true
            compare(notifications.totalNotificationCount, 2)
            app.updateAvailable = false
        }

        // A direct message to the unfocused window alerts the real window and, with the default
        // discreet style, plays the normal sound.
        function test_directMessageToUnfocusedWindow() {
            const notifications = app.stageNotificationManager
            const normal = createTemporaryObject(spyComponent, root,
                                                 { target: notifications.sfxDirectMessageReceived })
            const loud = createTemporaryObject(spyComponent, root,
                                               { target: notifications.sfxDirectMessageReceivedLoud })
            notifications.onDirectMessageReceived()
            tryCompare(normal, "count", 1, 3000)
            compare(loud.count, 0)
        }
    }
}
