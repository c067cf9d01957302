import QtQuick
import QtTest
import qtvexo 1.0
import Korvanta.Components
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import KorvantaTest

// The window's context menus and the two confirmation alerts: which user-menu entries and
// dividers show for which rights, what the entries change, one menu instance moving between
// people and targets, menus closing when the rights or the target go away; the group and room
// menus; the remove alert keeping the name; the leave alert following the connection.
TestCase {
    id: testCase
    name: "ContextDialogs"
    width: 800
    height: 600
    visible: true
    when: windowShown

    QtObject {
        id: app
        property QtObject selfUser: selfFake
        property QtObject currentPlatformRoom: null
        property QtObject settingsDev: QtObject {
            property QtObject developerMenuOptions: QtObject {
                property bool value: false
            }
        }
        property QtObject helpers: QtObject {
            id: fakeHelpers
            property bool handAllowed: false
            property bool popOutAllowed: false
            // The window's rules in short: a moderator always, else only for what the fake grants.
            property bool otherReason: false
            function canShowUserContextDialog(user) {
                return !!user && (app.selfUser.canPromote || otherReason)
            }
            function canShowSubroomContextDialog(subroom) {
                return !!subroom && app.selfUser.canPromote && app.selfUser.chatAllowed
            }
            function localUserCanLowerRaisedHandOfUser(user, onlyModerator) { return handAllowed }
            function userCanBePoppedOut(user) { return popOutAllowed }
            property var handToggles: []
            function toggleUserHandState(user) { handToggles = handToggles.concat([user.id]) }
        }
        property var removeRequests: []
        signal openRemoveUserDialog(QtObject user)
        onOpenRemoveUserDialog: function (user) { removeRequests = removeRequests.concat([user.id]) }
        property var roomDetailRequests: []
        function openRoomDetailsDialog(room, contentType) {
            roomDetailRequests = roomDetailRequests.concat([room.id + ":" + contentType])
        }
        property int closeRequests: 0
        function close() { closeRequests += 1 }
    }

    QtObject {
        id: selfFake
        property string id: "self"
        property string name: "Ada"
        property bool self: true
        property bool canPromote: true
        property bool chatAllowed: true
        property bool admin: false
        property string subroomId: "lobby"
        property bool inSameSubroom: true
        property QtObject capabilities: QtObject {
            property bool canSendVideo: true
            property bool canReceiveTextMessages: true
        }
    }

    Component {
        id: fakeUserComponent
        QtObject {
            property string id: "grace"
            property string name: "Grace"
            property bool self: false
            property bool interpreter: false
            property bool inSameSubroom: true
            property bool audioAllowed: true
            property bool videoAllowed: false
            property bool canScreenshare: false
            property bool chatAllowed: true
            property bool vip: false
            property bool locallyMuted: false
            property bool faceVideoPoppedOut: false
            property bool debugOverlay: false
            property QtObject videoFace: null
            property QtObject videoScreen: null
            property int handState: UserHandState.Lowered
            property QtObject capabilities: QtObject {
                property bool canSendVideo: true
                property bool canReceiveTextMessages: true
            }
        }
    }

    Component {
        id: userMenuComponent
        DialogUserContext {}
    }

    Component {
        id: subroomMenuComponent
        DialogSubroomContext {}
    }

    Component {
        id: roomMenuComponent
        DialogRoomContext {}
    }

    Component {
        id: removeAlertComponent
        DialogRemoveUser {}
    }

    Component {
        id: leaveAlertComponent
        DialogLeaveRoom {}
    }

    Component {
        id: targetComponent
        Rectangle {
            width: 200
            height: 40
        }
    }

    Component {
        id: toggleComponent
        Item {
            width: 40
            height: 40
            property alias toggle: toggle
            ButtonRoundMenuButtonDropdownToggle {
                id: toggle
            }
        }
    }

    Item {
        id: holder
        width: 600
        height: 500
    }

    readonly property var userEntryNames: ["userContextInterpreter", "userContextSendMessage", "userContextHand",
        "userContextAllowMicrophone", "userContextAllowCamera", "userContextAllowScreenSharing", "userContextAllowChat",
        "userContextVip", "userContextLocallyMute", "userContextPopOut", "userContextRemove",
        "userContextToggleDebugOverlay"]
    readonly property var userDividerNames: ["userContextDividerMessage", "userContextDividerModerator",
        "userContextDividerLocal", "userContextDividerRemove", "userContextDividerDevelopment"]

    function init() {
        selfFake.admin = false
        selfFake.canPromote = true
        selfFake.chatAllowed = true
        selfFake.subroomId = "lobby"
        fakeHelpers.handAllowed = false
        fakeHelpers.popOutAllowed = false
        fakeHelpers.otherReason = false
        fakeHelpers.handToggles = []
        app.removeRequests = []
        app.roomDetailRequests = []
        app.closeRequests = 0
        app.currentPlatformRoom = null
        app.settingsDev.developerMenuOptions.value = false
    }

    function createUser(fields) {
        const user = createTemporaryObject(fakeUserComponent, testCase)
        for (const key in fields) {
            if (key === "canSendVideo" || key === "canReceiveTextMessages")
                user.capabilities[key] = fields[key]
            else
                user[key] = fields[key]
        }
        return user
    }

    function createTarget(x, y) {
        return createTemporaryObject(targetComponent, holder, { x: x || 0, y: y || 0 })
    }

    function waitOpen(menu) {
        tryVerify(function () { return !!menu.item && menu.item.popup.opened && menu.item.isOpen
                                       && !menu.item.isAboutToShow }, 5000, "the menu opens")
        return menu.item
    }

    // Clicks an entry of an open menu once the popup has laid it out.
    function clickEntry(entry) {
        verify(entry)
        // The popup places itself after opening: click once the entry stays where it is.
        let last = null
        let stablePolls = 0
        tryVerify(function () {
            const at = entry.mapToItem(null, 0, 0)
            stablePolls = last !== null && at.x === last.x && at.y === last.y ? stablePolls + 1 : 0
            last = at
            return stablePolls >= 3 && entry.visible && entry.width > 0 && entry.height > 0
        }, 5000, "entry laid out")
        mouseClick(entry)
    }

    function shownNames(menu, names) {
        const shown = []
        for (const name of names) {
            const entry = findChild(menu.item, name)
            verify(entry, name)
            if (entry.visible)
                shown.push(name.replace("userContext", ""))
        }
        return shown
    }

    // ---- user menu: entries and dividers per rights ----

    function test_userEntries_data() {
        return [
            { tag: "moderator, other person who can send video and receive text",
              self: {}, user: {}, entries: ["SendMessage", "AllowMicrophone", "AllowCamera", "AllowScreenSharing",
                "AllowChat", "Vip", "LocallyMute", "Remove"], dividers: ["DividerModerator", "DividerLocal", "DividerRemove"] },
            { tag: "moderator, person without video or text: no camera, sharing, chat or message",
              self: {}, user: { canSendVideo: false, canReceiveTextMessages: false },
              entries: ["AllowMicrophone", "Vip", "LocallyMute", "Remove"], dividers: ["DividerLocal", "DividerRemove"] },
            { tag: "moderator, interpreter in the own group: interpreter entry, message divided from it",
              self: {}, user: { interpreter: true }, entries: ["Interpreter", "SendMessage", "AllowMicrophone",
                "AllowCamera", "AllowScreenSharing", "AllowChat", "Vip", "LocallyMute", "Remove"],
              dividers: ["DividerMessage", "DividerModerator", "DividerLocal", "DividerRemove"] },
            { tag: "moderator, interpreter in another group: neither interpreter nor local block",
              self: {}, user: { interpreter: true, inSameSubroom: false }, entries: ["SendMessage", "AllowMicrophone",
                "AllowCamera", "AllowScreenSharing", "AllowChat", "Vip", "Remove"],
              dividers: ["DividerModerator", "DividerRemove"] },
            { tag: "participant who may chat: message and local block only",
              self: { canPromote: false }, reason: true, user: {}, entries: ["SendMessage", "LocallyMute"],
              dividers: ["DividerLocal"] },
            { tag: "participant without chat: the hand entry alone never brings a divider",
              self: { canPromote: false, chatAllowed: false }, reason: true, hand: true, user: {},
              entries: ["Hand", "LocallyMute"], dividers: [] },
            { tag: "moderator on the own entry: no message, mute or remove",
              self: {}, ownUser: true, popOut: true, user: {}, entries: ["AllowMicrophone", "AllowCamera",
                "AllowScreenSharing", "AllowChat", "Vip", "PopOut"], dividers: ["DividerLocal"] },
            { tag: "moderator with the hand entry: no divider between hand and moderator block",
              self: { chatAllowed: false }, hand: true, user: {}, entries: ["Hand", "AllowMicrophone", "AllowCamera",
                "AllowScreenSharing", "AllowChat", "Vip", "LocallyMute", "Remove"],
              dividers: ["DividerLocal", "DividerRemove"] },
        ]
    }

    function test_userEntries(data) {
        for (const key in data.self)
            selfFake[key] = data.self[key]
        fakeHelpers.otherReason = data.reason === true
        fakeHelpers.handAllowed = data.hand === true
        fakeHelpers.popOutAllowed = data.popOut === true
        const user = data.ownUser ? selfFake : createUser(data.user)
        const menu = createTemporaryObject(userMenuComponent, testCase)
        const target = createTarget()
        menu.openAtItem(user, target, "userlist")
        waitOpen(menu)
        compare(shownNames(menu, userEntryNames), data.entries)
        compare(shownNames(menu, userDividerNames), data.dividers)
    }

    function test_developmentBlockNeedsTheSetting_data() {
        return [
            { tag: "setting off", setting: false, shown: false },
            { tag: "setting on", setting: true, shown: App.devMode === true },
        ]
    }

    function test_developmentBlockNeedsTheSetting(data) {
        app.settingsDev.developerMenuOptions.value = data.setting
        const menu = createTemporaryObject(userMenuComponent, testCase)
        menu.openAtItem(createUser({}), createTarget())
        waitOpen(menu)
        compare(findChild(menu.item, "userContextToggleDebugOverlay").visible, data.shown)
        compare(findChild(menu.item, "userContextCopyDebugInfo").visible, data.shown)
        compare(findChild(menu.item, "userContextDividerDevelopment").visible, data.shown)
    }

    Component {
        id: fakeMediaComponent
        QtObject {
            property int streamState: StreamState.Live
            property QtObject streamQualitySelector: QtObject {
                property string debugName: "forced medium"
                property int cycles: 0
                function debugNextForcedQuality() { ++cycles }
            }
        }
    }

    // The developer entries name the quality of the person's face and screen streams and cycle it
    // there; a stream that is missing, or has no stream yet, disables its entry.
    function test_developmentQualityEntries_data() {
        return [
            { tag: "face live, no screen", face: StreamState.Live, screen: null },
            { tag: "face without stream, screen live", face: StreamState.NoStream, screen: StreamState.Live },
        ]
    }

    function test_developmentQualityEntries(data) {
        const devMode = App.devMode
        App.devMode = true
        app.settingsDev.developerMenuOptions.value = true
        try {
            checkDevelopmentQualityEntries(data)
        } finally {
            app.settingsDev.developerMenuOptions.value = false
            App.devMode = devMode
        }
    }

    function checkDevelopmentQualityEntries(data) {
        const media = (state) => state === null ? null
                                                : createTemporaryObject(fakeMediaComponent, testCase, { streamState: state })
        const user = createUser({ videoFace: media(data.face), videoScreen: media(data.screen) })
        const menu = createTemporaryObject(userMenuComponent, testCase)
        menu.openAtItem(user, createTarget())
        const item = waitOpen(menu)
        const rows = [["VideoFace", user.videoFace, data.face], ["VideoScreen", user.videoScreen, data.screen]]
        let liveEntry = null
        let liveStream = null
        for (const [name, stream, state] of rows) {
            const entry = findChild(item, "userContext" + name + "Quality")
            verify(entry, name)
            verify(entry.visible, name)
            const live = state === StreamState.Live
            compare(entry.enabled, live, name)
            compare(entry.text, name + " Quality: " + (live ? "forced medium" : "No stream"))
            if (live) {
                liveEntry = entry
                liveStream = stream
            }
        }
        // The last entries may lie below the fold of the test's small window: the entry's own
        // click stands in for the pointer's.
        liveEntry.clicked(null)
        tryCompare(liveStream.streamQualitySelector, "cycles", 1)
    }

    // ---- user menu: what the entries change ----

    function test_moderatorEntriesInvertThePermission_data() {
        return [
            { tag: "microphone", entry: "userContextAllowMicrophone", property: "audioAllowed" },
            { tag: "camera", entry: "userContextAllowCamera", property: "videoAllowed" },
            { tag: "screen sharing", entry: "userContextAllowScreenSharing", property: "canScreenshare" },
            { tag: "chat", entry: "userContextAllowChat", property: "chatAllowed" },
            { tag: "VIP", entry: "userContextVip", property: "vip" },
            { tag: "local mute", entry: "userContextLocallyMute", property: "locallyMuted" },
            { tag: "pop out", entry: "userContextPopOut", property: "faceVideoPoppedOut", popOut: true },
        ]
    }

    function test_moderatorEntriesInvertThePermission(data) {
        fakeHelpers.popOutAllowed = data.popOut === true
        const user = createUser({})
        const before = user[data.property]
        const menu = createTemporaryObject(userMenuComponent, testCase)
        menu.openAtItem(user, createTarget())
        waitOpen(menu)
        const entry = findChild(menu.item, data.entry)
        if (entry.checkable)
            compare(entry.checked, before, "checked while granted")
        clickEntry(entry)
        compare(user[data.property], !before)
        if (entry.checkable)
            tryCompare(entry, "checked", !before)
        clickEntry(entry)
        compare(user[data.property], before)
    }

    function test_muteIsDisabledForInterpreters() {
        const user = createUser({ interpreter: true, locallyMuted: true })
        const menu = createTemporaryObject(userMenuComponent, testCase)
        menu.openAtItem(user, createTarget())
        waitOpen(menu)
        const entry = findChild(menu.item, "userContextLocallyMute")
        verify(entry.visible)
        verify(!entry.enabled)
        verify(!entry.checked, "shown unchecked even while muted")
        clickEntry(entry)
        verify(user.locallyMuted, "a click on the disabled entry changes nothing")
    }

    function test_handEntryTogglesThroughTheHelpers() {
        fakeHelpers.handAllowed = true
        const user = createUser({ handState: UserHandState.Raised })
        const menu = createTemporaryObject(userMenuComponent, testCase)
        menu.openAtItem(user, createTarget())
        waitOpen(menu)
        const entry = findChild(menu.item, "userContextHand")
        compare(entry.text, I18n.dTr("control", "tr_lower_hand"))
        clickEntry(entry)
        compare(fakeHelpers.handToggles, ["grace"])
    }

    function test_removeEntryAsksAfterTheClick() {
        const user = createUser({})
        const menu = createTemporaryObject(userMenuComponent, testCase)
        menu.openAtItem(user, createTarget())
        waitOpen(menu)
        clickEntry(findChild(menu.item, "userContextRemove"))
        // The click that released the entry must not reach the alert: the request comes later.
        compare(app.removeRequests, [])
        tryCompare(app, "removeRequests", ["grace"])
        tryCompare(menu, "active", false)
    }

    function test_messageEntryOpensTheComposerInTheMenu() {
        const user = createUser({})
        const menu = createTemporaryObject(userMenuComponent, testCase)
        menu.openAtItem(user, createTarget())
        waitOpen(menu)
        const stack = findChild(menu.item, "dialogUserContextStack")
        clickEntry(findChild(menu.item, "userContextSendMessage"))
        const composer = findChild(menu.item, "userContextComposer")
        compare(stack.currentView, composer)
        compare(composer.user, user)
        tryVerify(function () { return composer.textField.input.activeFocus }, 5000, "the composer takes the focus")
        // The menu grows to the composer (animated) before its back button is used.
        tryVerify(function () { return stack.height === composer.implicitHeight }, 5000, "the menu fits the composer")
        clickEntry(composer.backButton)
        compare(stack.currentView, findChild(menu.item, "dialogUserContextEntries"))
    }

    // ---- one instance: placement, re-anchoring, closing ----

    function test_openAtItemAndAtPointStoreThePlacement() {
        const menu = createTemporaryObject(userMenuComponent, testCase)
        const target = createTarget(10, 20)
        const user = createUser({})
        menu.openAtItem(user, target, "userlist")
        waitOpen(menu)
        // The first sizing is not animated: the popup places itself by its full height at once.
        const stack = findChild(menu.item, "dialogUserContextStack")
        const entries = findChild(menu.item, "dialogUserContextEntries")
        tryVerify(function () { return entries.implicitHeight > 0 }, 5000, "the entries are laid out")
        compare(stack.height, entries.implicitHeight)
        compare(menu.targetItem, target)
        compare(menu.parent, target)
        compare(menu.category, "userlist")
        verify(menu.pointMode)
        verify(menu.preferLeftPlacement)
        compare(menu.offset, Qt.point(1, (40 + DesignTokens.sizeSpacingXSmall) / 40))
        compare(menu.dialogMargins, Qt.point(0, 0))

        menu.openAtPoint(user, target, Qt.point(50, 10), "waiting_room", false, Qt.point(4, 6))
        waitOpen(menu)
        compare(menu.offset, Qt.point(0.25, 0.25))
        compare(menu.category, "waiting_room")
        verify(!menu.preferLeftPlacement)
        compare(menu.dialogMargins, Qt.point(4, 6))

        menu.openAtPoint(user, target)
        waitOpen(menu)
        compare(menu.offset, Qt.point(0, 0))
        compare(menu.category, "default")

        menu.close()
        tryCompare(menu, "active", false)
        compare(menu.targetItem, null)
        compare(menu.category, "")
    }

    function test_openingNeedsUserAndTarget() {
        const menu = createTemporaryObject(userMenuComponent, testCase)
        menu.openAtItem(null, createTarget())
        menu.openAtItem(createUser({}), null)
        menu.openAtPoint(null, createTarget(), Qt.point(1, 1))
        verify(!menu.active)
        verify(!menu.baseOpenAtItem(null))
        verify(!menu.baseOpenInstanceAtPoint(null, Qt.point(0, 0)))
    }

    function test_openingForAnotherPersonRecreatesTheMenu() {
        const menu = createTemporaryObject(userMenuComponent, testCase)
        const first = createUser({ id: "grace", name: "Grace" })
        const second = createUser({ id: "alan", name: "Alan" })
        const firstTarget = createTarget(0, 0)
        const secondTarget = createTarget(0, 100)
        menu.openAtItem(first, firstTarget)
        const firstContent = waitOpen(menu)
        // Leave the first menu in a state of its own: the composer pushed.
        clickEntry(findChild(firstContent, "userContextSendMessage"))
        menu.openAtItem(second, secondTarget)
        const secondContent = waitOpen(menu)
        verify(secondContent !== firstContent, "a fresh content")
        compare(menu.user, second)
        compare(menu.targetItem, secondTarget)
        compare(findChild(secondContent, "dialogUserContextStack").currentView,
                findChild(secondContent, "dialogUserContextEntries"))
        compare(secondContent.title, I18n.dTr("dialog", "tr_title_context_menu_user").arg("Alan"))
    }

    function test_updateTargetItemMovesTheOpenMenu() {
        const menu = createTemporaryObject(userMenuComponent, testCase)
        const first = createTarget(0, 0)
        const second = createTarget(0, 200)
        menu.updateTargetItem(second)
        compare(menu.targetItem, null, "a closed menu is not moved")
        menu.openAtItem(createUser({}), first)
        const content = waitOpen(menu)
        menu.updateTargetItem(second)
        compare(menu.targetItem, second)
        compare(content.behavior.attached.target, second)
        verify(menu.item === content, "moved, not re-created")
    }

    Component {
        id: rightTargetComponent
        // A tile of the window's width, as in the gallery.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 16
            y: 100
            height: 240
        }
    }

    // The window narrows under an open menu and its target narrows with it: the menu follows the
    // target's edge at once (a picture taken then shows it there), and stays inside.
    function test_openMenuFollowsItsTargetInANarrowingWindow() {
        const window = testCase.Window.window
        const wide = window.width
        const menu = createTemporaryObject(userMenuComponent, testCase)
        const target = createTemporaryObject(rightTargetComponent, testCase)
        menu.openAtItem(createUser({}), target)
        const content = waitOpen(menu)
        const panel = content.popup.contentItem
        function placement() {
            const place = panel.mapToItem(null, 0, 0)
            return { left: place.x, right: place.x + panel.width,
                     targetRight: target.mapToItem(null, target.width, 0).x }
        }
        tryVerify(function () { const p = placement(); return Math.abs(p.right - p.targetRight) < 1.5 },
                  5000, "the menu opens at its target")
        // The target narrows with the window, as a tile does: the menu is at its new edge at
        // once, with no frame in between.
        for (const width of [360, wide - 300, wide]) {
            testCase.width = width
            const p = placement()
            verify(Math.abs(p.right - p.targetRight) < 1.5,
                   "at " + width + " the menu ends at " + p.right + ", its target at " + p.targetRight)
        }
        // The window itself narrows: the menu ends inside it, at its target.
        for (const width of [360, wide]) {
            window.width = width
            testCase.width = width
            tryCompare(window, "width", width)
            tryVerify(function () {
                const p = placement()
                return p.left >= 0 && p.right <= width && Math.abs(p.right - p.targetRight) < 1.5
            }, 5000, "the menu lies outside a window " + width + " wide or off its target")
        }
        menu.close()
        tryCompare(menu, "active", false)
        testCase.width = wide
    }

    function test_menuClosesWhenItMayNotStayOpen_data() {
        return [
            { tag: "moderator rights lost, no other reason", reason: false, closes: true },
            { tag: "moderator rights lost, still allowed otherwise", reason: true, closes: false },
        ]
    }

    function test_menuClosesWhenItMayNotStayOpen(data) {
        fakeHelpers.otherReason = data.reason
        const menu = createTemporaryObject(userMenuComponent, testCase)
        menu.openAtItem(createUser({}), createTarget())
        waitOpen(menu)
        selfFake.canPromote = false
        if (data.closes) {
            tryCompare(menu, "active", false)
        } else {
            verify(menu.active)
            tryVerify(function () { return !findChild(menu.item, "userContextRemove").visible }, 5000,
                      "the moderator entries leave the open menu")
        }
    }

    function test_menuClosesWhenItsTargetGoesAway() {
        const menu = createTemporaryObject(userMenuComponent, testCase)
        const target = targetComponent.createObject(holder)
        menu.openAtItem(createUser({}), target)
        waitOpen(menu)
        target.destroy()
        tryCompare(menu, "active", false)
        compare(menu.targetItem, null)
    }

    function test_openedAndClosedSignals() {
        const menu = createTemporaryObject(userMenuComponent, testCase)
        const opened = createTemporaryObject(signalSpyComponent, testCase, { target: menu, signalName: "opened" })
        const closed = createTemporaryObject(signalSpyComponent, testCase, { target: menu, signalName: "closed" })
        menu.openAtItem(createUser({}), createTarget())
        waitOpen(menu)
        compare(opened.count, 1)
        menu.close()
        tryCompare(closed, "count", 1)
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }

    // ---- group menu ----

    Component {
        id: subroomComponent
        QtObject {
            property string id: "lobby"
            property string name: "Main group"
            property bool isLobby: true
        }
    }

    Component {
        id: platformRoomComponent
        QtObject {
            property string id: "demo-room"
        }
    }

    function test_subroomEntries_data() {
        return [
            { tag: "lobby with a directory room", lobby: true, room: true,
              entries: ["MessageGroup", "MessageAllGroups", "RoomDetails"], divider: true },
            { tag: "lobby without a directory room", lobby: true, room: false,
              entries: ["MessageGroup", "MessageAllGroups"], divider: false },
            { tag: "another group: no all-groups entry, no details", lobby: false, room: true,
              entries: ["MessageGroup"], divider: false },
            { tag: "lobby, an administrator: the room's management entries", lobby: true, room: true, admin: true,
              entries: ["MessageGroup", "MessageAllGroups", "ManageRoom", "RoomDetails"], divider: true },
            { tag: "another group, an administrator: no management entries", lobby: false, room: true, admin: true,
              entries: ["MessageGroup"], divider: false },
        ]
    }

    function test_subroomEntries(data) {
        if (data.room)
            app.currentPlatformRoom = createTemporaryObject(platformRoomComponent, testCase)
        selfFake.admin = data.admin === true
        const subroom = createTemporaryObject(subroomComponent, testCase,
                                              { id: data.lobby ? "lobby" : "g2", isLobby: data.lobby })
        const menu = createTemporaryObject(subroomMenuComponent, testCase)
        menu.openAtItem(subroom, createTarget(), "room_subroom")
        waitOpen(menu)
        compare(menu.subroom, subroom)
        const shown = []
        for (const name of ["subroomContextJoin", "subroomContextMessageGroup", "subroomContextMessageAllGroups",
                            "subroomContextManageRoom", "subroomContextRoomDetails"]) {
            if (findChild(menu.item, name).visible)
                shown.push(name.replace("subroomContext", ""))
        }
        compare(shown, data.entries)
        compare(findChild(menu.item, "subroomContextDividerRoomDetails").visible, data.divider)
    }

    function test_subroomRoomDetailsOpenTheGroupsTab() {
        app.currentPlatformRoom = createTemporaryObject(platformRoomComponent, testCase)
        const menu = createTemporaryObject(subroomMenuComponent, testCase)
        menu.openAtItem(createTemporaryObject(subroomComponent, testCase), createTarget())
        waitOpen(menu)
        clickEntry(findChild(menu.item, "subroomContextRoomDetails"))
        compare(app.roomDetailRequests, ["demo-room:0"])
        tryCompare(menu, "active", false)
    }

    function test_subroomManagementEntryClosesTheMenu() {
        selfFake.admin = true
        const menu = createTemporaryObject(subroomMenuComponent, testCase)
        menu.openAtItem(createTemporaryObject(subroomComponent, testCase), createTarget())
        waitOpen(menu)
        const copy = findChild(menu.item, "manageRoomCopyAttendanceList")
        verify(copy && copy.visible)
        clickEntry(copy)
        tryCompare(menu, "active", false)
    }

    function test_subroomComposerKinds_data() {
        return [
            { tag: "this group", entry: "subroomContextMessageGroup",
              type: DirectMessageContentLayout.MessageType.SendMsgToSubroom },
            { tag: "all groups", entry: "subroomContextMessageAllGroups",
              type: DirectMessageContentLayout.MessageType.SendMsgToCurrentRoom },
        ]
    }

    function test_subroomComposerKinds(data) {
        const subroom = createTemporaryObject(subroomComponent, testCase)
        const menu = createTemporaryObject(subroomMenuComponent, testCase)
        menu.openAtItem(subroom, createTarget())
        waitOpen(menu)
        clickEntry(findChild(menu.item, data.entry))
        const composer = findChild(menu.item, "subroomContextComposer")
        compare(findChild(menu.item, "dialogSubroomContextStack").currentView, composer)
        compare(composer.messageType, data.type)
        compare(composer.subroom, subroom)
    }

    function test_subroomMenuClosesOnLostRights() {
        const menu = createTemporaryObject(subroomMenuComponent, testCase)
        menu.openAtItem(createTemporaryObject(subroomComponent, testCase), createTarget())
        waitOpen(menu)
        selfFake.chatAllowed = false
        tryCompare(menu, "active", false)
    }

    // ---- room menu ----

    function test_roomMenu() {
        const menu = createTemporaryObject(roomMenuComponent, testCase)
        const room = createTemporaryObject(platformRoomComponent, testCase)
        const target = targetComponent.createObject(holder)
        menu.open(room, target)
        waitOpen(menu)
        compare(menu.targetItem, target)
        clickEntry(findChild(menu.item, "roomContextRoomDetails"))
        compare(app.roomDetailRequests, ["demo-room:0"])
        tryCompare(menu, "active", false)
        compare(menu.room, null)
        compare(menu.targetItem, null)

        menu.open(room, target)
        waitOpen(menu)
        target.destroy()
        tryCompare(menu, "active", false)
    }

    function test_roomMenuWithoutRoom() {
        const menu = createTemporaryObject(roomMenuComponent, testCase)
        // The assertion is a console report, not a failure.
        KorvantaTestHelper.recordCriticalMessages()
        menu.open(null, createTarget())
        verify(!menu.active)
        verify(KorvantaTestHelper.criticalMessages().some(function (m) { return m.indexOf("no room provided") >= 0 }))
    }

    // ---- remove alert ----

    function test_removeAlertKeepsTheNameAndRemoves() {
        KorvantaTestHelper.clearUsers(App.userModel)
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "u1", name: "Grace <b>Hopper</b>", joinAllowed: true }))
        const user = App.userModel.getUserById("u1")
        verify(user.joinAllowed)
        const requests = createTemporaryObject(signalSpyComponent, testCase,
                                               { target: user, signalName: "permissionChangeDesired" })
        const alert = createTemporaryObject(removeAlertComponent, testCase)
        alert.userToBeRemoved = user
        alert.open()
        waitOpen(alert)
        const title = I18n.dTr("dialog", "tr_remove_user_title").arg("Grace <b>Hopper</b>")
        compare(alert.item.title.text, title)
        compare(alert.item.description.text,
                "\u200E" + I18n.dTr("dialog", "tr_remove_user_description").arg("Grace <b>Hopper</b>"))
        verify(alert.item.title.textFormat !== Text.RichText && alert.item.title.textFormat !== Text.StyledText,
               "the name shows as plain text")
        clickEntry(findChild(alert.item, "buttonRemoveUserConfirm"))
        // The platform is asked to withdraw the right to join.
        compare(requests.count, 1)
        compare(requests.signalArguments[0][1], false)
        tryCompare(alert, "active", false)

        // The person leaves while the alert is open: the texts keep the name.
        alert.open()
        waitOpen(alert)
        KorvantaTestHelper.removeUser(App.userModel, "u1")
        tryVerify(function () { return alert.userToBeRemoved === null || alert.active === false })
        compare(alert.userName, "Grace <b>Hopper</b>")
    }

    function test_removeAlertClosesWithoutPerson() {
        KorvantaTestHelper.clearUsers(App.userModel)
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "u2", name: "Alan", joinAllowed: true }))
        const alert = createTemporaryObject(removeAlertComponent, testCase)
        alert.userToBeRemoved = App.userModel.getUserById("u2")
        const requests = createTemporaryObject(signalSpyComponent, testCase,
                                               { target: alert.userToBeRemoved, signalName: "permissionChangeDesired" })
        alert.open()
        waitOpen(alert)
        clickEntry(findChild(alert.item, "buttonRemoveUserCancel"))
        tryCompare(alert, "active", false)
        compare(requests.count, 0, "cancel removes nobody")
        alert.open()
        waitOpen(alert)
        alert.userToBeRemoved = null
        tryCompare(alert, "active", false)
        compare(alert.item, null)
        compare(alert.userName, "Alan")
    }

    // ---- leave alert ----

    QtObject {
        id: fakeClientService
        property bool connected: true
        property bool disconnectOnLeave: false
        property int leaveCalls: 0
        function leaveRoom() {
            leaveCalls += 1
            if (disconnectOnLeave)
                connected = false
        }
    }

    function test_leaveAlert_data() {
        return [
            { tag: "plain leave, disconnect later", closeWindow: false, sync: false },
            { tag: "leave from the window's close, disconnect later", closeWindow: true, sync: false },
            { tag: "leave from the window's close, disconnect at once", closeWindow: true, sync: true },
        ]
    }

    function test_leaveAlert(data) {
        fakeClientService.connected = true
        fakeClientService.leaveCalls = 0
        fakeClientService.disconnectOnLeave = data.sync
        const alert = createTemporaryObject(leaveAlertComponent, testCase, { clientService: fakeClientService })
        alert.closeMainWindowAfterRoomLeave = data.closeWindow
        alert.open()
        waitOpen(alert)
        compare(alert.item.title.text, I18n.dTr("dialog", "tr_leave_room_title"))
        clickEntry(findChild(alert.item, "buttonLeaveRoomConfirm"))
        compare(fakeClientService.leaveCalls, 1)
        tryCompare(alert, "active", false)
        verify(!alert.closeMainWindowAfterRoomLeave, "reset when the alert closes")
        // The window refuses to close while connected: it is asked only once the room is left.
        compare(app.closeRequests, data.sync && data.closeWindow ? 1 : 0)
        fakeClientService.connected = false
        compare(app.closeRequests, data.closeWindow ? 1 : 0)
    }

    function test_leaveAlertClosesWhenTheConnectionDrops() {
        fakeClientService.connected = true
        fakeClientService.leaveCalls = 0
        const alert = createTemporaryObject(leaveAlertComponent, testCase, { clientService: fakeClientService })
        alert.closeMainWindowAfterRoomLeave = true
        alert.open()
        waitOpen(alert)
        fakeClientService.connected = false
        tryCompare(alert, "active", false)
        compare(fakeClientService.leaveCalls, 0)
        compare(app.closeRequests, 0, "a dropped connection does not close the window")
        verify(!alert.closeMainWindowAfterRoomLeave)
    }

    function test_leaveAlertCancel() {
        fakeClientService.connected = true
        fakeClientService.leaveCalls = 0
        const alert = createTemporaryObject(leaveAlertComponent, testCase, { clientService: fakeClientService })
        alert.closeMainWindowAfterRoomLeave = true
        alert.open()
        waitOpen(alert)
        clickEntry(findChild(alert.item, "buttonLeaveRoomCancel"))
        tryCompare(alert, "active", false)
        compare(fakeClientService.leaveCalls, 0)
        verify(!alert.closeMainWindowAfterRoomLeave)
        fakeClientService.connected = false
        compare(app.closeRequests, 0)
    }

    // ---- the dropdown arrow of a menu button ----

    function test_dropdownToggle_data() {
        return [
            { tag: "menu closed", open: false, inDialog: false, key: "tr_open_menu", icon: "iconKeyboardArrowDown",
              ring: "colorBackgroundBase" },
            { tag: "menu open in a dialog", open: true, inDialog: true, key: "tr_close_menu", icon: "iconKeyboardArrowUp",
              ring: "colorBackgroundPanelBase" },
        ]
    }

    function test_dropdownToggle(data) {
        const holderItem = createTemporaryObject(toggleComponent, holder)
        const toggle = holderItem.toggle
        toggle.targetIsOpen = data.open
        toggle.inDialog = data.inDialog
        compare(toggle.text, I18n.dTr("control", data.key))
        compare(toggle.icon.source, Icons[data.icon])
        compare(toggle.width, DesignTokens.sizeHeightButtonXSmall - 6)
        compare(toggle.backdrop.width, toggle.width + 8)
        verify(Qt.colorEqual(toggle.backdrop.color, DesignTokens[data.ring]))
        verify(toggle.Accessible.ignored)
        // Outside the button's corner by an eighth of its size.
        compare(toggle.x + toggle.width, 40 + toggle.width / 8)
        compare(toggle.y + toggle.height, 40 + toggle.height / 8)
    }
}
