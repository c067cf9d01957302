import QtQuick
import QtTest
import QtQuick.Templates as T
import qtvexo
import Quintel
import Korvanta.Style.Tokens
import Korvanta.Util
import Korvanta.Components
import KorvantaTest

// Directory room, group and person items: which join state holds and what Join then offers, that
// join() calls the service only when the item may join, the participant count and its tooltip
// line, the badge colours, and the person item's escaped name and its room line.
TestCase {
    id: testCase
    name: "PlatformRoomItems"
    width: 600
    height: 600
    visible: true
    when: windowShown

    // The main window's pieces the items read.
    QtObject {
        id: app
        property QtObject selfUser: QtObject {
            id: selfUser
            property bool inWaitingRoom: false
        }
        property QtObject settings: QtObject {
            property QtObject userColorCodes: QtObject {
                id: colorCodes
                property var value: true
            }
        }
        property QtObject dialogRoomContext: QtObject {
            id: roomContext
            property bool active: false
            property var targetItem: null
        }
        function getSubroomName(subroom, room) { return subroom && room ? "Group " + subroom.name : "" }
    }

    QtObject {
        id: serviceStandIn
        property string roomId: ""
        property string subroomId: ""
        property bool connected: false
        property QtObject backendPermissions: QtObject {
            id: permissions
            property bool canReadUserNames: true
        }
        property var joins: []
        function joinRoom(roomId, subroomId) {
            joins = joins.concat([subroomId === undefined ? [roomId] : [roomId, subroomId]])
        }
    }

    QtObject {
        id: selfPlatformUser
        property string id: "self"
        property bool inWaitingRoom: false
    }

    QtObject {
        id: platformStandIn
        property QtObject userModel: QtObject {
            property QtObject selfUser: selfPlatformUser
        }
        property QtObject flatUserModel: null
    }

    Component {
        id: roomStandIn
        QtObject {
            property string id: "r1"
            property string name: "Room"
            property bool isDepartment: false
            property bool isStaticRoom: !isDepartment
            property bool joinable: true
        }
    }

    Component {
        id: objectStandIn
        QtObject {
            property string id: ""
            property string name: ""
            property bool isLobby: false
            property bool inWaitingRoom: false
            property string initials: ""
            property string city: ""
            property bool isGuest: false
        }
    }

    Component {
        id: roomItemComponent
        ListItemPlatformRoom {
            width: 400
            clientService: serviceStandIn
            platformManager: platformStandIn
        }
    }

    Component {
        id: userItemComponent
        ListItemPlatformUser {
            width: 400
            clientService: serviceStandIn
            platformManager: platformStandIn
        }
    }

    Component {
        id: indicatorComponent
        IndicatorRoomUserCount {}
    }

    Component {
        id: sizeStandIn
        QtObject {
            property int size: 0
        }
    }

    Component {
        id: badgeComponent
        BadgeUser {}
    }

    Component {
        id: pairStandIn
        QtObject {
            property QtObject user: null
            property QtObject userRoom: null
        }
    }

    Component {
        id: userRoomStandIn
        QtObject {
            property QtObject room: null
            property QtObject subroom: null
            property string subroomId: subroom ? subroom.id : ""
            property bool isOnBreak: false
        }
    }

    function init() {
        serviceStandIn.roomId = ""
        serviceStandIn.subroomId = ""
        serviceStandIn.connected = false
        serviceStandIn.joins = []
        permissions.canReadUserNames = true
        selfUser.inWaitingRoom = false
        selfPlatformUser.inWaitingRoom = false
        colorCodes.value = true
        roomContext.active = false
        roomContext.targetItem = null
    }

    function room(properties) {
        return createTemporaryObject(roomStandIn, testCase, properties || {})
    }

    function thing(properties) {
        return createTemporaryObject(objectStandIn, testCase, properties || {})
    }

    // One row per state of the join list, in its order, and the rows where an earlier state
    // hides a later one.
    function test_joinState_data() {
        return [
            { tag: "department", room: { isDepartment: true },
              state: "department", canJoin: false, joined: false, visible: false, joins: [] },
            { tag: "locked room", room: { joinable: false },
              state: "room_locked", canJoin: false, joined: false, visible: true, text: "Locked", joins: [] },
            { tag: "locked beats waiting in the current room", room: { joinable: false }, current: true, selfWaits: true,
              state: "room_locked", canJoin: false, joined: false, visible: true, text: "Locked", joins: [] },
            { tag: "own user waits in the current room", room: {}, current: true, selfWaits: true, subroom: "s2",
              state: "joined_but_in_waiting_room", canJoin: false, joined: false, visible: true, text: "Join", joins: [] },
            { tag: "directory user waits elsewhere", room: { id: "r9" }, userWaits: true,
              state: "platform_user_in_waiting_room", canJoin: false, joined: false, visible: true, text: "Join", joins: [] },
            { tag: "own directory user waiting is no hindrance", room: { id: "r9" }, selfIsUser: true,
              state: "can_join_room", canJoin: true, joined: false, visible: true, text: "Join", joins: [["r9"]] },
            { tag: "current group", room: {}, current: true, connected: true, subroom: "s1",
              state: "in_subroom", canJoin: false, joined: true, visible: true, text: "Join", joins: [] },
            { tag: "other group of the current room", room: {}, current: true, connected: true, subroom: "s2",
              state: "can_join_subroom", canJoin: true, joined: false, visible: true, text: "Join", joins: [["r1", "s2"]] },
            { tag: "current room", room: {}, current: true, connected: true,
              state: "in_room", canJoin: false, joined: true, visible: true, text: "Join", joins: [] },
            { tag: "current room, not connected", room: {}, current: true,
              state: "", canJoin: false, joined: false, visible: true, text: "Join", joins: [] },
            { tag: "another room", room: { id: "r2" }, current: true, connected: true,
              state: "can_join_room", canJoin: true, joined: false, visible: true, text: "Join", joins: [["r2"]] },
        ]
    }

    function test_joinState(data) {
        serviceStandIn.roomId = data.current ? "r1" : "r0"
        serviceStandIn.subroomId = "s1"
        serviceStandIn.connected = data.connected === true
        selfUser.inWaitingRoom = data.selfWaits === true
        const properties = { room: room(data.room) }
        if (data.subroom)
            properties.subroom = thing({ id: data.subroom, name: data.subroom })
        if (data.userWaits)
            properties.platformUser = thing({ id: "grace", inWaitingRoom: true })
        if (data.selfIsUser) {
            selfPlatformUser.inWaitingRoom = true
            properties.platformUser = selfPlatformUser
        }
        const item = createTemporaryObject(roomItemComponent, testCase, properties)
        verify(item)
        compare(item.joinState, data.state)
        compare(item.canJoin, data.canJoin)
        compare(item.isJoined, data.joined)
        const button = findChild(item, "listItemPlatformRoomJoinButton")
        compare(button.enabled, data.canJoin)
        compare(button.visible, data.visible)
        if (data.text)
            compare(button.text, data.text)
        item.join()
        compare(serviceStandIn.joins, data.joins)
    }

    // The join used to go on after its assertions: into a locked room, or the current one again.
    function test_joinLogsAndRefuses_data() {
        return [
            { tag: "locked", room: { joinable: false }, message: "join pressed but the room is locked" },
            { tag: "already joined", room: {}, current: true,
              message: "join pressed but the user is already joined (admittedly)" },
            { tag: "may not join", room: { id: "r9" }, userWaits: true,
              message: "join pressed but the user should not be able to join" },
            { tag: "department", room: { isDepartment: true, name: "Sales", id: "d1" },
              message: "illegal action! attempted to join deptartment. Sales d1" },
        ]
    }

    function test_joinLogsAndRefuses(data) {
        serviceStandIn.roomId = data.current ? "r1" : "r0"
        serviceStandIn.connected = true
        const properties = { room: room(data.room) }
        if (data.userWaits)
            properties.platformUser = thing({ id: "grace", inWaitingRoom: true })
        const item = createTemporaryObject(roomItemComponent, testCase, properties)
        KorvantaTestHelper.recordCriticalMessages()
        item.join()
        const messages = KorvantaTestHelper.criticalMessages()
        verify(messages.some(function (m) { return m.indexOf(data.message) !== -1 }), JSON.stringify(messages))
        compare(serviceStandIn.joins, [])
    }

    function test_joinWithoutRoomDoesNothing() {
        const item = createTemporaryObject(roomItemComponent, testCase)
        item.join()
        compare(serviceStandIn.joins, [])
        compare(item.showMoreOptionsButton, false)
    }

    function test_departmentLooksLikeAFolder() {
        const item = createTemporaryObject(roomItemComponent, testCase, { room: room({ isDepartment: true, name: "Sales" }) })
        compare(findChild(item, "indicatorRoomUserCount").visible, false)
        verify(findChild(item, "listItemPlatformRoomFolderIcon").visible)
        verify(findChild(item, "listItemPlatformRoomChevron").visible)
        compare(item.moreOptionsButton.visible, false)
        compare(item.Accessible.name, "Sales, Open Folder")
        item.expandable = true
        verify(item.expandButton.visible)
        compare(findChild(item, "listItemPlatformRoomFolderIcon").visible, false)
        const spy = createTemporaryObject(spyComponent, testCase, { target: item })
        mouseClick(item.expandButton)
        compare(spy.count, 1)
    }

    Component {
        id: spyComponent
        SignalSpy { signalName: "toggleExpanded" }
    }

    function test_count_data() {
        return [
            { tag: "none", size: 0, text: "0", populated: false },
            { tag: "999", size: 999, text: "999", populated: true },
            { tag: "1000", size: 1000, text: "999+", populated: true },
        ]
    }

    function test_count(data) {
        const proxy = createTemporaryObject(sizeStandIn, testCase, { size: data.size })
        const item = createTemporaryObject(roomItemComponent, testCase,
                                           { room: room({ id: "r2", name: "Lab" }), flatPlatformUserProxyModel: proxy })
        compare(findChild(item, "indicatorRoomUserCountLabel").text, data.text)
        compare(item.populated, data.populated)
        compare(item.boldLabel, data.populated)
        compare(item.Accessible.name, "Join: Lab. Participants online: " + data.size)
    }

    function test_tooltipLine_data() {
        return [
            { tag: "locked", joinable: false, size: 4, names: true, message: "Room is locked" },
            { tag: "empty", joinable: true, size: 0, names: true, message: "No users online" },
            { tag: "one without names", joinable: true, size: 1, names: false, message: "1 user online" },
            { tag: "several without names", joinable: true, size: 3, names: false, message: "3 users online" },
            { tag: "names: the list", joinable: true, size: 3, names: true, message: "" },
        ]
    }

    function test_tooltipLine(data) {
        permissions.canReadUserNames = data.names
        const proxy = createTemporaryObject(sizeStandIn, testCase, { size: data.size })
        const indicator = createTemporaryObject(indicatorComponent, testCase,
                                                { flatPlatformUserProxyModel: proxy, room: room({ joinable: data.joinable }) })
        indicator.tooltip.clientService = serviceStandIn
        compare(indicator.tooltip.message, data.message)
    }

    function test_tooltipOpensOnHover() {
        const proxy = createTemporaryObject(sizeStandIn, testCase, { size: 0 })
        const indicator = createTemporaryObject(indicatorComponent, testCase,
                                                { x: 300, y: 100, flatPlatformUserProxyModel: proxy, room: room() })
        mouseMove(indicator, indicator.width / 2, indicator.height / 2)
        tryVerify(function () { return indicator.tooltip.isOpen })
        const line = findChild(indicator.tooltip.item, "tooltipRoomParticipantListMessage")
        compare(line.text, "No users online")
        mouseMove(testCase, 10, 10)
        tryVerify(function () { return !indicator.tooltip.isOpen })
    }

    function test_badgeColour_data() {
        return [
            { tag: "directory user", platformUser: { id: "p1", initials: "AL" }, seed: "p1", initials: true },
            { tag: "room user wins", user: { id: "u7", initials: "GH" }, platformUser: { id: "p1", initials: "AL" },
              seed: "u7", initials: true },
            { tag: "no initials: the icon", platformUser: { id: "p2" }, seed: "p2", initials: false },
            { tag: "no id: a drawn seed", platformUser: { initials: "XY" }, seed: null, initials: true },
            { tag: "colour codes off", platformUser: { id: "p1", initials: "AL" }, off: true, initials: true },
        ]
    }

    function test_badgeColour(data) {
        colorCodes.value = data.off !== true
        const properties = {}
        if (data.user)
            properties.user = thing(data.user)
        if (data.platformUser)
            properties.platformUser = thing(data.platformUser)
        const badge = createTemporaryObject(badgeComponent, testCase, properties)
        compare(findChild(badge, "badgeUserInitials").visible, data.initials)
        compare(findChild(badge, "badgeUserIcon").visible, !data.initials)
        if (data.off) {
            verify(Qt.colorEqual(badge.color, DesignTokens.colorBackgroundControlBase))
            compare(badge.border.width, 0)
            verify(Qt.colorEqual(findChild(badge, "badgeUserInitials").color, DesignTokens.colorIconPrimary))
            return
        }
        let seed = data.seed
        if (seed === null) {
            verify(badge.fallbackSeed >= 0 && badge.fallbackSeed <= 999)
            seed = String(badge.fallbackSeed)
        }
        const fill = MathHelper.getRandomPastelColor(seed)
        verify(Qt.colorEqual(badge.color, fill), badge.color + " against " + fill)
        compare(badge.border.width, 1)
        compare(String(badge.border.color), String(Qt.darker(fill, DesignTokens.isDarkTheme ? 2.5 : 1.15)))
        // Darkened colours carry fractions below what a colour name shows.
        compare(String(findChild(badge, "badgeUserInitials").color), String(Qt.darker(fill, 3)))
    }

    function test_badgeWithoutIdKeepsItsColour() {
        const badge = createTemporaryObject(badgeComponent, testCase, { platformUser: thing({ initials: "XY" }) })
        const first = badge.color
        badge.platformUser = thing({ initials: "XZ" })
        verify(Qt.colorEqual(badge.color, first))
    }

    // A name like this would be drawn, and its picture fetched, if it went into the line as is.
    function test_userItemShowsNamesLiterally() {
        const user = thing({ id: "m1", name: "<img src=\"http://127.0.0.1:1/x.png\"> & <b>Mallory</b>", city: "<i>Town</i>" })
        const pair = createTemporaryObject(pairStandIn, testCase, { user: user })
        // Wide enough for the whole line: a narrower row elides it.
        const item = createTemporaryObject(userItemComponent, testCase, { width: 800, platformUserWithRoom: pair })
        verify(item.text.indexOf("<img") === -1, item.text)
        verify(item.text.indexOf("&lt;img") !== -1, item.text)
        compare(item.primaryText.rawText, "<img src=\"http://127.0.0.1:1/x.png\"> & <b>Mallory</b> · <i>Town</i>")
    }

    function test_userItemRoomLine_data() {
        return [
            { tag: "waiting, no room", room: false, waits: true, line: "Waiting room" },
            { tag: "no room", room: false, waits: false, line: "" },
            { tag: "waiting in a room", room: true, waits: true, line: "Lab · Waiting room" },
            { tag: "in a group", room: true, group: { id: "g2", name: "2", isLobby: false }, line: "Lab · Group 2" },
            { tag: "in the lobby", room: true, group: { id: "lobby", name: "L", isLobby: true }, line: "Lab" },
            { tag: "in the room", room: true, line: "Lab" },
        ]
    }

    function test_userItemRoomLine(data) {
        const user = thing({ id: "g1", name: "Grace", inWaitingRoom: data.waits === true })
        const userRoom = createTemporaryObject(userRoomStandIn, testCase, {
            room: data.room ? room({ id: "r5", name: "Lab" }) : null,
            subroom: data.group ? thing(data.group) : null
        })
        const pair = createTemporaryObject(pairStandIn, testCase, { user: user, userRoom: userRoom })
        const item = createTemporaryObject(userItemComponent, testCase, { platformUserWithRoom: pair })
        compare(item.description, data.line)
        compare(item.moreOptionsButton.visible, false)
        compare(item.userIndicator.opacity, 0)
        verify(item.badgeUser.visible)
    }

    function test_userItemCityGuestAndBreak() {
        const user = thing({ id: "g1", name: "Grace", city: "Berlin" })
        const userRoom = createTemporaryObject(userRoomStandIn, testCase, { room: room({ id: "r5", name: "Lab" }) })
        const pair = createTemporaryObject(pairStandIn, testCase, { user: user, userRoom: userRoom })
        const proxy = createTemporaryObject(sizeStandIn, testCase, { size: 3 })
        const item = createTemporaryObject(userItemComponent, testCase,
                                           { platformUserWithRoom: pair, flatPlatformUserProxyModel: proxy })
        compare(item.cityOrGuest, "Berlin")
        compare(item.primaryText.rawText, "Grace · Berlin")
        compare(item.badgeUserCount.count, "3")
        compare(item.iconOnBreak.visible, false)
        userRoom.isOnBreak = true
        compare(item.iconOnBreak.visible, true)
        user.isGuest = true
        compare(item.cityOrGuest, "Guest")
        user.isGuest = false
        user.city = ""
        compare(item.primaryText.rawText, "Grace")
    }

    // The controls of a hover-preferring row appear only while it is hovered; the joined row's
    // disabled Join stays.
    function test_controlsOnHover() {
        serviceStandIn.roomId = "r1"
        serviceStandIn.connected = true
        const other = createTemporaryObject(roomItemComponent, testCase,
                                            { y: 0, preferToShowControlsOnHover: true, room: room({ id: "r2" }) })
        const current = createTemporaryObject(roomItemComponent, testCase,
                                              { y: 100, preferToShowControlsOnHover: true, room: room({ id: "r1" }) })
        mouseMove(testCase, 590, 590)
        tryVerify(function () { return !other.isHovered })
        compare(other.joinButton.visible, false)
        compare(other.moreOptionsButton.visible, false)
        compare(current.joinButton.visible, true)
        compare(current.joinButton.enabled, false)
        mouseMove(other, 20, other.height / 2)
        tryVerify(function () { return other.joinButton.visible })
        verify(other.moreOptionsButton.visible)
    }

    Component {
        id: subroomItemComponent
        ListItemPlatformSubroom {
            width: 400
            clientService: serviceStandIn
            platformManager: platformStandIn
        }
    }

    function test_subroomItem() {
        const item = createTemporaryObject(subroomItemComponent, testCase,
                                           { room: room({ id: "r1", name: "Lab" }), subroom: thing({ id: "s3", name: "3" }) })
        compare(item.text, "Group 3")
        compare(item.flatPlatformUserProxyModel.filterRoomId, "r1")
        compare(item.flatPlatformUserProxyModel.filterSubroomId, "s3")
        compare(item.moreOptionsButton.visible, false)
        item.subroom = null
        compare(item.flatPlatformUserProxyModel.filterSubroomId, "invalid")
    }

    // The directory is filtered a moment after the item exists, not while it is made; without a
    // room nothing matches.
    function test_proxyFiltersLater() {
        const item = createTemporaryObject(roomItemComponent, testCase, { platformManager: App.platformManager })
        const proxy = item.flatPlatformUserProxyModel
        compare(proxy.filterRoomId, "invalid")
        compare(proxy.filterSubroomId, "")
        compare(proxy.sourceModel, null)
        tryVerify(function () { return proxy.sourceModel === App.platformManager.flatUserModel })
        verify(proxy.sourceModel !== null)
        item.room = room({ id: "r4" })
        compare(proxy.filterRoomId, "r4")
    }

    function test_userItemCountsItsGroup() {
        const userRoom = createTemporaryObject(userRoomStandIn, testCase,
                                               { room: room({ id: "r5" }), subroom: thing({ id: "g7" }) })
        const pair = createTemporaryObject(pairStandIn, testCase, { user: thing({ id: "g1", name: "Grace" }), userRoom: userRoom })
        const item = createTemporaryObject(userItemComponent, testCase, { platformUserWithRoom: pair })
        compare(item.flatPlatformUserProxyModel.filterRoomId, "r5")
        compare(item.flatPlatformUserProxyModel.filterSubroomId, "g7")
    }

    // A search row at a narrow window: a long name and room line stay inside the row's fixed
    // height, each on its one line, elided with the full text still in the row.
    function test_userItemLinesFitANarrowRow_data() {
        return [
            { tag: "short", name: "Grace", city: "Berlin", room: "Lab" },
            { tag: "long name", name: "Maximiliane Alexandra von Hohenstein-Wartenberg", city: "Berlin",
              room: "Lab" },
            { tag: "long name and room", name: "Maximiliane Alexandra von Hohenstein-Wartenberg",
              city: "Garmisch-Partenkirchen", room: "Quarterly planning and budget review of the east region" },
        ]
    }

    function test_userItemLinesFitANarrowRow(data) {
        const user = thing({ id: "g1", name: data.name, city: data.city })
        const userRoom = createTemporaryObject(userRoomStandIn, testCase, { room: room({ id: "r5", name: data.room }) })
        const pair = createTemporaryObject(pairStandIn, testCase, { user: user, userRoom: userRoom })
        const item = createTemporaryObject(userItemComponent, testCase, {
            width: 360, platformUserWithRoom: pair, preferredHeight: DesignTokens.sizeHeightListItemMedium })
        waitForRendering(item)
        compare(item.height, DesignTokens.sizeHeightListItemMedium)
        for (const line of [item.primaryText, item.secondaryText]) {
            const top = line.mapToItem(item, 0, 0).y
            verify(top >= 0, "line starts at " + top)
            verify(top + line.height <= item.height, "line ends at " + (top + line.height) + " in a row " + item.height + " high")
            compare(line.lineCount, 1)
        }
        // A line that does not fit ends in an ellipsis, the name's start still shown.
        const full = data.name + " · " + data.city
        compare(item.lineElided, data.tag !== "short")
        compare(item.T.ToolTip.text, full)
        if (data.tag === "short") {
            compare(item.primaryText.rawText, full)
        } else {
            verify(item.primaryText.rawText.indexOf("…") > 0, item.primaryText.rawText)
            verify(item.primaryText.rawText.startsWith(data.name.substring(0, 8)), item.primaryText.rawText)
            compare(item.secondaryText.truncated, data.tag === "long name and room")
        }
    }

    Component {
        id: peopleComponent
        ListModel {
            property int size: count
        }
    }

    // Every item below root with that object name, in the visual tree.
    function findAll(root, name) {
        let result = []
        if (!root)
            return result
        if (root.objectName === name)
            result.push(root)
        for (let i = 0; i < root.children.length; ++i)
            result = result.concat(findAll(root.children[i], name))
        return result
    }

    function test_tooltipListsThePeople() {
        const lab = room({ id: "r5", name: "Lab" })
        const people = createTemporaryObject(peopleComponent, testCase)
        const rows = [
            { name: "Ada", city: "London", guest: false, onBreak: false, waits: false },
            { name: "Visitor", city: "Paris", guest: true, onBreak: true, waits: false },
            { name: "Grace", city: "", guest: false, onBreak: false, waits: true },
        ]
        for (const row of rows) {
            const person = thing({ name: row.name, city: row.city, isGuest: row.guest, inWaitingRoom: row.waits })
            const userRoom = createTemporaryObject(userRoomStandIn, testCase, { room: lab, isOnBreak: row.onBreak })
            people.append({ userWithRoom: createTemporaryObject(pairStandIn, testCase, { user: person, userRoom: userRoom }) })
        }
        const indicator = createTemporaryObject(indicatorComponent, testCase,
                                                { x: 300, y: 100, flatPlatformUserProxyModel: people, room: lab })
        indicator.tooltip.clientService = serviceStandIn
        compare(indicator.tooltip.message, "")
        indicator.tooltip.open()
        tryVerify(function () { return indicator.tooltip.isOpen })
        const dialog = indicator.tooltip.item
        compare(findAll(dialog.panel, "tooltipRoomParticipantListMessage")[0].visible, false)
        const found = findAll(dialog.panel, "tooltipRoomParticipantListEntry")
        compare(found.length, rows.length)
        const entries = []
        for (const entry of found) {
            entries.push({
                name: findChild(entry, "tooltipEntryName").text,
                detail: findChild(entry, "tooltipEntryDetail").visible ? findChild(entry, "tooltipEntryDetail").text : "",
                onBreak: findChild(entry, "tooltipEntryBreakIcon").visible,
                waits: findChild(entry, "tooltipEntryWaitingIcon").visible
            })
        }
        entries.sort(function (a, b) { return a.name < b.name ? -1 : 1 })
        compare(entries, [
            { name: "Ada", detail: "London", onBreak: false, waits: false },
            { name: "Grace", detail: "", onBreak: false, waits: true },
            { name: "Visitor", detail: "Guest", onBreak: true, waits: false },
        ])
        indicator.tooltip.close()
        tryVerify(function () { return !indicator.tooltip.isOpen })
    }

    // The room menu open for this item's button keeps its controls up and highlights the row;
    // open for another item it does not.
    function test_contextMenuOpenForTheItem() {
        const item = createTemporaryObject(roomItemComponent, testCase,
                                           { preferToShowControlsOnHover: true, room: room({ id: "r2" }) })
        const other = createTemporaryObject(roomItemComponent, testCase, { y: 100, room: room({ id: "r3" }) })
        mouseMove(testCase, 590, 590)
        tryVerify(function () { return !item.isHovered })
        compare(item.moreOptionsButton.visible, false)
        verify(item.moreOptionsButton.flat)
        roomContext.targetItem = other.moreOptionsButton
        roomContext.active = true
        compare(item.contextDialogIsOpen, false)
        verify(other.contextDialogIsOpen)
        roomContext.targetItem = item.moreOptionsButton
        verify(item.contextDialogIsOpen)
        verify(item.highlight)
        verify(item.moreOptionsButton.visible)
        verify(!item.moreOptionsButton.flat)
        verify(item.joinButton.visible)
        roomContext.active = false
        compare(item.moreOptionsButton.visible, false)
    }

    // The interact key joins through the Join button, and only while that is enabled.
    function test_interactKeyJoins_data() {
        return [
            { tag: "another room", id: "r2", joins: [["r2"]] },
            { tag: "the current room", id: "r1", joins: [] },
        ]
    }

    function test_interactKeyJoins(data) {
        serviceStandIn.roomId = "r1"
        serviceStandIn.connected = true
        const item = createTemporaryObject(roomItemComponent, testCase, { room: room({ id: data.id }) })
        item.forceActiveFocus()
        verify(item.activeFocus)
        keyClick(Qt.Key_Return)
        compare(serviceStandIn.joins, data.joins)
    }
}
