import QtQuick
import QtTest
import qtvexo 1.0
import Korvanta.Components
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import KorvantaTest

// The participant list over real participants: a person row's state icons in their order, the
// group row's expansion and count, the moderators' shortcuts; and the join and leave sound: one
// sound per burst of count changes, the join sound when a burst ends where it began, silence for
// the count change the own move to another group causes, and the model it watches.
TestCase {
    id: testCase
    name: "ParticipantList"
    width: 600
    height: 600
    visible: true
    when: windowShown

    QtObject {
        id: app
        property QtObject helpers: QtObject {
            id: fakeHelpers
            property bool raisedHandsVisible: true
            property var handToggles: []
            function localUserIsAllowedToDisplayRaisedHands() { return raisedHandsVisible }
            function canShowUserContextDialog(user) { return true }
            function canShowSubroomContextDialog(subroom) { return true }
            function localUserCanLowerRaisedHandOfUser(user, includeSelf) { return true }
            function toggleUserHandState(user) { handToggles = handToggles.concat([user.id]) }
        }
        property QtObject dialogUserContext: QtObject {
            id: fakeUserMenu
            property bool active: false
            property QtObject user: null
            property string category: ""
            property var calls: []
            function openAtPoint(user, item, point, category) { open("point", user, category) }
            function openAtItem(user, item, category) { open("item", user, category) }
            function open(how, user, category) {
                calls = calls.concat([how + ":" + category])
                fakeUserMenu.user = user
                fakeUserMenu.category = category
                active = true
            }
            function close() {
                calls = calls.concat(["close"])
                active = false
            }
        }
        property QtObject dialogSubroomContext: QtObject {
            id: fakeGroupMenu
            property bool active: false
            property QtObject subroom: null
            property var calls: []
            function openAtItem(subroom, item, category) {
                calls = calls.concat(["item:" + category])
                fakeGroupMenu.subroom = subroom
                active = true
            }
            function openAtPoint(subroom, item, point) {
                calls = calls.concat(["point"])
                fakeGroupMenu.subroom = subroom
                active = true
            }
            function close() {
                calls = calls.concat(["close"])
                active = false
            }
        }
        property QtObject waitingUserSubroomModel: null
        property QtObject currentRoom: null
        property QtObject uiFeatureAccessManager: QtObject {
            id: featureAccess
            property bool featureJoinAndLeaveNotificationsAvailable: true
        }
        property QtObject settings: QtObject {
            property QtObject hideOnBreakUsers: QtObject {
                id: hideOnBreakUsers
                property bool value: false
            }
        }
        property QtObject settingsDev: QtObject {
            property QtObject enableJitterBufferDebugging: QtObject {
                id: jitterDebugging
                property bool value: false
            }
        }
        property QtObject userProxyModel: QtObject {
            id: groupUsers
            property int size: 0
        }
        property QtObject userProxyModelStageVideo: QtObject {
            id: stageUsers
            property int size: 0
        }
    }

    QtObject {
        id: fakeClientService
        property string subroomId: "lobby"
    }

    // Records what it is asked to play instead of playing it.
    Component {
        id: playerComponent
        QtObject {
            property url filename
            property var requests: []
            property var times: []
            function play() {
                requests = requests.concat([filename.toString()])
                times = times.concat([Date.now()])
            }
        }
    }

    Component {
        id: soundComponent
        UserJoinLeaveSound {}
    }

    readonly property string joinedSound: "qrc:/qt/qml/Korvanta/Assets/Sounds/user_joined.wav"
    readonly property string leftSound: "qrc:/qt/qml/Korvanta/Assets/Sounds/user_left.wav"

    Item {
        id: holder
        width: 400
        height: 600
    }

    Component {
        id: userRowComponent
        ListItemRoomUser {
            width: 360
        }
    }

    Component {
        id: lightRowComponent
        ListItemRoomUserPreview {
            width: 360
        }
    }

    Component {
        id: subroomComponent
        ListItemRoomSubroom {
            width: 360
            clientService: fakeClientService
        }
    }

    Component {
        id: subroomObject
        QtObject {
            property string id
            property string name
            property string nameChangeMarker: ""
        }
    }

    function addUser(fields) {
        const base = { name: "Name " + fields.id, audioAllowed: true, videoAllowed: true, subroomId: "lobby" }
        for (const key in fields)
            base[key] = fields[key]
        verify(KorvantaTestHelper.updateUser(App.userModel, base))
        return App.userModel.getUserById(fields.id)
    }

    function test_stateIcons_data() {
        return [
            { tag: "connected with every right: none", fields: {}, icons: [] },
            { tag: "microphone and camera off", fields: { audioAllowed: false, videoAllowed: false },
              icons: ["microphoneOff", "cameraOff"] },
            { tag: "VIP on break, the state icon after the star", fields: { vip: true, state: UserState.OnBreak },
              icons: ["vip", "state"], stateIcon: "iconCoffee" },
            { tag: "timed out", fields: { state: UserState.TimedOut }, icons: ["state"], stateIcon: "iconWarning" },
            { tag: "system error", fields: { state: UserState.SystemError }, icons: ["state"], stateIcon: "iconWarning" },
            { tag: "kicked", fields: { state: UserState.Kicked }, icons: ["state"], stateIcon: "iconExitToApp" },
            { tag: "updating", fields: { state: UserState.Updating }, icons: ["state"], stateIcon: "iconRefresh" },
            { tag: "dial-in", fields: { source: UserSource.DialIn }, icons: ["dialIn"] },
            { tag: "minimum bandwidth with camera allowed", fields: { bandwidthMode: UserBandwidthMode.Minimum },
              icons: ["minimumBandwidth"] },
            { tag: "minimum bandwidth without camera: only camera off",
              fields: { bandwidthMode: UserBandwidthMode.Minimum, videoAllowed: false }, icons: ["cameraOff"] },
            { tag: "sharing media, no microphone", fields: { screenStream: true, audioAllowed: false },
              icons: ["microphoneOff", "mediaShare"] },
        ]
    }

    function test_stateIcons(data) {
        for (const component of [userRowComponent, lightRowComponent]) {
            stateIconsOf(component, data)
        }
    }

    function stateIconsOf(component, data) {
        KorvantaTestHelper.clearUsers(App.userModel)
        const fields = { id: "p1" }
        for (const key in data.fields)
            fields[key] = data.fields[key]
        const user = addUser(fields)
        const row = createTemporaryObject(component, holder, { user: user })
        tryCompare(row, "shownStateIcons", data.icons)
        expectMadeStateIcons(row, data.icons)
        if (data.stateIcon) {
            const icon = findChild(row, "listItemRoomUserIcon_state")
            verify(icon.visible)
            compare(icon.source, Icons[data.stateIcon])
        }
    }

    // The state icons that exist under a row, left to right.
    function madeStateIcons(row) {
        const names = ["speakerOff", "microphoneOff", "cameraOff", "mediaShare", "minimumBandwidth", "vip", "state",
                       "dialIn"]
        const made = []
        for (const name of names) {
            const icon = findChild(row, "listItemRoomUserIcon_" + name)
            if (icon)
                made.push({ name: name, x: icon.mapToItem(row, 0, 0).x })
        }
        made.sort((a, b) => a.x - b.x)
        return made.map(entry => entry.name)
    }

    // The row lays its icons out before the next frame: waits for their order.
    function expectMadeStateIcons(row, names) {
        tryVerify(function () { return JSON.stringify(madeStateIcons(row)) === JSON.stringify(names) }, 3000,
                  "made " + JSON.stringify(madeStateIcons(row)) + ", expected " + JSON.stringify(names))
    }

    // A person's icons come and go with the person's state, in their order with the raised hand
    // after the others, and none is left behind once none shows.
    function test_stateIconsFollowChanges_data() {
        return [
            { tag: "full row", component: userRowComponent },
            { tag: "light row", component: lightRowComponent },
        ]
    }

    function test_stateIconsFollowChanges(data) {
        KorvantaTestHelper.clearUsers(App.userModel)
        fakeHelpers.raisedHandsVisible = true
        const user = addUser({ id: "p1" })
        const row = createTemporaryObject(data.component, holder, { user: user })
        expectMadeStateIcons(row, [])
        compare(findChild(row, "listItemRoomUserIcon_raisedHand"), null)
        addUser({ id: "p1", audioAllowed: false })
        tryCompare(row, "shownStateIcons", ["microphoneOff"])
        expectMadeStateIcons(row, ["microphoneOff"])
        addUser({ id: "p1", audioAllowed: false, vip: true, handState: UserHandState.Raised })
        tryCompare(row, "shownStateIcons", ["microphoneOff", "vip"])
        expectMadeStateIcons(row, ["microphoneOff", "vip"])
        const hand = findChild(row, "listItemRoomUserIcon_raisedHand")
        verify(hand)
        const vip = findChild(row, "listItemRoomUserIcon_vip")
        tryVerify(function () { return hand.mapToItem(row, 0, 0).x > vip.mapToItem(row, 0, 0).x }, 3000,
                  "the raised hand stands after the star")
        addUser({ id: "p1" })
        tryCompare(row, "shownStateIcons", [])
        expectMadeStateIcons(row, [])
        tryVerify(() => findChild(row, "listItemRoomUserIcon_raisedHand") === null, 3000, "the hand is gone")
        // The slot for the icons that other rows add stays.
        if (data.component === userRowComponent)
            verify(findChild(row, "listItemRoomUserExtraIndicators"))
    }

    function test_raisedHandIndicator_data() {
        return [
            { tag: "raised and visible to the own user", hand: UserHandState.Raised, allowed: true, shown: true },
            { tag: "raised, the own user may not see hands", hand: UserHandState.Raised, allowed: false, shown: false },
            { tag: "lowered", hand: UserHandState.Lowered, allowed: true, shown: false },
        ]
    }

    function test_raisedHandIndicator(data) {
        KorvantaTestHelper.clearUsers(App.userModel)
        fakeHelpers.raisedHandsVisible = data.allowed
        const row = createTemporaryObject(userRowComponent, holder, { user: addUser({ id: "p1", handState: data.hand }) })
        compare(row.displayRaisedHandIndicator, data.shown)
        fakeHelpers.raisedHandsVisible = true
    }

    // The depth bar shows on another person of the own group, in developer mode with its
    // setting on, over the row's right end.
    function test_jitterBufferIndicator_data() {
        return [
            { tag: "developer mode and setting", devMode: true, setting: true, shown: true },
            { tag: "no developer mode", devMode: false, setting: true, shown: false },
            { tag: "setting off", devMode: true, setting: false, shown: false },
            { tag: "the own row", devMode: true, setting: true, self: true, shown: false },
            { tag: "another group", devMode: true, setting: true, subroomId: "group-2", shown: false },
        ]
    }

    function test_jitterBufferIndicator(data) {
        KorvantaTestHelper.clearUsers(App.userModel)
        const devMode = App.devMode
        App.devMode = data.devMode
        jitterDebugging.value = data.setting
        addUser({ id: "me", self: true })
        const user = data.self ? App.userModel.getUserById("me")
                               : addUser({ id: "p1", subroomId: data.subroomId || "lobby" })
        const row = createTemporaryObject(userRowComponent, holder, { user: user })
        const indicator = findChild(row, "indicatorJitterBufferDepth")
        verify(indicator, "the row carries no depth indicator")
        tryCompare(indicator, "active", data.shown)
        if (data.shown) {
            compare(indicator.width, 5)
            compare(indicator.height, row.height * 0.8)
            const place = indicator.mapToItem(row, 0, 0)
            verify(place.x > row.width / 2 && place.x + indicator.width <= row.width, "at " + place.x)
            verify(place.y >= 0 && place.y + indicator.height <= row.height, "at " + place.y)
            verify(findChild(indicator.item, "indicatorJitterBufferDepthBar"))
        }
        App.devMode = devMode
        jitterDebugging.value = false
    }

    Component {
        id: permissionSpyComponent
        SignalSpy { signalName: "permissionChangeDesired" }
    }

    function test_shortcutsForAModerator() {
        KorvantaTestHelper.clearUsers(App.userModel)
        addUser({ id: "me", self: true, canPromote: true })
        const user = addUser({ id: "p1", audioAllowed: false, handState: UserHandState.Raised })
        const spy = createTemporaryObject(permissionSpyComponent, testCase, { target: user })
        const row = createTemporaryObject(userRowComponent, holder, { user: user, alwaysShowSecondaryControls: true })
        verify(row.showMenu)
        // The icons give way to the controls.
        verify(!findChild(row, "listItemRoomUserIndicators").visible)
        tryVerify(function () { return findChild(row, "buttonUserMicrophone") !== null })
        const microphone = findChild(row, "buttonUserMicrophone")
        compare(microphone.text, I18n.dTr("control", "tr_allow_microphone"))
        compare(microphone.Accessible.name, I18n.dTr("control", "tr_disallow_microphone"))
        // A toggle asks the platform for the inverse of the person's right.
        microphone.clicked()
        compare(spy.count, 1)
        compare(spy.signalArguments[0][1], true)
        const vip = findChild(row, "buttonUserVip")
        compare(vip.text, I18n.dTr("control", "tr_mark_as_vip"))
        vip.clicked()
        compare(spy.count, 2)
        compare(spy.signalArguments[1][1], true)
        const hand = findChild(row, "buttonUserHand")
        compare(hand.text, I18n.dTr("control", "tr_lower_hand"))
        hand.clicked()
        compare(fakeHelpers.handToggles, ["p1"])
        fakeHelpers.handToggles = []
    }

    function test_shortcutsNeedPromotionRights() {
        KorvantaTestHelper.clearUsers(App.userModel)
        addUser({ id: "me", self: true, canPromote: false })
        const row = createTemporaryObject(userRowComponent, holder, { user: addUser({ id: "p1" }),
                                                                      alwaysShowSecondaryControls: true })
        tryVerify(function () { return findChild(row, "buttonUserMicrophone") !== null })
        verify(!findChild(row, "buttonUserMicrophone").visible)
        verify(!findChild(row, "buttonUserVip").visible)
        verify(findChild(row, "buttonUserHand").visible)
    }

    function test_doubleClickJoinsThePersonsGroup() {
        KorvantaTestHelper.clearUsers(App.userModel)
        addUser({ id: "me", self: true })
        const other = createTemporaryObject(userRowComponent, holder, { user: addUser({ id: "p1", subroomId: "group-5" }),
                                                                        clientService: fakeClientService })
        compare(other.opacity, 0.7)
        other.joinUsersGroup()
        compare(fakeClientService.subroomId, "group-5")
    }

    function test_groupExpansion_data() {
        return [
            { tag: "empty group: not expandable", group: "group-empty", users: 0, expanded: false, pill: false },
            { tag: "one person: expands by itself", group: "group-one", users: 1, expanded: true, pill: false },
            { tag: "own group: expanded, shown as the current one", group: "group-own", users: 0, own: true, expanded: true, pill: false },
        ]
    }

    function test_groupExpansion(data) {
        KorvantaTestHelper.clearUsers(App.userModel)
        addUser({ id: "me", self: true, subroomId: data.own ? data.group : "lobby",
                  inWaitingRoom: false })
        for (let i = 0; i < data.users; ++i)
            addUser({ id: "g" + i, subroomId: data.group })
        const subroom = createTemporaryObject(subroomObject, testCase, { id: data.group, name: "G" })
        const row = createTemporaryObject(subroomComponent, holder, { subroom: subroom })
        tryCompare(row, "userCount", data.users + (data.own ? 1 : 0))
        compare(row.expanded, data.expanded)
        compare(row.isCurrentSubroom, !!data.own)
        compare(findChild(row, "subroomUserCountPill").visible, data.pill)
        compare(findChild(row, "subroomExpandButton").enabled, data.expanded)
    }

    function test_collapsedGroupShowsItsCount() {
        KorvantaTestHelper.clearUsers(App.userModel)
        addUser({ id: "me", self: true })
        addUser({ id: "a", subroomId: "group-2" })
        addUser({ id: "b", subroomId: "group-2" })
        const subroom = createTemporaryObject(subroomObject, testCase, { id: "group-2", name: "G" })
        const row = createTemporaryObject(subroomComponent, holder, { subroom: subroom })
        tryCompare(row, "userCount", 2)
        const pill = findChild(row, "subroomUserCountPill")
        verify(row.expanded)
        verify(!pill.visible)
        findChild(row, "subroomExpandButton").clicked()
        verify(!row.expanded)
        verify(pill.visible)
        // The rows load after their delay and stay loaded.
        tryVerify(function () { return personRows(row).length === 2 && personRows(row).every(Boolean) }, 3000)
        // Joining moves the own user into the group.
        verify(row.allowedToJoin)
        row.join()
        compare(fakeClientService.subroomId, "group-2")
    }

    // The own row takes the focus when it loads and again whenever its group's list is shown;
    // another person's row never does.
    function test_ownRowTakesTheFocusWhenTheListIsShownAgain() {
        KorvantaTestHelper.clearUsers(App.userModel)
        addUser({ id: "me", self: true, subroomId: "group-3" })
        addUser({ id: "other", subroomId: "group-3" })
        const subroom = createTemporaryObject(subroomObject, testCase, { id: "group-3", name: "G" })
        const row = createTemporaryObject(subroomComponent, holder, { subroom: subroom })
        const ownRow = function () {
            const list = findChild(row, "subroomUserList")
            for (let i = 0; i < list.children.length; ++i) {
                const item = list.children[i].item
                if (item && item.isSelfUser)
                    return item
            }
            return null
        }
        tryVerify(function () { return ownRow() !== null }, 3000)
        tryVerify(function () { return ownRow().activeFocus })
        const header = findChild(row, "subroomHeader")
        header.forceActiveFocus()
        verify(!ownRow().activeFocus)
        const expand = findChild(row, "subroomExpandButton")
        expand.clicked()
        verify(!findChild(row, "subroomUserList").visible)
        verify(!ownRow().activeFocus)
        expand.clicked()
        verify(findChild(row, "subroomUserList").visible)
        verify(ownRow().activeFocus)
    }

    Component {
        id: waitingRowComponent
        ListItemRoomUserWaitingRoomAdmit {
            width: 360
        }
    }

    Component {
        id: helperComponent
        UserListItemContextDialogHelper {}
    }

    // The user menu: with a mouse only the right button opens it at the click point, the toggle
    // opens it at the row and closes it again; each list opens it under its own category.
    function test_userMenuOpening_data() {
        return [
            { tag: "room list", component: userRowComponent, category: "userlist" },
            { tag: "waiting room", component: waitingRowComponent, category: "waiting_room" },
        ]
    }

    function test_userMenuOpening(data) {
        KorvantaTestHelper.clearUsers(App.userModel)
        fakeUserMenu.calls = []
        fakeUserMenu.active = false
        const user = addUser({ id: "p1" })
        const row = createTemporaryObject(data.component, holder, { user: user })
        row.handleMouseEvent({ button: Qt.LeftButton, x: 4, y: 4 })
        compare(fakeUserMenu.calls, [])
        row.handleMouseEvent({ button: Qt.RightButton, x: 4, y: 4 })
        compare(fakeUserMenu.calls, ["point:" + data.category])
        verify(row.localContextDialogIsOpen)
        row.toggleUserContextDialog()
        verify(!row.localContextDialogIsOpen)
        row.toggleUserContextDialog()
        compare(fakeUserMenu.calls, ["point:" + data.category, "close", "item:" + data.category])
        // The menu of another list's row does not count as this row's.
        fakeUserMenu.category = data.category === "userlist" ? "waiting_room" : "userlist"
        verify(!row.localContextDialogIsOpen)
        fakeUserMenu.active = false
    }

    function test_standaloneMenuHelper() {
        KorvantaTestHelper.clearUsers(App.userModel)
        fakeUserMenu.calls = []
        fakeUserMenu.active = false
        const helper = createTemporaryObject(helperComponent, testCase, { user: addUser({ id: "p1" }), target: holder })
        compare(helper.category, "userlist")
        helper.openFromMouseEvent({ button: Qt.LeftButton, x: 1, y: 1 })
        compare(fakeUserMenu.calls, [])
        helper.openFromMouseEvent({ button: Qt.RightButton, x: 1, y: 1 })
        verify(helper.hasContextDialog)
        helper.toggleUserContextDialog()
        verify(!helper.hasContextDialog)
        compare(fakeUserMenu.calls, ["point:userlist", "close"])
    }

    // The group menu opens at its button and closes again, the focus returning to the header; the
    // own group cannot be joined.
    function test_groupMenuAndJoin() {
        KorvantaTestHelper.clearUsers(App.userModel)
        fakeGroupMenu.calls = []
        fakeGroupMenu.active = false
        addUser({ id: "me", self: true, subroomId: "group-7" })
        const own = createTemporaryObject(subroomObject, testCase, { id: "group-7", name: "Own" })
        const row = createTemporaryObject(subroomComponent, holder, { subroom: own })
        verify(row.isCurrentSubroom)
        verify(!row.allowedToJoin)
        verify(!findChild(row, "subroomJoinButton").enabled)
        row.join()
        compare(fakeClientService.subroomId, "lobby")
        row.toggleGroupMenu()
        verify(row.groupMenuOpen)
        row.toggleGroupMenu()
        verify(!row.groupMenuOpen)
        compare(fakeGroupMenu.calls, ["item:room_subroom", "close"])
        verify(findChild(row, "subroomHeader").activeFocus)
    }

    function init() {
        featureAccess.featureJoinAndLeaveNotificationsAvailable = true
        hideOnBreakUsers.value = false
        groupUsers.size = 3
        stageUsers.size = 3
        fakeClientService.subroomId = "lobby"
    }

    // A sound watcher past its start-up delay.
    function makeSettledSound() {
        const player = createTemporaryObject(playerComponent, testCase)
        const sound = createTemporaryObject(soundComponent, testCase,
                                            { player: player, clientService: fakeClientService })
        verify(sound)
        tryVerify(function () { return sound.item !== null && !sound.item.ignoreChanges }, 3000)
        return { sound: sound, player: player, watcher: sound.item }
    }

    function test_soundAfterBurst_data() {
        return [
            { tag: "one join", sizes: [4], expected: ["joined"] },
            { tag: "one leave", sizes: [2], expected: ["left"] },
            { tag: "two joins within the delay", sizes: [4, 5], expected: ["joined"] },
            { tag: "join and leave within the delay", sizes: [4, 3], expected: ["joined"] },
            { tag: "two leaves within the delay", sizes: [2, 1], expected: ["left"] },
        ]
    }

    function test_soundAfterBurst(data) {
        const t = makeSettledSound()
        const start = Date.now()
        for (const size of data.sizes)
            groupUsers.size = size
        tryVerify(function () { return t.player.requests.length > 0 }, 3000)
        verify(t.player.times[0] - start >= 200, "sound after " + (t.player.times[0] - start) + " ms")
        // Nothing is left pending: the burst made exactly this one sound.
        verify(!t.watcher.delayTimer.running)
        compare(t.player.requests, data.expected.map(function (name) { return name === "joined" ? joinedSound : leftSound }))
    }

    // The last count follows each sound, so the next burst is measured from there.
    function test_lastCountFollowsEachSound() {
        const t = makeSettledSound()
        groupUsers.size = 5
        tryVerify(function () { return t.player.requests.length === 1 }, 3000)
        groupUsers.size = 4
        tryVerify(function () { return t.player.requests.length === 2 }, 3000)
        compare(t.player.requests, [joinedSound, leftSound])
    }

    function test_ownGroupChangeIsSilent() {
        const t = makeSettledSound()
        fakeClientService.subroomId = "group-2"
        groupUsers.size = 7
        verify(t.watcher.ignoreChanges)
        tryVerify(function () { return !t.watcher.ignoreChanges }, 3000)
        verify(!t.watcher.delayTimer.running)
        compare(t.player.requests, [])
        // The count after the move is the new starting point.
        groupUsers.size = 8
        tryVerify(function () { return t.player.requests.length === 1 }, 3000)
        compare(t.player.requests, [joinedSound])
    }

    // A group change just after a count change, within the delay, swallows the pending sound.
    function test_groupChangeWithinDelayCancelsSound() {
        const t = makeSettledSound()
        groupUsers.size = 1
        fakeClientService.subroomId = "group-3"
        tryVerify(function () { return !t.watcher.ignoreChanges }, 3000)
        verify(!t.watcher.delayTimer.running)
        compare(t.player.requests, [])
    }

    function test_changesDuringStartUpAreIgnored() {
        const player = createTemporaryObject(playerComponent, testCase)
        const sound = createTemporaryObject(soundComponent, testCase,
                                            { player: player, clientService: fakeClientService })
        verify(sound.item.ignoreChanges)
        groupUsers.size = 9
        tryVerify(function () { return !sound.item.ignoreChanges }, 3000)
        verify(!sound.item.delayTimer.running)
        compare(player.requests, [])
        compare(sound.item.lastCount, 9)
    }

    function test_watchedModel_data() {
        return [
            { tag: "own group", hide: false, group: true },
            { tag: "stage people while people on break are hidden", hide: true, group: false },
        ]
    }

    function test_watchedModel(data) {
        hideOnBreakUsers.value = data.hide
        const t = makeSettledSound()
        compare(t.sound.watchedModel, data.group ? groupUsers : stageUsers)
        // Only the watched model's changes make a sound.
        const other = data.group ? stageUsers : groupUsers
        other.size = 10
        verify(!t.watcher.delayTimer.running)
        const watched = data.group ? groupUsers : stageUsers
        watched.size = 10
        tryVerify(function () { return t.player.requests.length === 1 }, 3000)
    }

    function test_inactiveWithoutTheFeature() {
        featureAccess.featureJoinAndLeaveNotificationsAvailable = false
        const player = createTemporaryObject(playerComponent, testCase)
        const sound = createTemporaryObject(soundComponent, testCase,
                                            { player: player, clientService: fakeClientService })
        verify(!sound.active)
        compare(sound.item, null)
    }

    function test_defaultPlayerIsASoundEffect() {
        const sound = createTemporaryObject(soundComponent, testCase, { clientService: fakeClientService })
        verify(sound.player !== null)
        verify(sound.player.hasOwnProperty("requiresNotificationSoundsToBeOn"))
    }

    Component {
        id: rowPoolComponent
        ParticipantRowPool {
            rowWidth: 360
            clientService: fakeClientService
        }
    }

    // The person rows of a group, in order.
    function personRows(group) {
        const list = findChild(group, "subroomUserList")
        const rows = []
        for (let i = 0; i < list.children.length; ++i) {
            const host = list.children[i]
            if (host.item !== undefined)
                rows.push(host)
        }
        rows.sort(function (a, b) { return a.y - b.y })
        return rows.map(function (host) { return host.item })
    }

    function personNames(group) {
        return personRows(group).map(function (row) { return row && row.user ? row.user.name : "" })
    }

    // Groups that share a pool: a person who moves to another group takes their made row along, a
    // given-back row is nobody's row for the tests' look-ups, and a raised hand moves its row to
    // the top while every other row keeps its person.
    function test_sharedRowsFollowMovesAndHands() {
        KorvantaTestHelper.clearUsers(App.userModel)
        fakeHelpers.raisedHandsVisible = true
        addUser({ id: "me", self: true, name: "Me", subroomId: "group-9" })
        addUser({ id: "a", name: "Ann", subroomId: "group-7" })
        addUser({ id: "b", name: "Bob", subroomId: "group-7" })
        addUser({ id: "c", name: "Cid", subroomId: "group-7" })
        const pool = createTemporaryObject(rowPoolComponent, testCase)
        const first = createTemporaryObject(subroomComponent, holder, {
            subroom: createTemporaryObject(subroomObject, testCase, { id: "group-7", name: "G7" }),
            rowPool: pool })
        const second = createTemporaryObject(subroomComponent, holder, {
            subroom: createTemporaryObject(subroomObject, testCase, { id: "group-8", name: "G8" }),
            rowPool: pool })
        tryVerify(function () { return personRows(first).length === 3 && personRows(first).every(Boolean) }, 3000)
        compare(personNames(first), ["Ann", "Bob", "Cid"])
        for (let i = 0; i < 3; ++i)
            hoverRow(first, i)
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)

        const [annRow, bobRow, cidRow] = personRows(first)
        addUser({ id: "c", name: "Cid", subroomId: "group-7", handState: UserHandState.Raised,
                  handStateChangeTime: 5 })
        // The rows take their new places when the list lays them out.
        tryVerify(function () { return personNames(first).join() === "Cid,Ann,Bob" })
        compare(personRows(first), [cidRow, annRow, bobRow])

        addUser({ id: "a", name: "Ann", subroomId: "group-8" })
        // Given back and not yet taken: nobody's row.
        compare(annRow.objectName, "")
        verify(!annRow.visible)
        tryVerify(function () { return personNames(first).join() === "Cid,Bob" })
        tryVerify(function () { return personRows(second).length === 1 && personRows(second)[0] !== null }, 3000)
        verify(personRows(second)[0] === annRow)
        compare(annRow.user.name, "Ann")
        compare(annRow.objectName, "listItemRoomUser")
        compare(second.userCount, 1)
        compare(first.userCount, 2)
    }

    // The dot fades into the talking colours and back, each time ending at the colours of the
    // person's current state; a row made for a person who already talks shows them, too.
    function test_talkingDotFollowsTheTalking() {
        KorvantaTestHelper.clearUsers(App.userModel)
        const user = addUser({ id: "p1" })
        const row = createTemporaryObject(userRowComponent, holder, { user: user })
        const dot = findChild(row, "listItemRoomUserTalkingDot")
        const talking = DesignTokens.colorFeedbackInfoBase
        verify(Qt.colorEqual(dot.color, "transparent"))
        verify(Qt.colorEqual(dot.border.color, DesignTokens.colorIconHint))
        for (const state of [true, false, true, false]) {
            App.userModel.setUserTalking("p1", state)
            tryVerify(() => Qt.colorEqual(dot.color, state ? talking : "transparent"), 2000, "fill " + state)
            tryVerify(() => Qt.colorEqual(dot.border.color, state ? talking : DesignTokens.colorIconHint), 2000,
                      "ring " + state)
        }
        App.userModel.setUserTalking("p1", true)
        const talkerRow = createTemporaryObject(userRowComponent, holder, { user: user })
        const talkerDot = findChild(talkerRow, "listItemRoomUserTalkingDot")
        tryVerify(() => Qt.colorEqual(talkerDot.color, talking) && Qt.colorEqual(talkerDot.border.color, talking))
        App.userModel.setUserTalking("p1", false)
    }

    // Moves the pointer over the group's person row at `index` (in the rows' order), as a user
    // does before using it, and waits for the full row.
    function hoverRow(group, index) {
        const row = personRows(group)[index]
        mouseMove(row, row.width / 2, row.height / 2)
        tryVerify(function () { return personRows(group)[index].fullRow === true }, 3000, "full row " + index)
        return personRows(group)[index]
    }

    // A row framed on the panel's colour, so that a grab shows the row's own opacity, too.
    Component {
        id: framedRowComponent
        Rectangle {
            property Component rowComponent
            property QtObject user
            readonly property Item row: rowLoader.item
            width: 360
            height: rowLoader.height
            color: DesignTokens.colorBackgroundPanelBase
            Loader {
                id: rowLoader
                width: parent.width
                sourceComponent: parent.rowComponent
                onLoaded: item.user = Qt.binding(() => parent.user)
            }
        }
    }

    // The light row looks like the full row at rest, pixel for pixel, and tells assistive
    // technology the same.
    function test_lightRowLooksLikeTheFullRow_data() {
        return [
            { tag: "not talking", fields: {} },
            { tag: "talking", fields: {}, talking: true },
            { tag: "other group, dimmed", fields: { subroomId: "group-2" } },
            { tag: "interpreter", fields: { interpreter: true } },
            { tag: "city", fields: { city: "Hamburg" } },
            { tag: "microphone and camera off", fields: { audioAllowed: false, videoAllowed: false } },
            { tag: "sharing media, minimum bandwidth",
              fields: { screenStream: true, bandwidthMode: UserBandwidthMode.Minimum } },
            { tag: "VIP", fields: { vip: true } },
            { tag: "on break", fields: { state: UserState.OnBreak } },
            { tag: "timed out, VIP, no microphone", fields: { state: UserState.TimedOut, vip: true, audioAllowed: false } },
            { tag: "dial-in", fields: { source: UserSource.DialIn } },
            { tag: "raised hand", fields: { handState: UserHandState.Raised, handStateChangeTime: 3 } },
            { tag: "long name, elided", fields: { name: "A very long name that does not fit into the row at all "
                                                        + "however wide it is", city: "Somewhere" } },
        ]
    }

    function test_lightRowLooksLikeTheFullRow(data) {
        KorvantaTestHelper.clearUsers(App.userModel)
        fakeHelpers.raisedHandsVisible = true
        addUser({ id: "me", self: true })
        const fields = { id: "p1" }
        for (const key in data.fields)
            fields[key] = data.fields[key]
        const user = addUser(fields)
        App.userModel.setUserTalking("p1", data.talking === true)
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        const full = createTemporaryObject(framedRowComponent, holder, { rowComponent: userRowComponent, user: user })
        const light = createTemporaryObject(framedRowComponent, holder, { rowComponent: lightRowComponent, user: user,
                                                                          y: 100 })
        compare(light.row.shownStateIcons, full.row.shownStateIcons)
        compare(light.height, full.height)
        compare(light.row.opacity, full.row.opacity)
        compare(light.row.Accessible.role, full.row.Accessible.role)
        compare(light.row.Accessible.name, full.row.Accessible.name)
        compare(light.row.Accessible.description, full.row.Accessible.description)
        const fullDot = findChild(full.row, "listItemRoomUserTalkingDot")
        const lightDot = findChild(light.row, "listItemRoomUserTalkingDot")
        tryVerify(() => Qt.colorEqual(fullDot.color, lightDot.color)
                  && Qt.colorEqual(fullDot.border.color, lightDot.border.color))
        let fullImage = null
        let lightImage = null
        // Both rows have laid out their icons and texts in the frame that is grabbed.
        tryVerify(function () {
            fullImage = grabImage(full)
            lightImage = grabImage(light)
            return fullImage.equals(lightImage)
        }, 2000, "light and full row differ: " + differingPixels(fullImage, lightImage))
        App.userModel.setUserTalking("p1", false)
    }

    function differingPixels(a, b) {
        if (!a || !b)
            return "not grabbed"
        if (a.width !== b.width || a.height !== b.height)
            return "sizes " + a.width + "x" + a.height + " and " + b.width + "x" + b.height
        let count = 0
        let first = ""
        for (let y = 0; y < a.height; ++y) {
            for (let x = 0; x < a.width; ++x) {
                if (!Qt.colorEqual(a.pixel(x, y), b.pixel(x, y))) {
                    if (count === 0)
                        first = " first at " + x + "," + y + ": " + a.pixel(x, y) + " vs " + b.pixel(x, y)
                    ++count
                }
            }
        }
        return count + " pixels" + first
    }

    // A group's rows start light; using one makes its full row, which stays when the use ends,
    // while the other rows stay light. The own row and rows that show their controls without a
    // pointer are full from the start.
    function test_fullRowWhenUsed_data() {
        return [
            { tag: "pointer over the row", use: "hover" },
            { tag: "press", use: "press" },
            { tag: "keyboard focus", use: "focus" },
            { tag: "the person's menu opened elsewhere", use: "menu" },
            { tag: "own row", use: "self", fullAtStart: true },
            { tag: "controls always shown", use: "always", fullAtStart: true, allFull: true },
        ]
    }

    function test_fullRowWhenUsed(data) {
        KorvantaTestHelper.clearUsers(App.userModel)
        fakeUserMenu.active = false
        fakeUserMenu.user = null
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        addUser({ id: "me", self: true, name: "Me", subroomId: data.use === "self" ? "group-5" : "lobby" })
        const used = data.use === "self" ? App.userModel.getUserById("me")
                                         : addUser({ id: "p1", name: "Ann", subroomId: "group-5" })
        addUser({ id: "p2", name: "Zed", subroomId: "group-5" })
        const pool = createTemporaryObject(rowPoolComponent, testCase)
        const group = createTemporaryObject(subroomComponent, holder, {
            subroom: createTemporaryObject(subroomObject, testCase, { id: "group-5", name: "G5" }),
            rowPool: pool, alwaysShowSecondaryControls: data.use === "always" })
        tryVerify(function () { return personRows(group).length === 2 && personRows(group).every(Boolean) }, 3000)
        const usedRow = () => personRows(group).find(row => row.user === used)
        const otherRow = () => personRows(group).find(row => row.user !== used)
        compare(usedRow().fullRow, data.fullAtStart === true)
        compare(usedRow().objectName, data.fullAtStart ? "listItemRoomUser" : "listItemRoomUserPreview")
        const light = usedRow()
        if (data.use === "hover") {
            mouseMove(light, light.width / 2, light.height / 2)
        } else if (data.use === "press") {
            mousePress(light, light.width / 2, light.height / 2)
            mouseRelease(light, light.width / 2, light.height / 2)
        } else if (data.use === "focus") {
            light.forceActiveFocus(Qt.TabFocusReason)
        } else if (data.use === "menu") {
            fakeUserMenu.user = used
            fakeUserMenu.active = true
        }
        tryVerify(() => usedRow().fullRow === true, 3000)
        const full = usedRow()
        compare(full.objectName, "listItemRoomUser")
        compare(full.user, used)
        if (data.use === "focus" || data.use === "self")
            tryVerify(() => full.activeFocus, 3000, "the full row has the focus")
        if (data.use === "hover") {
            // Made under the resting pointer, the full row is hovered and shows its controls.
            tryVerify(() => full.pointerHovered, 3000, "hovered at once")
            tryVerify(() => findChild(full, "buttonUserContextDialog") !== null, 3000)
            verify(findChild(full, "listItemRoomUserControls").visible)
        }
        // The use ends; the row stays full.
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        fakeUserMenu.active = false
        wait(50)
        verify(usedRow() === full)
        compare(otherRow().fullRow, data.allFull === true)
        if (data.use === "focus")
            verify(full.activeFocus)
    }

    // Updates reach a light row: the talking dot, the icons, and a move to another group, which
    // hands the light row over as it hands over a full one.
    function test_updatesReachLightRows() {
        KorvantaTestHelper.clearUsers(App.userModel)
        fakeHelpers.raisedHandsVisible = true
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        addUser({ id: "me", self: true, name: "Me", subroomId: "lobby" })
        const user = addUser({ id: "p1", name: "Ann", subroomId: "group-5" })
        const pool = createTemporaryObject(rowPoolComponent, testCase)
        const first = createTemporaryObject(subroomComponent, holder, {
            subroom: createTemporaryObject(subroomObject, testCase, { id: "group-5", name: "G5" }), rowPool: pool })
        const second = createTemporaryObject(subroomComponent, holder, {
            subroom: createTemporaryObject(subroomObject, testCase, { id: "group-6", name: "G6" }), rowPool: pool, y: 200 })
        tryVerify(function () { return personRows(first).length === 1 && personRows(first)[0] !== null }, 3000)
        const row = personRows(first)[0]
        verify(!row.fullRow)
        const dot = findChild(row, "listItemRoomUserTalkingDot")
        App.userModel.setUserTalking("p1", true)
        tryVerify(() => Qt.colorEqual(dot.color, DesignTokens.colorFeedbackInfoBase))
        App.userModel.setUserTalking("p1", false)
        tryVerify(() => Qt.colorEqual(dot.color, "transparent"))
        addUser({ id: "p1", name: "Ann", subroomId: "group-5", audioAllowed: false, handState: UserHandState.Raised,
                  handStateChangeTime: 4 })
        expectMadeStateIcons(row, ["microphoneOff"])
        tryVerify(() => findChild(row, "listItemRoomUserIcon_raisedHand") !== null)
        addUser({ id: "p1", name: "Ann", subroomId: "group-6", audioAllowed: false })
        tryVerify(function () { return personRows(second).length === 1 && personRows(second)[0] !== null }, 3000)
        verify(personRows(second)[0] === row)
        verify(!row.fullRow)
        compare(row.objectName, "listItemRoomUserPreview")
        compare(personRows(first).length, 0)
        compare(row.shownStateIcons, ["microphoneOff"])
    }
}
