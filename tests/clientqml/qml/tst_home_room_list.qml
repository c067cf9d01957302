import QtQuick
import QtTest
import qtvexo
import Quintel
import Korvanta.Components
import Korvanta.Util
import KorvantaTest

// The home room list over a real directory room model fed by the test: which structured list
// the layout setting loads and what the layout button turns it into, the folder browser's
// navigation (static rooms ignored, back key, breadcrumb scrolled to its end, the return to the
// top once the shown department empties, the start folder given up at the first navigation),
// the tree's expansion, departments without static rooms left out, and the empty state.
TestCase {
    id: testCase
    name: "HomeRoomList"
    width: 800
    height: 700
    visible: true
    when: windowShown

    // The main window's pieces the lists read.
    QtObject {
        id: app
        property bool denseLayout: false
        property QtObject settings: QtObject {
            property QtObject layoutTypeHomeViewRoomList: QtObject {
                id: layoutSetting
                property var value: LayoutTypes.Tree
            }
        }
        property QtObject uiFeatureAccessManager: QtObject {
            id: features
            property bool featureRoomListTreeViewAvailable: true
            property bool optimizePlatformListItemLoading: false
        }
        property QtObject flatPlatformRoomStructureModel: null
        property QtObject dialogRoomContext: QtObject {
            id: roomContext
            property bool active: false
            property bool isOpen: false
            property var targetItem: null
            property QtObject room: null
            property var opened: []
            function open(room, target) {
                opened = opened.concat([room.id])
                targetItem = target
                isOpen = true
            }
            function close() {
                isOpen = false
                targetItem = null
            }
        }
        property var detailsRequests: []
        function openRoomDetailsDialog(room, contentType) {
            detailsRequests = detailsRequests.concat([[room.id, contentType]])
        }
        function getSubroomName(subroom, room) { return "" }
    }

    QtObject {
        id: platformStandIn
        property QtObject roomModel: null
        property QtObject flatUserModel: null
        property QtObject userModel: null
    }

    QtObject {
        id: meetingStandIn
        property bool canCreateMeeting: false
        property QtObject meetingModel: QtObject {
            id: meetingModel
            property int size: 0
        }
        property int createRequests: 0
        function requestCreateMeetingUrl() { createRequests += 1 }
    }

    QtObject {
        id: serviceStandIn
        property QtObject backendPermissions: QtObject {
            id: permissions
            property bool roomAdmin: false
            property bool roomCreate: false
        }
    }

    // The room service the tree's rows read: the current room, the connection, the joins asked for.
    QtObject {
        id: treeService
        property string roomId: ""
        property string subroomId: ""
        property bool connected: false
        property var joins: []
        function joinRoom(roomId, subroomId) {
            joins = joins.concat([subroomId === undefined ? [roomId] : [roomId, subroomId]])
        }
    }

    Component {
        id: rowsTreeComponent
        TreeViewRoomListStructured {
            platformManager: platformStandIn
            clientService: treeService
        }
    }

    Component {
        id: treeModelComponent
        FlatPlatformRoomStructureModel {}
    }

    Component {
        id: homeComponent
        Item {
            anchors.fill: parent
            property alias list: list
            HomeViewRoomList {
                id: list
                platformManager: platformStandIn
                meetingManager: meetingStandIn
                clientService: serviceStandIn
            }
        }
    }

    Component {
        id: treeViewComponent
        TreeViewRoomListStructured {}
    }

    Component {
        id: scrolledTreeComponent
        Flickable {
            property alias tree: tree
            width: 400
            height: 300
            contentHeight: tree.height
            TreeViewRoomListStructured {
                id: tree
                width: parent.width
                denseLayout: true
                platformManager: platformStandIn
            }
        }
    }

    Component {
        id: pushComponent
        FocusScope {
            id: holder
            property alias view: view
            property int unconsumedBackKeys: 0
            width: 300
            height: 600
            focus: true
            Keys.onBackPressed: unconsumedBackKeys += 1
            PushViewRoomListStructured {
                id: view
                width: parent.width
                focus: true
                platformManager: platformStandIn
            }
        }
    }

    // Departments "Sales" (with a subdepartment "EMEA") and a four-level chain, a department
    // holding only a meeting, and a static room at the top.
    readonly property var rooms: [
        { id: "d1", name: "Sales", type: "department", sortIndex: 1 },
        { id: "r11", name: "Sales desk", parentId: "d1", sortIndex: 1 },
        { id: "d12", name: "EMEA", type: "department", parentId: "d1", sortIndex: 2 },
        { id: "r121", name: "EMEA desk", parentId: "d12" },
        { id: "d2", name: "Meetings only", type: "department", sortIndex: 2 },
        { id: "m21", name: "Weekly", type: "meeting", parentId: "d2" },
        { id: "d4", name: "Research and development", type: "department", sortIndex: 3 },
        { id: "d41", name: "Platform engineering", type: "department", parentId: "d4" },
        { id: "d42", name: "Client applications", type: "department", parentId: "d41" },
        { id: "d43", name: "Desktop client team", type: "department", parentId: "d42" },
        { id: "r431", name: "Team room", parentId: "d43" },
        { id: "r3", name: "Lobby room", sortIndex: 4 }
    ]

    function init() {
        platformStandIn.roomModel = KorvantaTestHelper.createRoomModel()
        layoutSetting.value = LayoutTypes.Tree
        features.featureRoomListTreeViewAvailable = true
        features.optimizePlatformListItemLoading = false
        meetingStandIn.canCreateMeeting = false
        meetingModel.size = 0
        permissions.roomAdmin = false
        permissions.roomCreate = false
        app.detailsRequests = []
        roomContext.opened = []
        roomContext.close()
        roomContext.active = false
        roomContext.room = null
        treeService.roomId = ""
        treeService.connected = false
        treeService.joins = []
        platformStandIn.flatUserModel = null
        // The pointer rests away from every list.
        mouseMove(testCase, testCase.width - 1, testCase.height - 1)
    }

    function cleanup() {
        app.flatPlatformRoomStructureModel = null
        Platform.forcedUIMode = Platform.UIMode.UIModeAutomatic
        KorvantaDirectoryFeed.removeUsers(App.platformManager.userModel, ["p1", "p2"])
        KorvantaDirectoryFeed.removeRooms(App.platformManager.roomModel, lookRooms.map(function (r) { return r.id }))
    }

    function feedRooms() {
        verify(KorvantaDirectoryFeed.updateRooms(platformStandIn.roomModel, rooms))
        compare(platformStandIn.roomModel.size, rooms.length)
    }

    function useTree() {
        const tree = createTemporaryObject(treeModelComponent, testCase, { sourceModel: platformStandIn.roomModel })
        verify(tree)
        app.flatPlatformRoomStructureModel = tree
        return tree
    }

    function roomById(id) {
        return platformStandIn.roomModel.getRoom(id)
    }

    // The row items of a repeater or of a list view (which lays out its rows first).
    function rowAt(rows, i) {
        if (typeof rows.itemAtIndex !== "function")
            return rows.itemAt(i)
        rows.forceLayout()
        return rows.itemAtIndex(i)
    }

    function rowIds(repeater) {
        const ids = []
        for (let i = 0; i < repeater.count; ++i) {
            const row = rowAt(repeater, i)
            ids.push(row.room ? row.room.id : "?")
        }
        return ids
    }

    function loadedRow(repeater, id) {
        let found = null
        tryVerify(function () {
            for (let i = 0; i < repeater.count; ++i) {
                const row = rowAt(repeater, i)
                if (row && row.room && row.room.id === id && row.item) {
                    found = row.item
                    return true
                }
            }
            return false
        }, 5000, "row " + id + " loaded")
        return found
    }

    // The tree's row loader of a room, once it has its item.
    function treeRow(rows, id) {
        let found = null
        tryVerify(function () {
            for (let i = 0; i < rows.count; ++i) {
                const row = rowAt(rows, i)
                if (row && row.room && row.room.id === id && row.item) {
                    found = row
                    return true
                }
            }
            return false
        }, 5000, "tree row " + id + " loaded")
        return found
    }

    // The full room item of a tree row, as a user gets it: the pointer comes over the row.
    function hoveredTreeRow(rows, id) {
        const row = treeRow(rows, id)
        mouseMove(row, row.width / 2, row.height / 2)
        tryVerify(function () { return row.item && row.item.objectName === "listItemPlatformRoom" }, 5000,
                  "the full row of " + id)
        return row.item
    }

    function createPushView() {
        const holder = createTemporaryObject(pushComponent, testCase)
        verify(holder)
        return holder
    }

    function test_layout_toggle_data() {
        return [
            { tag: "tree stays tree until clicked", value: LayoutTypes.Tree, feature: true, tree: true, after: LayoutTypes.List },
            { tag: "list becomes tree", value: LayoutTypes.List, feature: true, tree: false, after: LayoutTypes.Tree },
            { tag: "grid shows the browser and becomes list", value: LayoutTypes.Grid, feature: true, tree: false, after: LayoutTypes.List },
            { tag: "tree without the feature shows the browser", value: LayoutTypes.Tree, feature: false, tree: false, after: undefined }
        ]
    }

    function test_layout_toggle(data) {
        feedRooms()
        useTree()
        layoutSetting.value = data.value
        features.featureRoomListTreeViewAvailable = data.feature
        const home = createTemporaryObject(homeComponent, testCase).list
        const loader = findChild(home, "structuredRoomListLoader")
        const button = findChild(home, "homeViewRoomListLayoutButton")
        verify(loader && button)
        tryVerify(function () { return loader.item !== null })
        compare(loader.item.objectName, data.tree ? "treeViewRoomListStructured" : "pushViewRoomListStructured")
        compare(button.visible, data.feature)
        if (!data.feature)
            return
        compare(button.text, data.value === LayoutTypes.List ? "Tree layout" : "List layout")
        mouseClick(button)
        compare(layoutSetting.value, data.after)
        // The swap happens at once with the setting.
        compare(loader.item.objectName, data.after === LayoutTypes.Tree ? "treeViewRoomListStructured"
                                                                        : "pushViewRoomListStructured")
        compare(button.text, data.after === LayoutTypes.List ? "Tree layout" : "List layout")
    }

    function test_departments_without_static_rooms_left_out() {
        feedRooms()
        const holder = createPushView()
        compare(rowIds(holder.view.rows), ["d1", "d4", "r3"])
        const tree = useTree()
        const treeView = createTemporaryObject(treeViewComponent, testCase, { width: 400, platformManager: platformStandIn })
        verify(treeView)
        compare(rowIds(treeView.rows), ["d1", "d4", "r3"])
        tree.setExpandedForNode("d1", true)
        compare(rowIds(treeView.rows), ["d1", "r11", "d12", "d4", "r3"])
    }

    function test_show_navigates_departments_only() {
        feedRooms()
        const view = createPushView().view
        verify(view.atRoot)
        view.show(roomById("d1"))
        compare(view.parentRoom, roomById("d1"))
        compare(rowIds(view.rows), ["r11", "d12"])
        view.show(roomById("r11"))
        compare(view.parentRoom, roomById("d1"), "a static room leaves the browser where it is")
        compare(rowIds(view.rows), ["r11", "d12"])
        view.show(null, false)
        verify(view.atRoot)
        compare(rowIds(view.rows), ["d1", "d4", "r3"])
    }

    function test_click_opens_department_after_the_slide() {
        feedRooms()
        const view = createPushView().view
        const sales = loadedRow(view.rows, "d1")
        tryVerify(function () { return view.isAnimationFinished })
        mouseClick(sales)
        compare(view.parentRoom, roomById("d1"))
        // Held in the middle of the next slide, a click on a row does nothing.
        view.transitionDuration = 60000
        view.show(roomById("d1"))
        verify(!view.isAnimationFinished)
        const emea = loadedRow(view.rows, "d12")
        emea.clicked(null)
        compare(view.parentRoom, roomById("d1"))
        view.animator.complete()
        verify(view.isAnimationFinished)
        emea.clicked(null)
        compare(view.parentRoom, roomById("d12"))
    }

    function test_back_key() {
        feedRooms()
        const holder = createPushView()
        const view = holder.view
        view.show(roomById("d1"))
        view.show(roomById("d12"))
        view.forceActiveFocus()
        keyClick(Qt.Key_Back)
        compare(view.parentRoom, roomById("d1"))
        compare(holder.unconsumedBackKeys, 0)
        keyClick(Qt.Key_Back)
        verify(view.atRoot)
        compare(holder.unconsumedBackKeys, 0)
        // At the top the key is left to the owner.
        keyClick(Qt.Key_Back)
        verify(view.atRoot)
        compare(holder.unconsumedBackKeys, 1)
    }

    function test_breadcrumb_scrolled_to_its_end() {
        feedRooms()
        const view = createPushView().view
        const bar = findChild(view, "pushViewBreadcrumb")
        verify(!bar.visible)
        view.show(roomById("d43"))
        verify(bar.visible)
        const row = view.breadcrumbRow
        tryVerify(function () { return row.contentWidth > row.width }, 5000, "the chain is wider than the bar")
        tryCompare(row, "contentX", row.contentWidth - row.width)
        verify(row.atXEnd)
        const last = findChild(view, "pushViewCrumb_d43")
        const first = findChild(view, "pushViewCrumb_d4")
        verify(last && first)
        verify(!last.enabled, "the shown department's crumb does nothing")
        verify(first.enabled)
        tryCompare(findChild(view, "pushViewBreadcrumbFadeRight"), "opacity", 0)
        tryCompare(findChild(view, "pushViewBreadcrumbFadeLeft"), "opacity", 1)
        // Scrolled back to its start the left fade goes; a crumb opens its department, the root
        // button goes to the top.
        row.contentX = 0
        tryCompare(findChild(view, "pushViewBreadcrumbFadeLeft"), "opacity", 0)
        tryCompare(findChild(view, "pushViewBreadcrumbFadeRight"), "opacity", 1)
        mouseClick(first)
        compare(view.parentRoom, roomById("d4"))
        findChild(view, "pushViewRootButton").clicked()
        verify(view.atRoot)
    }

    function test_return_to_root_when_department_empties() {
        feedRooms()
        const view = createPushView().view
        view.show(roomById("d1"))
        view.show(roomById("d12"))
        compare(rowIds(view.rows), ["r121"])
        const start = Date.now()
        KorvantaDirectoryFeed.removeRooms(platformStandIn.roomModel, ["r121"])
        compare(view.roomProxyModel.size, 0)
        verify(!view.atRoot, "the return waits a moment")
        tryVerify(function () { return view.atRoot }, 5000)
        verify(Date.now() - start >= 10, "not before 10 ms: " + (Date.now() - start))
        compare(rowIds(view.rows), ["d1", "d4", "r3"])
    }

    function test_start_folder_follows_current_room_until_navigation() {
        feedRooms()
        KorvantaTestHelper.setCurrentRoomId(platformStandIn.roomModel, "r121")
        const view = createPushView().view
        tryCompare(view, "parentRoom", roomById("d12"))
        KorvantaTestHelper.setCurrentRoomId(platformStandIn.roomModel, "r11")
        tryCompare(view, "parentRoom", roomById("d1"))
        view.show(roomById("d4"))
        KorvantaTestHelper.setCurrentRoomId(platformStandIn.roomModel, "r431")
        wait(0)
        compare(view.parentRoom, roomById("d4"), "the user's folder stays")
    }

    function test_tree_click_toggles_expansion() {
        feedRooms()
        const tree = useTree()
        const treeView = createTemporaryObject(treeViewComponent, testCase, { width: 400, platformManager: platformStandIn })
        const sales = hoveredTreeRow(treeView.rows, "d1")
        verify(sales.expandable)
        verify(!sales.expanded)
        mouseClick(sales)
        compare(tree.expandedNodes, ["d1"])
        const emea = hoveredTreeRow(treeView.rows, "d12")
        verify(emea.leftPadding > sales.leftPadding, "a nested department is indented")
        mouseClick(emea.expandButton)
        compare(tree.expandedNodes.slice().sort(), ["d1", "d12"])
        compare(rowIds(treeView.rows), ["d1", "r11", "d12", "r121", "d4", "r3"])
        // A static room's row leaves the tree as it is; a department's expand button closes it.
        hoveredTreeRow(treeView.rows, "r3").clicked(null)
        compare(tree.expandedNodes.slice().sort(), ["d1", "d12"])
        mouseClick(hoveredTreeRow(treeView.rows, "d1").expandButton)
        compare(tree.expandedNodes, ["d12"])
        compare(rowIds(treeView.rows), ["d1", "d4", "r3"])
    }

    // Three departments of 100 rooms each, all open, in a flickable 300 high: the tree is as high
    // as all of its rows, the rows in view are there at their places (row i at i row heights), and
    // rows far from the view are not made, also after scrolling and after a department above the
    // view closes.
    function test_tree_makes_the_rows_near_the_view_only() {
        const many = []
        for (let d = 0; d < 3; ++d) {
            many.push({ id: "d" + d, name: "Department " + d, type: "department", sortIndex: d })
            for (let r = 0; r < 100; ++r)
                many.push({ id: "d" + d + "r" + r, name: "Room " + r, parentId: "d" + d, sortIndex: r })
        }
        verify(KorvantaDirectoryFeed.updateRooms(platformStandIn.roomModel, many))
        features.optimizePlatformListItemLoading = true
        const model = useTree()
        model.expandedNodes = ["d0", "d1", "d2"]
        const flickable = createTemporaryObject(scrolledTreeComponent, testCase)
        verify(flickable)
        const rows = flickable.tree.rows
        compare(rows.count, 303)
        const rowHeight = flickable.tree.rowHeight
        verify(rowHeight > 0)
        const area = rows.parent
        compare(area.height, 303 * rowHeight)
        verify(flickable.tree.height >= area.height)

        function expectRowsInView(expectedIds) {
            tryVerify(function () {
                rows.forceLayout()
                const top = area.mapToItem(flickable, 0, 0).y
                const first = Math.max(0, Math.floor(-top / rowHeight))
                const last = Math.min(rows.count - 1, Math.floor((flickable.height - top) / rowHeight))
                for (let i = first; i <= last; ++i) {
                    const row = rows.itemAtIndex(i)
                    if (!row || !row.item || Math.abs(row.mapToItem(area, 0, 0).y - i * rowHeight) > 0.5)
                        return false
                    if (expectedIds[i] !== undefined && row.room.id !== expectedIds[i])
                        return false
                }
                return true
            }, 5000, "the rows in view are loaded at their places")
        }

        expectRowsInView({ 0: "d0", 1: "d0r0", 2: "d0r1" })
        compare(rows.itemAtIndex(302), null, "the last row is far out of view")

        flickable.contentY = 150 * rowHeight
        expectRowsInView({ 150: "d1r48", 151: "d1r49" })
        compare(rows.itemAtIndex(0), null, "the first row is far out of view")
        compare(rows.itemAtIndex(302), null)

        // The first department closes above the view: the rows below it move up by 100.
        model.setExpandedForNode("d0", false)
        tryCompare(rows, "count", 203)
        tryCompare(area, "height", 203 * rowHeight)
        expectRowsInView({ 150: "d2r47", 151: "d2r48" })

        flickable.contentY = flickable.contentHeight - flickable.height
        expectRowsInView({ 202: "d2r99" })
        compare(rows.itemAtIndex(0), null)
    }

    function test_more_options_button() {
        feedRooms()
        const holder = createPushView()
        const row = loadedRow(holder.view.rows, "r3")
        row.moreOptionsButton.clicked()
        compare(app.detailsRequests, [["r3", 0]])
        compare(roomContext.opened, [])
        holder.view.allowMoreOptionsContextMenu = true
        row.moreOptionsButton.clicked()
        compare(roomContext.opened, ["r3"])
        verify(roomContext.isOpen)
        row.moreOptionsButton.clicked()
        verify(!roomContext.isOpen, "a second click closes the menu it opened")
        compare(app.detailsRequests.length, 1)
    }

    function test_empty_state_data() {
        return [
            { tag: "no rooms, no meetings", rooms: false, canCreate: false, meetings: 0, empty: true },
            { tag: "no rooms, may create meetings", rooms: false, canCreate: true, meetings: 0, empty: false },
            { tag: "no rooms, one meeting", rooms: false, canCreate: false, meetings: 1, empty: false },
            { tag: "rooms", rooms: true, canCreate: false, meetings: 0, empty: false }
        ]
    }

    function test_empty_state(data) {
        if (data.rooms)
            feedRooms()
        meetingStandIn.canCreateMeeting = data.canCreate
        meetingModel.size = data.meetings
        const home = createTemporaryObject(homeComponent, testCase).list
        compare(home.state, data.empty ? "empty_state" : "")
        compare(home.flickable.visible, !data.empty)
        tryCompare(home.emptyStateInfo, "visible", data.empty)
        if (data.empty) {
            compare(findChild(home.emptyStateInfo, "infoEmptyStateText").text, "No rooms found")
            compare(findChild(home.emptyStateInfo, "infoEmptyStateDescription").text,
                    "We can't find any rooms you have access to.")
        }
        const meetings = findChild(home, "homeViewMeetingsSection")
        compare(meetings.active, data.canCreate || data.meetings > 0)
        if (data.canCreate) {
            tryVerify(function () { return findChild(home, "homeViewNewMeetingButton") !== null })
            mouseClick(findChild(home, "homeViewNewMeetingButton"))
            compare(meetingStandIn.createRequests, 1)
        }
        // With a room the empty state gives way at once.
        if (data.empty) {
            feedRooms()
            compare(home.state, "")
            verify(home.flickable.visible)
        }
    }

    function test_new_room_button_data() {
        return [
            { tag: "no room rights", roomAdmin: false, roomCreate: false },
            { tag: "room admin", roomAdmin: true, roomCreate: false },
            { tag: "may create rooms", roomAdmin: false, roomCreate: true }
        ]
    }

    function test_new_room_button(data) {
        feedRooms()
        permissions.roomAdmin = data.roomAdmin
        permissions.roomCreate = data.roomCreate
        const home = createTemporaryObject(homeComponent, testCase).list
        const button = findChild(home, "homeViewNewRoomButton")
        const allowed = data.roomAdmin || data.roomCreate
        compare(button.visible, allowed)
        if (!allowed)
            return
        compare(button.text, "New room")
        const saved = ExternalLink.allowExternalLinks
        ExternalLink.allowExternalLinks = true
        KorvantaTestHelper.clearOpenedUrls()
        mouseClick(button)
        ExternalLink.allowExternalLinks = saved
        const opened = KorvantaTestHelper.openedUrls()
        compare(opened.length, 1)
        verify(opened[0].indexOf("room-structure") > 0, opened[0])
    }

    function test_favourites_section_only_with_favourites() {
        feedRooms()
        const home = createTemporaryObject(homeComponent, testCase).list
        verify(!home.favoritesSection.visible)
        roomById("r3").favorite = true
        tryVerify(function () { return home.favoritesSection.visible })
        const panel = findChild(home, "homeViewFavoritesPanel")
        compare(panel.roomProxyModel.size, 1)
        // Static rooms only, by name rather than by the directory's order.
        roomById("r11").favorite = true
        roomById("m21").favorite = true
        roomById("d1").favorite = true
        tryCompare(panel.roomProxyModel, "size", 2)
        compare(rowIds(panel.list.rows), ["r3", "r11"])
        roomById("r3").favorite = false
        roomById("r11").favorite = false
        tryVerify(function () { return !home.favoritesSection.visible })
    }

    // A small directory for the tree's rows: departments open and closed, a nested one, empty,
    // populated and locked rooms.
    readonly property var lookRooms: [
        { id: "d1", name: "Sales", type: "department", sortIndex: 1 },
        { id: "r11", name: "Sales desk", parentId: "d1", sortIndex: 1 },
        { id: "d12", name: "EMEA", type: "department", parentId: "d1", sortIndex: 2 },
        { id: "r121", name: "EMEA desk", parentId: "d12" },
        { id: "r3", name: "Lobby room", sortIndex: 3 },
        { id: "r4", name: "Board room", joinable: false, sortIndex: 4 }
    ]

    function createRowsTree(width, dense, expanded) {
        verify(KorvantaDirectoryFeed.updateRooms(platformStandIn.roomModel, lookRooms))
        const model = useTree()
        model.expandedNodes = expanded || []
        const view = createTemporaryObject(rowsTreeComponent, testCase, { width: width || 400, denseLayout: dense === true })
        verify(view)
        return view
    }

    // The people's rooms must be known to the directory they are counted in.
    function useDirectoryPeople() {
        verify(KorvantaDirectoryFeed.updateRooms(App.platformManager.roomModel, lookRooms))
        platformStandIn.flatUserModel = App.platformManager.flatUserModel
    }

    function feedPeople() {
        useDirectoryPeople()
        verify(KorvantaDirectoryFeed.updateUsers(App.platformManager.userModel, [
            { id: "p1", name: "Pia", rooms: [{ roomId: "r3" }, { roomId: "r11" }] },
            { id: "p2", name: "Paul", rooms: [{ roomId: "r3" }] }
        ]))
    }

    // The first pixel where two grabs differ, or "" when they are the same.
    function firstDifference(a, b) {
        if (a.width !== b.width || a.height !== b.height)
            return "sizes " + a.width + "x" + a.height + " and " + b.width + "x" + b.height
        if (a.equals(b))
            return ""
        for (let y = 0; y < a.height; ++y) {
            for (let x = 0; x < a.width; ++x) {
                if (!Qt.colorEqual(a.pixel(x, y), b.pixel(x, y)))
                    return "at " + x + "," + y + ": " + a.pixel(x, y) + " and " + b.pixel(x, y)
            }
        }
        return "the grabs differ"
    }

    // A row first shows its look, drawn with a few plain items; the full row then made in its
    // place must show the same pixels, and tell a screen reader the same, in every state a row
    // has at rest.
    function test_tree_row_preview_looks_like_the_full_row_data() {
        return [
            { tag: "department open", id: "d1", expanded: ["d1"], count: 0 },
            { tag: "department closed", id: "d1", count: 0 },
            { tag: "nested department, dense", id: "d12", expanded: ["d1"], dense: true, count: 0 },
            { tag: "empty room", id: "r3", count: 0 },
            { tag: "empty room, dense", id: "r3", dense: true, count: 0 },
            { tag: "populated room", id: "r3", people: true, count: 2 },
            { tag: "populated nested room, dense", id: "r11", expanded: ["d1"], people: true, dense: true, count: 1 },
            { tag: "locked room", id: "r4", count: 0 },
            { tag: "joined room", id: "r3", current: true, connected: true, count: 0 },
            { tag: "current room, not connected", id: "r3", current: true, count: 0 },
            { tag: "narrow tree, controls on hover only", id: "r3", width: 300, count: 0 },
            { tag: "narrow tree, joined room", id: "r3", width: 300, current: true, connected: true, count: 0 },
            { tag: "narrow tree, locked room", id: "r4", width: 300, people: true, count: 0 },
            { tag: "narrow tree, department", id: "d1", width: 300, expanded: ["d1"], count: 0 }
        ]
    }

    function test_tree_row_preview_looks_like_the_full_row(data) {
        if (data.people)
            feedPeople()
        treeService.roomId = data.current ? data.id : ""
        treeService.connected = data.connected === true
        const view = createRowsTree(data.width, data.dense, data.expanded)
        compare(view.denseTreeLayout, data.width !== undefined && data.width < 360)
        const row = treeRow(view.rows, data.id)
        const preview = row.item
        compare(preview.objectName, "listItemPlatformRoomPreview")
        compare(row.objectName, "treeViewRow_" + data.id)
        tryCompare(preview, "userCount", data.count)
        waitForRendering(view)
        const previewImage = grabImage(preview)
        const previewName = preview.Accessible.name
        const previewRole = preview.Accessible.role

        row.makeFull()
        const full = row.item
        compare(full.objectName, "listItemPlatformRoom")
        verify(!full.isHovered)
        // Its own proxy counts a moment after it exists.
        tryVerify(function () { return full.flatPlatformUserProxyModel.sourceModel !== null || !data.people })
        tryCompare(full.flatPlatformUserProxyModel, "size", data.count)
        waitForRendering(view)
        const fullImage = grabImage(full)
        compare(firstDifference(previewImage, fullImage), "")
        compare(previewName, full.Accessible.name)
        compare(previewRole, full.Accessible.role)
    }

    // The full row is made once the row is wanted, and then stays: the pointer over it, a press,
    // keyboard focus (which the full row takes over), the room's menu opened for it. The other
    // rows stay light.
    function test_tree_row_becomes_full_when_wanted_data() {
        return [
            { tag: "hover" },
            { tag: "press" },
            { tag: "focus" },
            { tag: "room menu" }
        ]
    }

    function test_tree_row_becomes_full_when_wanted(data) {
        const view = createRowsTree()
        const row = treeRow(view.rows, "r3")
        const other = treeRow(view.rows, "r4")
        compare(row.item.objectName, "listItemPlatformRoomPreview")
        if (data.tag === "hover") {
            mouseMove(row, row.width / 2, row.height / 2)
        } else if (data.tag === "press") {
            mousePress(row, 4, row.height / 2)
            mouseRelease(row, 4, row.height / 2)
        } else if (data.tag === "focus") {
            verify(row.item.activeFocusOnTab)
            row.item.forceActiveFocus(Qt.TabFocusReason)
        } else {
            roomContext.room = roomById("r3")
            roomContext.active = true
        }
        tryCompare(row.item, "objectName", "listItemPlatformRoom")
        const full = row.item
        if (data.tag === "focus")
            tryVerify(function () { return full.activeFocus }, 5000, "the full row takes the focus")
        compare(other.item.objectName, "listItemPlatformRoomPreview", "another row stays light")

        // Pointer gone, menu closed, focus elsewhere: the full row stays.
        mouseMove(testCase, testCase.width - 1, testCase.height - 1)
        roomContext.active = false
        view.forceActiveFocus()
        wait(20)
        compare(row.item, full)
    }

    // One move onto a row: the full row made under the resting pointer shows hovered without a
    // further move, and Join on it joins.
    function test_tree_full_row_under_the_resting_pointer() {
        const view = createRowsTree(300)
        const row = treeRow(view.rows, "r3")
        compare(row.item.objectName, "listItemPlatformRoomPreview")
        mouseMove(row, row.width / 2, row.height / 2)
        tryCompare(row.item, "objectName", "listItemPlatformRoom")
        const full = row.item
        tryVerify(function () { return full.isHovered }, 2000, "hovered at once")
        // The narrow tree shows the controls only on the hovered row.
        tryVerify(function () { return full.joinButton.visible && full.joinButton.enabled })
        mouseClick(full.joinButton)
        compare(treeService.joins, [["r3"]])
    }

    // Where the mouse is not the way in every row is full at once.
    function test_tree_rows_are_full_without_a_mouse() {
        Platform.forcedUIMode = Platform.UIMode.UIModeTablet
        verify(!Platform.primaryInputDeviceMouse)
        const view = createRowsTree(400, false, ["d1"])
        for (const id of ["d1", "r11", "r3", "r4"])
            compare(treeRow(view.rows, id).item.objectName, "listItemPlatformRoom", id)
    }

    // The light row's count comes from the directory's count per room and follows people as
    // they come, move and go; a populated room's name is bold.
    function test_tree_row_preview_counts_people() {
        useDirectoryPeople()
        const view = createRowsTree()
        const row = treeRow(view.rows, "r3")
        const preview = row.item
        compare(preview.userCount, 0)
        verify(!preview.populated)
        verify(preview.Accessible.name.endsWith(": 0"), preview.Accessible.name)
        const steps = [
            { people: [{ id: "p1", rooms: [{ roomId: "r3" }] }], count: 1 },
            { people: [{ id: "p2", rooms: [{ roomId: "r3" }, { roomId: "r4" }] }], count: 2 },
            { people: [{ id: "p1", rooms: [{ roomId: "r4" }] }], count: 1 },
            { gone: ["p2"], count: 0 }
        ]
        for (const step of steps) {
            if (step.gone)
                KorvantaDirectoryFeed.removeUsers(App.platformManager.userModel, step.gone)
            else
                verify(KorvantaDirectoryFeed.updateUsers(App.platformManager.userModel, step.people))
            tryCompare(preview, "userCount", step.count)
            compare(preview.populated, step.count > 0)
            verify(preview.Accessible.name.endsWith(": " + step.count), preview.Accessible.name)
        }
        compare(row.item, preview, "counting does not make the full row")
    }
}
