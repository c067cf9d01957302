import QtQuick
import QtTest
import qtvexo
import Quintel
import Korvanta.Components
import Korvanta.Style.Tokens
import KorvantaTest

// The sidebar's room list panel over a real directory room model fed by the test: the favourites
// block only with favourite rooms and only at the top level of the list, the tree or the folder
// browser by the layout setting and the tree feature, the footer's layout switch, the rows'
// controls kept for the hovered row in a narrow panel, and the scroll back to the top (with its
// fade-outs) when another folder opens.
TestCase {
    id: testCase
    name: "SidebarRoomList"
    width: 500
    height: 700
    visible: true
    when: windowShown

    // The main window's pieces the panel reads.
    QtObject {
        id: app
        property bool denseLayout: false
        property QtObject settings: QtObject {
            property QtObject layoutTypeSidebarRoomList: QtObject {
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
            property bool active: false
            property bool isOpen: false
            property var targetItem: null
            function open(room, target) {}
            function close() {}
        }
        function openRoomDetailsDialog(room, contentType) {}
        function getSubroomName(subroom, room) { return "" }
    }

    QtObject {
        id: platformStandIn
        property QtObject roomModel: null
        property QtObject flatUserModel: null
        property QtObject userModel: null
    }

    Component {
        id: treeModelComponent
        FlatPlatformRoomStructureModel {}
    }

    Component {
        id: panelComponent
        PanelSidebarRoomList {
            width: 400
            height: 600
            platformManager: platformStandIn
        }
    }

    // Two departments (one nested in the other) and a department of meetings only, a room inside
    // and a static room at the top.
    readonly property var rooms: [
        { id: "d1", name: "Sales", type: "department", sortIndex: 1 },
        { id: "r11", name: "Sales desk", parentId: "d1", sortIndex: 1 },
        { id: "d12", name: "EMEA", type: "department", parentId: "d1", sortIndex: 2 },
        { id: "r121", name: "EMEA desk", parentId: "d12" },
        { id: "d2", name: "Meetings only", type: "department", sortIndex: 2 },
        { id: "m21", name: "Weekly", type: "meeting", parentId: "d2" },
        { id: "r3", name: "Lobby room", sortIndex: 3 }
    ]

    function init() {
        platformStandIn.roomModel = KorvantaTestHelper.createRoomModel()
        layoutSetting.value = LayoutTypes.Tree
        features.featureRoomListTreeViewAvailable = true
        const tree = createTemporaryObject(treeModelComponent, testCase, { sourceModel: platformStandIn.roomModel })
        verify(tree)
        app.flatPlatformRoomStructureModel = tree
    }

    function cleanup() {
        app.flatPlatformRoomStructureModel = null
    }

    function feed(list) {
        verify(KorvantaDirectoryFeed.updateRooms(platformStandIn.roomModel, list))
        compare(platformStandIn.roomModel.size, list.length)
    }

    function roomById(id) {
        return platformStandIn.roomModel.getRoom(id)
    }

    // A panel whose content has loaded, with its structured list in place.
    function createPanel(properties) {
        const panel = createTemporaryObject(panelComponent, testCase, properties || {})
        verify(panel)
        tryVerify(function () { return panel.list !== null && panel.list.structuredList.item !== null },
                  5000, "the content loaded")
        return panel
    }

    function structuredListName(panel) {
        return panel.list.structuredList.item.objectName
    }

    function test_favorites_block_data() {
        return [
            { tag: "no favourites", favorites: [], shown: false },
            { tag: "a favourite room", favorites: ["r3"], shown: true },
            { tag: "a room inside a department", favorites: ["r121"], shown: true },
            { tag: "only a department and a meeting", favorites: ["d1", "m21"], shown: false }
        ]
    }

    function test_favorites_block(data) {
        feed(rooms)
        for (const id of data.favorites)
            roomById(id).favorite = true
        const panel = createPanel()
        const block = panel.list.favoritesBlock
        tryCompare(block, "visible", data.shown)
        compare(panel.favoritesShown, data.shown)
        // The structured list keeps its top margin only without the block above it.
        compare(panel.list.structuredList.item.includeTopMargin, !data.shown)
        if (!data.shown)
            return
        compare(findChild(block, "sidebarRoomListFavoritesCategory").text, "Favorite rooms")
        compare(findChild(block, "sidebarRoomListRoomsCategory").text, "Rooms")
        compare(panel.list.favorites.model.size, data.favorites.length)
        verify(panel.list.favorites.denseLayout)
        // The last favourite goes, and the block with it.
        roomById(data.favorites[0]).favorite = false
        tryCompare(block, "visible", false)
        verify(panel.list.structuredList.item.includeTopMargin)
    }

    // In the folder browser the block belongs to the top level only; the tree has no folders to
    // be in, so it keeps the block whatever is expanded.
    function test_favorites_only_at_the_root() {
        feed(rooms)
        roomById("r3").favorite = true
        layoutSetting.value = LayoutTypes.List
        const panel = createPanel()
        const block = panel.list.favoritesBlock
        const view = panel.list.structuredList.item
        compare(view.objectName, "pushViewRoomListStructured")
        tryCompare(block, "visible", true)
        view.show(roomById("d1"))
        verify(!panel.atRoot)
        compare(block.visible, false)
        verify(view.includeTopMargin)
        view.show(roomById("d12"))
        compare(block.visible, false)
        view.goBack()
        view.goBack()
        verify(view.atRoot)
        compare(block.visible, true)
        verify(!view.includeTopMargin)

        layoutSetting.value = LayoutTypes.Tree
        tryCompare(panel.list.structuredList.item, "objectName", "treeViewRoomListStructured")
        verify(panel.atRoot)
        app.flatPlatformRoomStructureModel.setExpandedForNode("d1", true)
        app.flatPlatformRoomStructureModel.setExpandedForNode("d12", true)
        compare(block.visible, true)
    }

    function test_layout_by_setting_and_feature_data() {
        return [
            { tag: "tree", value: LayoutTypes.Tree, feature: true, tree: true, after: LayoutTypes.List },
            { tag: "list", value: LayoutTypes.List, feature: true, tree: false, after: LayoutTypes.Tree },
            { tag: "a stored grid shows the browser", value: LayoutTypes.Grid, feature: true, tree: false,
              after: LayoutTypes.List },
            { tag: "tree without the feature", value: LayoutTypes.Tree, feature: false, tree: false },
            { tag: "list without the feature", value: LayoutTypes.List, feature: false, tree: false }
        ]
    }

    function test_layout_by_setting_and_feature(data) {
        feed(rooms)
        layoutSetting.value = data.value
        features.featureRoomListTreeViewAvailable = data.feature
        const panel = createPanel()
        compare(structuredListName(panel), data.tree ? "treeViewRoomListStructured" : "pushViewRoomListStructured")
        const footer = panel.list.footer
        compare(footer.visible, data.feature)
        const flickable = panel.list.flickable
        // The list fills the panel from its top and ends above a shown footer, at the panel's
        // bottom without it.
        compare(flickable.mapToItem(panel, 0, 0).y, 0)
        const last = data.feature ? footer : flickable
        compare(last.mapToItem(panel, 0, last.height).y, panel.height)
        compare(flickable.height + (data.feature ? footer.height : 0), panel.height)
        if (!data.feature)
            return
        compare(footer.height, DesignTokens.sizeHeightListItemXSmall)
        const button = footer.layoutButton
        verify(button.visible)
        compare(button.text, data.value === LayoutTypes.List ? "Tree layout" : "List layout")
        mouseClick(button)
        compare(layoutSetting.value, data.after)
        tryCompare(panel.list.structuredList.item, "objectName",
                   data.after === LayoutTypes.Tree ? "treeViewRoomListStructured" : "pushViewRoomListStructured")
        // The feature withdrawn: the browser and no footer, whatever the setting says.
        features.featureRoomListTreeViewAvailable = false
        compare(footer.visible, false)
        tryCompare(panel.list.structuredList.item, "objectName", "pushViewRoomListStructured")
    }

    function test_controls_on_hover_only_when_narrow_data() {
        return [
            { tag: "narrow tree", width: 300, layout: LayoutTypes.Tree, onHover: true },
            { tag: "just below 360", width: 359, layout: LayoutTypes.List, onHover: true },
            { tag: "at 360", width: 360, layout: LayoutTypes.Tree, onHover: false },
            { tag: "wide browser", width: 450, layout: LayoutTypes.List, onHover: false }
        ]
    }

    function test_controls_on_hover_only_when_narrow(data) {
        feed(rooms)
        roomById("r3").favorite = true
        layoutSetting.value = data.layout
        const panel = createPanel({ width: data.width })
        compare(panel.list.structuredList.item.preferToShowControlsOnHover, data.onHover)
        compare(panel.list.favorites.preferToShowControlsOnHover, data.onHover)
        // And down to the room items themselves.
        tryVerify(function () {
            const row = findChild(panel.list.favorites, "roomListFlatRow_r3")
            return row && row.item
        })
        compare(findChild(panel.list.favorites, "roomListFlatRow_r3").item.preferToShowControlsOnHover, data.onHover)
    }

    // Enough rooms at the top level and in a department to scroll a short panel.
    function manyRooms() {
        const list = [{ id: "dept", name: "Department", type: "department", sortIndex: 0 }]
        for (let i = 0; i < 30; ++i) {
            const number = (i < 10 ? "0" : "") + i
            list.push({ id: "top" + number, name: "Room " + number, sortIndex: i + 1 })
            list.push({ id: "in" + number, name: "Inner " + number, parentId: "dept", sortIndex: i })
        }
        return list
    }

    function test_opening_a_folder_scrolls_to_the_top() {
        feed(manyRooms())
        roomById("top05").favorite = true
        layoutSetting.value = LayoutTypes.List
        const panel = createPanel({ height: 300 })
        const flickable = panel.list.flickable
        const view = panel.list.structuredList.item
        const top = findChild(panel, "sidebarRoomListFadeoutTop")
        const bottom = findChild(panel, "sidebarRoomListFadeoutBottom")
        tryVerify(function () { return flickable.contentHeight > 2 * flickable.height }, 5000, "the list scrolls")
        verify(flickable.atYBeginning)
        compare(top.visible, false)
        compare(bottom.visible, true)
        // Scrolled to its end: the top fades, the bottom no longer.
        flickable.positionViewAtEnd()
        verify(flickable.contentY > 0)
        tryCompare(top, "visible", true)
        tryCompare(bottom, "visible", false)

        view.show(roomById("dept"))
        compare(view.parentRoom, roomById("dept"))
        compare(flickable.contentY, flickable.originY)
        verify(flickable.atYBeginning)
        tryCompare(top, "visible", false)
        // Back at the top level from a scrolled folder: again at the top.
        flickable.contentY = 200
        view.goBack()
        verify(view.atRoot)
        compare(flickable.contentY, flickable.originY)
        // A folder opened by a click on its row as well.
        tryVerify(function () { return view.isAnimationFinished })
        const row = findChild(view, "pushViewRow_dept")
        tryVerify(function () { return row.item !== null })
        mouseClick(row.item)
        compare(view.parentRoom, roomById("dept"))
        verify(flickable.atYBeginning)
    }
}
