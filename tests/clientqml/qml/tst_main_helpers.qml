import QtQuick
import QtTest
import qtvexo 1.0
import KorvantaTest 1.0
import Quintel
import Korvanta
import Korvanta.Util

// The main window's helpers: their rules on a window of plain stand-ins (any self user, room and
// feature state a table needs), then the helpers and shared models of the client's real main
// window on the real user and chat models: the self user's notices, the font steps, the media
// selector, the first raised hand and the unread group chat.
Item {
    id: root

    Component {
        id: userComponent
        QtObject {
            property string id: ""
            property bool self: false
            property bool canPromote: false
            property bool chatAllowed: false
            property bool inSameSubroom: true
            property bool interpreter: false
            property bool spectator: false
            property bool vip: false
            property string subroomId: "lobby"
            property int handState: UserHandState.Hidden
        }
    }

    QtObject {
        id: standIn

        property QtObject selfUser: null
        property var currentRoom: null
        property var currentPlatformRoom: null
        property bool mediaWindowPoppedOut: false
        property bool displayTopLayerMediaView: false
        property bool advancedSettingsOpen: false
        property int advancedSettingsPanel: 0
        property var fuzzMonkey: null
        property QtObject video: null
        readonly property QtObject uiFeatureAccessManager: QtObject {
            property bool selfUserIsInRoomSubroom: false
            property bool selfUserIsConnected: false
            property bool featureGalleryViewAvailable: false
        }
        readonly property QtObject settings: QtObject {
            readonly property QtObject stageLayout: QtObject {
                property int value: StageLayout.GalleryView
            }
        }

        signal hidePopoutMediaView
        signal showPopoutMediaView
    }

    MainHelpers {
        id: standInHelpers
        mainWindow: standIn
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    Component {
        id: videoComponent
        QtObject {
            property int stops: 0
            function stopMediaInput() {
                ++stops
            }
        }
    }

    TestCase {
        name: "MainHelpersRules"

        function cleanup() {
            standIn.selfUser = null
            standIn.currentRoom = null
            standIn.currentPlatformRoom = null
            standIn.fuzzMonkey = null
            standIn.video = null
            standIn.uiFeatureAccessManager.selfUserIsInRoomSubroom = false
        }

        function makeUser(fields) {
            return createTemporaryObject(userComponent, root, fields || {})
        }

        function test_appStateString_data() {
            return [
                { tag: "welcome", view: AppState.Welcome, text: "Welcome" },
                { tag: "login", view: AppState.Login, text: "Login" },
                { tag: "home", view: AppState.Home, text: "Home" },
                { tag: "quick setup", view: AppState.QuickSetup, text: "QuickSetup" },
                { tag: "stage", view: AppState.Stage, text: "InRoom" },
                { tag: "connecting", view: AppState.Connecting, text: "" },
                { tag: "none", view: AppState.None, text: "" }
            ]
        }

        function test_appStateString(data) {
            compare(standInHelpers.appStateStringFor(data.view), data.text)
        }

        function test_userContextDialog_data() {
            return [
                { tag: "no user", self: {}, user: null, result: false },
                { tag: "no self", self: null, user: { inSameSubroom: true }, result: false },
                { tag: "moderator, anyone", self: { canPromote: true }, user: { inSameSubroom: false }, result: true },
                { tag: "chat right, another user", self: { chatAllowed: true }, user: { inSameSubroom: false },
                  result: true },
                { tag: "same group: local mute", self: {}, user: { inSameSubroom: true }, result: true },
                { tag: "interpreter in the group", self: {}, user: { inSameSubroom: true, interpreter: true },
                  result: true },
                { tag: "other group, no rights", self: {}, user: { inSameSubroom: false }, result: false },
                { tag: "VIP of another group", self: {}, user: { inSameSubroom: false, vip: true }, result: false },
                { tag: "self can be popped out", self: {}, user: "self", result: true },
                { tag: "self as spectator", self: { spectator: true }, user: "self", result: false },
                { tag: "self as spectator with chat right", self: { spectator: true, chatAllowed: true },
                  user: "self", result: false }
            ]
        }

        function test_userContextDialog(data) {
            if (data.self)
                data.self.self = true
            standIn.selfUser = data.self ? makeUser(data.self) : null
            const user = data.user === "self" ? standIn.selfUser : data.user
            compare(standInHelpers.canShowUserContextDialog(user), data.result)
        }

        function test_subroomContextDialog_data() {
            const lobby = { id: "lobby", isLobby: true }
            const group = { id: "group-a", isLobby: false }
            return [
                { tag: "no subroom", self: {}, subroom: null, result: false },
                { tag: "no self", self: null, subroom: group, platformRoom: true, result: false },
                { tag: "lobby with a platform room", self: {}, subroom: lobby, platformRoom: true, result: true },
                { tag: "lobby without a platform room", self: {}, subroom: lobby, result: false },
                { tag: "group, moderator with chat", self: { canPromote: true, chatAllowed: true }, subroom: group,
                  result: true },
                { tag: "group, moderator without chat", self: { canPromote: true }, subroom: group, result: false },
                { tag: "group, chat only", self: { chatAllowed: true }, subroom: group, result: false }
            ]
        }

        function test_subroomContextDialog(data) {
            standIn.selfUser = data.self ? makeUser(data.self) : null
            standIn.currentPlatformRoom = data.platformRoom ? { name: "Demo Room" } : null
            compare(standInHelpers.canShowSubroomContextDialog(data.subroom), data.result)
        }

        function test_lowerRaisedHand_data() {
            const raised = UserHandState.Raised
            const handsRoom = { raiseHands: true }
            return [
                { tag: "no room", room: null, self: { canPromote: true }, target: { handState: raised }, result: false },
                { tag: "hands off in the room", room: { raiseHands: false }, self: { canPromote: true },
                  target: { handState: raised, inSameSubroom: true }, result: false },
                { tag: "no target", room: handsRoom, self: { canPromote: true }, target: null, result: false },
                { tag: "other group", room: handsRoom, self: { canPromote: true },
                  target: { handState: raised, inSameSubroom: false }, result: false },
                { tag: "own hand", room: handsRoom, self: {}, target: "self", result: true },
                { tag: "own hand, moderators only", room: handsRoom, self: { handState: raised }, target: "self",
                  onlyModerator: true, result: false },
                { tag: "own raised hand, moderator only as moderator", room: handsRoom,
                  self: { canPromote: true, handState: raised }, target: "self", onlyModerator: true, result: true },
                { tag: "moderator, raised hand", room: handsRoom, self: { canPromote: true },
                  target: { handState: raised, inSameSubroom: true }, result: true },
                { tag: "moderator, lowered hand", room: handsRoom, self: { canPromote: true },
                  target: { handState: UserHandState.Lowered, inSameSubroom: true }, result: false },
                { tag: "participant, raised hand", room: handsRoom, self: {},
                  target: { handState: raised, inSameSubroom: true }, result: false }
            ]
        }

        function test_lowerRaisedHand(data) {
            data.self.self = true
            standIn.selfUser = makeUser(data.self)
            standIn.currentRoom = data.room
            const target = data.target === "self" ? standIn.selfUser : data.target
            compare(standInHelpers.localUserCanLowerRaisedHandOfUser(target, !!data.onlyModerator), data.result)
        }

        function test_displayRaisedHands_data() {
            return [
                { tag: "outside a room group", inRoom: false, room: { raiseHands: true }, moderator: true, result: false },
                { tag: "no room", inRoom: true, room: null, moderator: true, result: false },
                { tag: "hands off", inRoom: true, room: { raiseHands: false }, moderator: true, result: false },
                { tag: "hidden hands, moderator", inRoom: true, room: { raiseHands: true, hideRaisedHands: true },
                  moderator: true, result: true },
                { tag: "hidden hands, participant", inRoom: true, room: { raiseHands: true, hideRaisedHands: true },
                  moderator: false, result: false },
                { tag: "visible hands, participant", inRoom: true, room: { raiseHands: true, hideRaisedHands: false },
                  moderator: false, result: true }
            ]
        }

        function test_displayRaisedHands(data) {
            standIn.selfUser = makeUser({ self: true, canPromote: data.moderator })
            standIn.currentRoom = data.room
            standIn.uiFeatureAccessManager.selfUserIsInRoomSubroom = data.inRoom
            compare(standInHelpers.localUserIsAllowedToDisplayRaisedHands(), data.result)
        }

        function test_popOut_data() {
            return [
                { tag: "no user", user: null, result: false },
                { tag: "self", user: { self: true, inSameSubroom: true }, result: true },
                { tag: "VIP", user: { vip: true, inSameSubroom: true }, result: true },
                { tag: "participant", user: { inSameSubroom: true }, result: false },
                { tag: "VIP of another group", user: { vip: true, inSameSubroom: false }, result: false },
                { tag: "VIP spectator", user: { vip: true, inSameSubroom: true, spectator: true }, result: false }
            ]
        }

        function test_popOut(data) {
            // A desktop client offers windows of their own.
            verify(Platform.osSupportsMultiWindow)
            compare(standInHelpers.userCanBePoppedOut(data.user), data.result)
        }

        function test_editRoomAndRaisedHand_data() {
            return [
                { tag: "no room", room: null, edit: false },
                { tag: "meeting room, editable", room: { isStaticRoom: false, editable: true }, edit: false },
                { tag: "static, editable", room: { isStaticRoom: true, editable: true }, edit: true },
                { tag: "static, not editable, no room admin", room: { isStaticRoom: true, editable: false },
                  edit: false }
            ]
        }

        function test_editRoomAndRaisedHand(data) {
            verify(!App.clientService.backendPermissions.roomAdmin)
            compare(standInHelpers.userCanEditRoom(data.room), data.edit)
        }

        function test_userRaisedHand_data() {
            return [
                { tag: "no user", user: null, result: false },
                { tag: "raised", user: { handState: UserHandState.Raised }, result: true },
                { tag: "lowered", user: { handState: UserHandState.Lowered }, result: false },
                { tag: "hidden", user: { handState: UserHandState.Hidden }, result: false }
            ]
        }

        function test_userRaisedHand(data) {
            compare(standInHelpers.userRaisedHand(data.user), data.result)
        }

        function test_toggleUserHandState_data() {
            return [
                { tag: "raised is lowered", from: UserHandState.Raised, to: UserHandState.Lowered },
                { tag: "lowered is raised", from: UserHandState.Lowered, to: UserHandState.Raised },
                { tag: "hidden is raised", from: UserHandState.Hidden, to: UserHandState.Raised }
            ]
        }

        function test_toggleUserHandState(data) {
            const user = makeUser({ handState: data.from })
            standInHelpers.toggleUserHandState(user)
            compare(user.handState, data.to)
            standInHelpers.toggleUserHandState(null)
        }

        function test_mediaViewToggles() {
            const hide = createTemporaryObject(spyComponent, root, { target: standIn, signalName: "hidePopoutMediaView" })
            const show = createTemporaryObject(spyComponent, root, { target: standIn, signalName: "showPopoutMediaView" })
            standIn.mediaWindowPoppedOut = false
            standInHelpers.toggleMediaPopOutWindow()
            compare(show.count, 1)
            compare(hide.count, 0)
            standIn.mediaWindowPoppedOut = true
            standInHelpers.toggleMediaPopOutWindow()
            compare(show.count, 1)
            compare(hide.count, 1)

            standIn.displayTopLayerMediaView = false
            standInHelpers.toggleTopLayerMediaView()
            compare(standIn.displayTopLayerMediaView, true)
            standInHelpers.toggleTopLayerMediaView()
            compare(standIn.displayTopLayerMediaView, false)
        }

        function test_showAdvancedSettings() {
            standIn.advancedSettingsOpen = false
            standIn.advancedSettingsPanel = 0
            // Not while the random tester runs.
            standIn.fuzzMonkey = { active: true }
            standInHelpers.showAdvancedSettings(3)
            compare(standIn.advancedSettingsOpen, false)
            compare(standIn.advancedSettingsPanel, 0)
            standIn.fuzzMonkey = { active: false }
            standInHelpers.showAdvancedSettings(3)
            compare(standIn.advancedSettingsOpen, true)
            compare(standIn.advancedSettingsPanel, 3)
            // Without a page the window opens on the one it had.
            standIn.advancedSettingsOpen = false
            standInHelpers.showAdvancedSettings()
            compare(standIn.advancedSettingsOpen, true)
            compare(standIn.advancedSettingsPanel, 3)
        }

        // A group change stops every share, so nothing reaches the new group by accident; without
        // a video controller it changes nothing else.
        function test_groupChangeStopsTheShares() {
            const self = makeUser({ self: true, subroomId: "lobby" })
            standIn.selfUser = self
            self.subroomId = "group-a"
            standIn.video = createTemporaryObject(videoComponent, root)
            self.subroomId = "group-b"
            compare(standIn.video.stops, 1)
        }

        // Losing the gallery while connected moves the stage to the speaker view; a disconnect
        // leaves the choice alone.
        function test_galleryFallback_data() {
            return [
                { tag: "connected", connected: true, layout: StageLayout.SpeakerView },
                { tag: "not connected", connected: false, layout: StageLayout.GalleryView }
            ]
        }

        function test_galleryFallback(data) {
            const features = standIn.uiFeatureAccessManager
            const stageLayout = standIn.settings.stageLayout
            stageLayout.value = StageLayout.GalleryView
            features.selfUserIsConnected = data.connected
            features.featureGalleryViewAvailable = true
            compare(stageLayout.value, StageLayout.GalleryView)
            features.featureGalleryViewAvailable = false
            compare(stageLayout.value, data.layout)
            features.selfUserIsConnected = false
        }
    }

    TestCase {
        id: realWindowCase
        name: "MainHelpersInTheMainWindow"
        when: windowShown

        property var mainWindow: null

        SignalSpy {
            id: notices
            target: App.notificationManager
            signalName: "notificationReceived"
        }

        function initTestCase() {
            const component = Qt.createComponent("qrc:/qt/qml/Korvanta/Main.qml")
            compare(component.status, Component.Ready, component.errorString())
            mainWindow = component.createObject(null)
            verify(mainWindow)
            tryVerify(function () { return mainWindow.mainWindowStartupComplete })
        }

        function cleanupTestCase() {
            KorvantaTestHelper.clearUsers(App.userModel)
            if (mainWindow)
                mainWindow.destroy()
        }

        function cleanup() {
            KorvantaTestHelper.clearUsers(App.userModel)
            mainWindow.settings.fontScaleFactor.reset()
            notices.clear()
        }

        function addUser(fields) {
            const user = { subroomId: "lobby" }
            for (const key in fields)
                user[key] = fields[key]
            verify(KorvantaTestHelper.updateUser(App.userModel, user))
            return App.userModel.getUserById(fields.id)
        }

        function noticeTitles() {
            const titles = []
            for (let i = 0; i < notices.count; ++i)
                titles.push(notices.signalArguments[i][0].title)
            return titles
        }

        function test_helpersOfTheWindow() {
            const helpers = mainWindow.helpers
            verify(helpers)
            compare(helpers.appStateString, helpers.appStateStringFor(App.appState.viewState))
            verify(!App.requiresLicenseNoteFFmpeg)
            compare(helpers.localeAboutText, qsTranslate("setting", "tr_about_text"))
            verify(helpers.localeAboutText.length > 0 && !helpers.localeAboutText.startsWith("tr_"))
        }

        // Each change of the self user's rights tells them so, both ways.
        function test_selfUserRightsNotices_data() {
            return [
                { tag: "microphone", flag: "audioAllowed",
                  on: "You have received permission to share your microphone",
                  off: "You no longer have permission to share your microphone" },
                { tag: "screen", flag: "canScreenshare", on: "You have received permission to share your screen",
                  off: "You no longer have permission to share your screen" },
                { tag: "chat", flag: "chatAllowed", on: "You can now write chat messages",
                  off: "You can no longer write chat messages" },
                { tag: "camera", flag: "videoAllowed", on: "You have received permission to share your camera",
                  off: "You no longer have permission to share your camera" },
                { tag: "VIP", flag: "vip", on: "You have been marked as VIP",
                  onMessage: "Your camera image is now displayed larger and you have been moved to the top of the participant list.",
                  off: "Your VIP marker has been removed" }
            ]
        }

        function test_selfUserRightsNotices(data) {
            const fields = { id: "self", self: true }
            fields[data.flag] = true
            addUser(fields)
            compare(notices.count, 0)
            fields[data.flag] = false
            addUser(fields)
            compare(notices.count, 1)
            const off = notices.signalArguments[0][0]
            compare(off.title, data.off)
            compare(off.message, "")
            compare(off.priority, NotificationInfo.Priority_High)
            compare(off.type, NotificationType.Discreet)
            compare(off.context.name, "app")
            fields[data.flag] = true
            addUser(fields)
            compare(notices.count, 2)
            const on = notices.signalArguments[1][0]
            compare(on.title, data.on)
            compare(on.message, data.onMessage || "")
        }

        // A moderator sees other toolbox cards: a change of the right fetches them again.
        function test_moderatorRightRefreshesTheToolbox() {
            const refresh = createTemporaryObject(spyComponent, root,
                                                  { target: App.toolboxManager, signalName: "requestRefresh" })
            addUser({ id: "self", self: true })
            compare(refresh.count, 0)
            addUser({ id: "self", self: true, canPromote: true })
            compare(refresh.count, 1)
            addUser({ id: "self", self: true, canPromote: false })
            compare(refresh.count, 2)
            compare(notices.count, 0)
        }

        function test_bringAppToForeground() {
            verify(Platform.deviceNativeDesktop)
            mainWindow.showMinimized()
            tryCompare(mainWindow, "windowIsMinimized", true)
            mainWindow.helpers.bringAppToForeground()
            tryCompare(mainWindow, "windowIsMinimized", false)
        }

        // The platform makes the self user a spectator when the room is full; leaving ends it.
        function test_spectatorNotices() {
            addUser({ id: "self", self: true })
            KorvantaTestHelper.downgradeSelf(App.userModel)
            compare(noticeTitles(), ["You are now in spectator mode"])
            KorvantaTestHelper.removeUser(App.userModel, "self")
            compare(noticeTitles(), ["You are now in spectator mode", "You are no longer in spectator mode"])
        }

        function test_handNotices() {
            const self = addUser({ id: "self", self: true, handState: UserHandState.Hidden })
            // The hand becoming visible is no news.
            addUser({ id: "self", self: true, handState: UserHandState.Lowered })
            compare(notices.count, 0)
            addUser({ id: "self", self: true, handState: UserHandState.Raised })
            compare(noticeTitles(), ["You are raising your hand"])
            // Lowered without asking: the moderator did it.
            addUser({ id: "self", self: true, handState: UserHandState.Lowered })
            compare(noticeTitles(), ["You are raising your hand", "A moderator lowered your hand"])
            addUser({ id: "self", self: true, handState: UserHandState.Raised })
            notices.clear()
            // Lowered on request: the user did it.
            self.handState = UserHandState.Lowered
            addUser({ id: "self", self: true, handState: UserHandState.Lowered })
            compare(noticeTitles(), ["You lowered your hand"])
            // Not while away from the room.
            notices.clear()
            addUser({ id: "self", self: true, handState: UserHandState.Raised, state: UserState.OnBreak })
            compare(notices.count, 0)
        }

        // A move to another group with a raised hand: the platform's lowering of the hand is no
        // news; the next change is again.
        function test_groupMoveWithARaisedHand() {
            addUser({ id: "self", self: true, handState: UserHandState.Lowered })
            addUser({ id: "self", self: true, handState: UserHandState.Raised })
            notices.clear()
            addUser({ id: "self", self: true, subroomId: "group-a", handState: UserHandState.Lowered })
            compare(App.userModel.self.subroomId, "group-a")
            compare(notices.count, 0)
            addUser({ id: "self", self: true, subroomId: "group-a", handState: UserHandState.Raised })
            compare(noticeTitles(), ["You are raising your hand"])
            App.userModel.self.handState = UserHandState.Lowered
            addUser({ id: "self", self: true, subroomId: "group-a", handState: UserHandState.Lowered })
            compare(noticeTitles(), ["You are raising your hand", "You lowered your hand"])
            // A move with a lowered hand ignores nothing.
            notices.clear()
            addUser({ id: "self", self: true, subroomId: "group-b", handState: UserHandState.Lowered })
            addUser({ id: "self", self: true, subroomId: "group-b", handState: UserHandState.Raised })
            compare(noticeTitles(), ["You are raising your hand"])
        }

        function test_interfaceFontSize_data() {
            return [
                { tag: "up from the default", from: 1, step: 1, to: 1.2 },
                { tag: "two up", from: 1, step: 2, to: 1.35 },
                { tag: "down", from: 1.35, step: -1, to: 1.2 },
                { tag: "largest stays", from: 1.5, step: 1, to: 1.5 },
                { tag: "smallest stays", from: 1, step: -1, to: 1 },
                { tag: "beyond the end stays", from: 1.35, step: 2, to: 1.35 },
                { tag: "unknown value stays", from: 1.3, step: 1, to: 1.3 },
                { tag: "default step is up", from: 1.2, to: 1.35 }
            ]
        }

        function test_interfaceFontSize(data) {
            const setting = mainWindow.settings.fontScaleFactor
            setting.value = data.from
            if (data.step === undefined)
                mainWindow.helpers.changeInterfaceFontSize()
            else
                mainWindow.helpers.changeInterfaceFontSize(data.step)
            compare(setting.value, data.to)
        }

        // The second person to share while self shares takes the view; a third does not.
        function test_mediaSelectorFollowsTheSecondSharer() {
            const selector = mainWindow.userMediaSelector
            addUser({ id: "self", self: true, screenStream: true })
            tryCompare(selector, "mediaCount", 1)
            tryVerify(function () { return selector.selectedUser === App.userModel.self })
            const second = addUser({ id: "second", screenStream: true })
            compare(selector.mediaCount, 2)
            compare(selector.selectedUser, second)
            addUser({ id: "third", screenStream: true })
            compare(selector.mediaCount, 3)
            compare(selector.selectedUser, second)

            mainWindow.displayTopLayerMediaView = true
            KorvantaTestHelper.clearUsers(App.userModel)
            compare(selector.mediaAvailable, false)
            compare(mainWindow.displayTopLayerMediaView, false)
        }

        // Another person's share chosen by the user stays when a second one starts.
        function test_mediaSelectorKeepsAnotherSelection() {
            const selector = mainWindow.userMediaSelector
            addUser({ id: "self", self: true })
            const first = addUser({ id: "first", screenStream: true })
            tryCompare(selector, "selectedUser", first)
            addUser({ id: "second", screenStream: true })
            compare(selector.mediaCount, 2)
            compare(selector.selectedUser, first)
        }

        // Only the first hand of the queue calls for attention; a user joining with a raised hand
        // while another is up does not.
        function test_firstRaisedHand() {
            const hands = mainWindow.raisedHandsProxyModelWithoutSelf
            const raised = createTemporaryObject(spyComponent, root, { target: hands, signalName: "userRaisedHand" })
            addUser({ id: "self", self: true, handState: UserHandState.Raised, handStateChangeTime: 500 })
            const first = addUser({ id: "first", handState: UserHandState.Lowered })
            addUser({ id: "first", handState: UserHandState.Raised, handStateChangeTime: 1000 })
            tryCompare(raised, "count", 1)
            compare(raised.signalArguments[0][0], first)
            compare(raised.signalArguments[0][1], true)
            addUser({ id: "joiner", handState: UserHandState.Raised, handStateChangeTime: 2000 })
            tryCompare(hands, "raisedHandCount", 2)
            for (let i = 1; i < raised.count; ++i)
                compare(raised.signalArguments[i][1], false)
            // Self's own hand is first in the whole queue; the others follow in the order raised.
            const all = mainWindow.raisedHandsProxyModelAll
            tryCompare(all, "raisedHandCount", 3)
            compare(all.getUserQueuePosition(App.userModel.self), 1)
            compare(all.getUserQueuePosition(first), 2)
        }

        // Reading the chat panel empties the unread count; after closing it counts from zero.
        function test_unreadGroupChat() {
            addUser({ id: "self", self: true, canPromote: true, chatAllowed: true })
            const unread = mainWindow.groupChatUnreadProxyModel
            const panels = mainWindow.contentPanelManager
            mainWindow.requestActivate()
            mainWindow.contentItem.forceActiveFocus()
            tryVerify(function () { return mainWindow.windowHasFocus })
            App.chatModel.mockChatMsg("m1", "other", "one", "Other", "lobby")
            App.chatModel.mockChatMsg("m2", "other", "two", "Other", "lobby")
            tryCompare(unread, "size", 2)
            panels.showContentType(ContentPanelManager.Chat)
            tryCompare(panels, "visibleContentType", ContentPanelManager.Chat)
            verify(unread.userIsReadingChat)
            compare(unread.size, 0)
            App.chatModel.mockChatMsg("m3", "other", "three", "Other", "lobby")
            compare(unread.size, 0)
            panels.hideContent()
            verify(!unread.userIsReadingChat)
            compare(unread.size, 0)
            App.chatModel.mockChatMsg("m4", "other", "four", "Other", "lobby")
            tryCompare(unread, "size", 1)
            App.chatModel.clearMsgs()
        }
    }
}
