import QtQuick
import QtQuick.Templates as T
import QtTest
import Korvanta
import Korvanta.Style
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Components
import KorvantaTest

// The stage's sidebar: the one panel per visible content type, panels kept once loaded and the
// delayed preload, its width within the window, the grip's limits, the two-panel layout and its
// tabs, the room list's directory window and the small-screen title of full-window panels.
Item {
    id: root

    readonly property int hidden: ContentPanelManager.ContentPanel.Hidden
    readonly property int roomSubrooms: ContentPanelManager.ContentPanel.RoomSubrooms
    readonly property int waitingRoom: ContentPanelManager.ContentPanel.WaitingRoomControl
    readonly property int chat: ContentPanelManager.ContentPanel.Chat

    Window {
        id: app

        readonly property QtObject contentPanelManager: QtObject {
            id: manager

            property int visibleContentType: ContentPanelManager.ContentPanel.Hidden
            property var unavailable: []
            property var requests: []
            property int hideCount: 0

            function isContentTypeAvailable(type) {
                return unavailable.indexOf(type) < 0
            }
            function showContentType(type) {
                requests = requests.concat([type])
                visibleContentType = type
            }
            function hideContent() {
                hideCount += 1
                visibleContentType = ContentPanelManager.ContentPanel.Hidden
            }
        }
        readonly property QtObject settings: QtObject {
            readonly property QtObject sidebarWidth: QtObject {
                id: widthSetting
                property var value: 408
                readonly property var defaultValue: Style.defaultSidebarWidth
            }
            readonly property QtObject enableResponsiveTabs: QtObject {
                id: responsiveTabs
                property bool value: true
            }
        }
        readonly property QtObject helpers: QtObject {
            id: helpers
            property bool mayShowRaisedHands: true
            function localUserIsAllowedToDisplayRaisedHands() {
                return mayShowRaisedHands
            }
        }
        readonly property QtObject raisedHandsProxyModelAll: QtObject {
            id: raisedHands
            property int raisedHandCount: 0
        }
        readonly property ListModel waitingNonAdminProxyModel: ListModel {
            property int size: count
        }
        readonly property ListModel subroomProxyModel: ListModel {
            property int size: count
        }
        readonly property QtObject analytics: QtObject {
            property bool enableSidebarActivationEvents: false
            function trackAppEvent(name, properties) {}
            function trackPageView(name, properties, url) {}
        }

        width: 1400
        height: 800
        visible: true
    }

    Component {
        id: sidebarComponent
        Sidebar {
            height: 700
            anchors.right: parent ? parent.right : undefined
        }
    }

    Component {
        id: currentRoomComponent
        PanelSidebarResponsiveCurrentRoom {
            height: 600
        }
    }

    Component {
        id: headerComponent
        HeaderResponsivePanelSidebarCurrentRoom {}
    }

    Component {
        id: roomListComponent
        PanelSidebarRoomList {
            width: 300
            height: 400
        }
    }

    Component {
        id: fakeViewComponent
        Item {
            property int backClicks: 0
            property int settingsClicks: 0
            property int helpClicks: 0
            readonly property alias backButton: back
            readonly property alias settingsButton: settings
            readonly property alias helpButton: help

            width: 400
            height: 300

            ButtonRoundBack {
                id: back
                onClicked: parent.backClicks += 1
            }
            ButtonRound {
                id: settings
                icon.source: "qrc:/settings.svg"
                text: "Settings"
                onClicked: parent.settingsClicks += 1
            }
            ButtonRound {
                id: help
                icon.source: "qrc:/help.svg"
                text: "Help"
                onClicked: parent.helpClicks += 1
            }
        }
    }

    Component {
        id: waitingRoomComponent
        PanelSidebarWaitingRoomControl {
            width: 400
            height: 600
        }
    }

    Component {
        id: titleComponent
        PanelAppStateViewSmallScreenTitle {}
    }

    TestCase {
        id: testCase

        name: "Sidebar"
        when: windowShown

        function init() {
            app.width = 1400
            manager.visibleContentType = root.hidden
            manager.unavailable = []
            manager.requests = []
            manager.hideCount = 0
            widthSetting.value = Style.defaultSidebarWidth
            responsiveTabs.value = true
            helpers.mayShowRaisedHands = true
            raisedHands.raisedHandCount = 0
            app.waitingNonAdminProxyModel.clear()
        }

        function makeSidebar(properties) {
            const sidebar = createTemporaryObject(sidebarComponent, app.contentItem, properties || {})
            verify(sidebar)
            return sidebar
        }

        function panels(sidebar) {
            return {
                room: findChild(sidebar, "sidebarPanelCurrentRoom"),
                chat: findChild(sidebar, "sidebarPanelChat"),
                transcription: findChild(sidebar, "sidebarPanelTranscription"),
                toolbox: findChild(sidebar, "sidebarPanelToolbox"),
                rooms: findChild(sidebar, "sidebarPanelRooms"),
                settings: findChild(sidebar, "sidebarPanelSettings")
            }
        }

        function test_panelPerContentType_data() {
            const types = ContentPanelManager.ContentPanel
            return [
                { tag: "participants", type: types.RoomSubrooms, state: "multi_panel_sidebar_room", panel: "room" },
                { tag: "waiting room", type: types.WaitingRoomControl, state: "multi_panel_sidebar_room", panel: "room" },
                { tag: "chat", type: types.Chat, state: "chat", panel: "chat" },
                { tag: "rooms", type: types.Rooms, state: "rooms", panel: "rooms" },
                { tag: "transcription", type: types.Transcription, state: "multi_panel_sidebar_transcription",
                  panel: "transcription" },
                { tag: "translation", type: types.Translation, state: "multi_panel_sidebar_transcription",
                  panel: "transcription" },
                { tag: "toolbox", type: types.Toolbox, state: "toolbox", panel: "toolbox" },
                { tag: "settings", type: types.Settings, state: "settings", panel: "settings" },
                { tag: "hidden", type: types.Hidden, state: "", panel: "" },
            ]
        }

        function test_panelPerContentType(data) {
            manager.visibleContentType = data.type
            const sidebar = makeSidebar()
            compare(sidebar.state, data.state)
            const all = panels(sidebar)
            for (const name in all)
                compare(all[name].visible, name === data.panel, name)
        }

        // Shown, the panel loads its content; hidden again, it keeps it. The transcription pair
        // shows the sub-panel of the visible type.
        function test_shownPanelLoadsAndStaysLoaded_data() {
            const types = ContentPanelManager.ContentPanel
            return [
                { tag: "transcription", type: types.Transcription, panel: "transcription",
                  content: "panelSidebarTranscription", other: "panelSidebarTranslation" },
                { tag: "translation", type: types.Translation, panel: "transcription",
                  content: "panelSidebarTranslation", other: "panelSidebarTranscription" },
                { tag: "toolbox", type: types.Toolbox, panel: "toolbox", content: "panelSidebarToolbox" },
                { tag: "chat", type: types.Chat, panel: "chat", content: "sidebarGroupChat" },
                { tag: "settings", type: types.Settings, panel: "settings", content: "listSubViewSettings" },
            ]
        }

        function test_shownPanelLoadsAndStaysLoaded(data) {
            const sidebar = makeSidebar()
            const panel = panels(sidebar)[data.panel]
            verify(!panel.load, "not loaded before it is shown or preloaded")
            manager.visibleContentType = data.type
            verify(panel.visible)
            verify(panel.load)
            tryVerify(function () {
                const content = findChild(panel, data.content)
                return content !== null && content.visible && content.width > 0
            })
            if (data.other) {
                const other = findChild(panel, data.other)
                verify(!other || !other.visible, "only the selected sub-panel shows")
            }
            manager.visibleContentType = root.hidden
            verify(!panel.visible)
            verify(panel.load, "a shown panel stays loaded")
            verify(panel.wasLoaded)
            verify(findChild(panel, data.content), "with its content")
        }

        function test_panelsStayLoadedAndPreload() {
            const started = Date.now()
            const sidebar = makeSidebar()
            const all = panels(sidebar)
            verify(!all.room.load && !all.chat.load && !all.transcription.load && !all.toolbox.load
                   && !all.rooms.load, "nothing loads at once")

            manager.visibleContentType = root.chat
            verify(all.chat.visible)
            tryVerify(function () { return findChild(sidebar, "sidebarGroupChat") !== null })
            manager.visibleContentType = ContentPanelManager.ContentPanel.Rooms
            verify(all.rooms.visible && !all.chat.visible)
            verify(all.chat.load, "a shown panel stays loaded")
            verify(findChild(sidebar, "sidebarGroupChat"), "with its content")
            manager.visibleContentType = root.hidden
            verify(all.rooms.load && all.rooms.wasLoaded)
            verify(!all.room.load, "the participants wait for the preload")

            tryVerify(function () { return sidebar.preloaded }, 10000)
            verify(Date.now() - started >= 3000, "the preload waits")
            verify(all.room.load)
            verify(all.transcription.load)
            verify(!all.toolbox.load, "the toolbox waits until it is first shown")
            tryCompare(all.room.contentLoader, "status", Loader.Ready)
            tryCompare(all.transcription.contentLoader, "status", Loader.Ready)
            verify(!all.room.visible && !all.transcription.visible, "preloading shows nothing")
        }

        function test_widthWithinTheWindow_data() {
            return [
                { tag: "stored width fits", window: 1400, stored: 408, squeezed: false },
                { tag: "window too narrow: the available width", window: 380, stored: 408, squeezed: true },
            ]
        }

        function test_widthWithinTheWindow(data) {
            app.width = data.window
            widthSetting.value = data.stored
            const sidebar = makeSidebar()
            const available = data.window - sidebar.flap.width
            compare(sidebar.availableWidth, available)
            compare(sidebar.implicitWidth, Math.min(data.stored, available))
            compare(sidebar.squeezed, data.squeezed)
            if (data.squeezed)
                verify(sidebar.flap.show, "a squeezed sidebar keeps its flap")
        }

        function test_floatingSidebarShowsItsFlapAndShadow() {
            const sidebar = makeSidebar({ floatingSidebar: true })
            verify(sidebar.flap.show)
            verify(sidebar.enableDropShadow)
            verify(findChild(sidebar, "sidebarPanelCurrentRoom").sidebarHasDropShadow)
        }

        // x is measured from the sidebar's left edge.
        function test_flapShowsWhileThePointerIsNear_data() {
            return [
                { tag: "over the sidebar", x: 100, shows: true },
                { tag: "in the margin to its left", x: -DesignTokens.sizeHeightButtonXLarge + 4, shows: true },
                { tag: "further left, over the stage", x: -DesignTokens.sizeHeightButtonXLarge - 40, shows: false },
            ]
        }

        function test_flapShowsWhileThePointerIsNear(data) {
            const sidebar = makeSidebar()
            tryCompare(sidebar, "x", app.width - sidebar.width)
            mouseMove(app.contentItem, 10, 10)
            tryCompare(sidebar.flap, "show", false)
            mouseMove(app.contentItem, sidebar.x + data.x, 300)
            tryCompare(sidebar.flap, "show", data.shows)
        }

        function test_flapClosesThePanel() {
            manager.visibleContentType = ContentPanelManager.ContentPanel.Chat
            const sidebar = makeSidebar({ floatingSidebar: true })
            tryVerify(function () { return sidebar.flap.shown })
            const control = findChild(sidebar.flap, "sidebarFlapControl")
            tryVerify(function () { return control.visible })
            mouseClick(control)
            compare(manager.hideCount, 1)
            compare(manager.visibleContentType, root.hidden)
        }

        // Presses the grip with the cursor at `fromX`, moves the cursor by `travel` to the left.
        function drag(sidebar, fromX, travel) {
            const grip = sidebar.grip
            KorvantaTestHelper.setCursorPos(fromX, 300)
            mousePress(grip, grip.width / 2, 100)
            verify(sidebar.isResizing)
            const at = KorvantaTestHelper.setCursorPos(fromX - travel, 300)
            compare(at.x, fromX - travel, "the cursor moved")
            mouseMove(grip, grip.width / 2 - 1, 101)
        }

        function test_gripClamp_data() {
            return [
                { tag: "wider", window: 1400, travel: 40, expected: Style.defaultSidebarWidth + 40 },
                { tag: "beyond the maximum", window: 1400, travel: 2000, expected: Style.maximumSidebarWidth },
                { tag: "below the minimum", window: 1400, travel: -2000, expected: Style.minimumSidebarWidth },
                { tag: "window narrower than the maximum: the available width", window: 560, travel: 2000,
                  expected: -1 },
            ]
        }

        function test_gripClamp(data) {
            app.width = data.window
            const sidebar = makeSidebar()
            const expected = data.expected >= 0 ? data.expected : data.window - sidebar.flap.width
            verify(expected < Style.maximumSidebarWidth || data.expected >= 0)
            drag(sidebar, 700, data.travel)
            compare(widthSetting.value, expected)
            compare(Math.round(expected), expected, "whole pixels")
            mouseRelease(sidebar.grip, sidebar.grip.width / 2 - 1, 101)
            verify(!sidebar.isResizing)
        }

        function test_gripDoubleClickRestoresTheDefault() {
            widthSetting.value = 500
            const sidebar = makeSidebar()
            const grip = sidebar.grip
            drag(sidebar, 700, 30)
            compare(widthSetting.value, 530)
            mouseRelease(grip, grip.width / 2 - 1, 101)
            mouseDoubleClickSequence(grip, grip.width / 2, 100)
            compare(widthSetting.value, Style.defaultSidebarWidth)
            verify(!sidebar.isResizing)
        }

        // The second press of a double click starts a resize from the dragged width; a move
        // between the double click and the release must not bring that width back.
        function test_strayMoveAfterDoubleClick() {
            widthSetting.value = 500
            const sidebar = makeSidebar()
            const grip = sidebar.grip
            KorvantaTestHelper.setCursorPos(700, 300)
            mousePress(grip, grip.width / 2, 100)
            mouseRelease(grip, grip.width / 2, 100)
            mousePress(grip, grip.width / 2, 100)
            verify(sidebar.isResizing)
            grip.doubleClicked(null)
            compare(widthSetting.value, Style.defaultSidebarWidth)
            verify(!sidebar.isResizing)
            KorvantaTestHelper.setCursorPos(640, 300)
            mouseMove(grip, grip.width / 2 + 2, 102)
            mouseRelease(grip, grip.width / 2 + 2, 102)
            compare(widthSetting.value, Style.defaultSidebarWidth)
        }

        function test_responsiveLayout_data() {
            const threshold2 = Math.trunc(0.7 * Style.defaultSidebarWidth * 2)
            const threshold1 = Math.trunc(0.7 * Style.defaultSidebarWidth)
            return [
                { tag: "wide enough for two: side by side", width: threshold2 + 1, visible: root.roomSubrooms,
                  state: "responsive", primary: true, secondary: true, header: false },
                { tag: "at the threshold: only the selected", width: threshold2, visible: root.roomSubrooms,
                  state: "primary_content", primary: true, secondary: false, header: true },
                { tag: "waiting room selected", width: 400, visible: root.waitingRoom,
                  state: "secondary_content", primary: false, secondary: true, header: true },
                { tag: "responsive tabs off", width: 1000, tabs: false, visible: root.roomSubrooms,
                  state: "primary_content", primary: true, secondary: false, header: true },
                { tag: "no waiting room: one sub-panel wide enough", width: threshold1 + 1,
                  visible: root.roomSubrooms, unavailable: [root.waitingRoom],
                  state: "responsive", primary: true, secondary: false, header: false },
                { tag: "no waiting room, at its threshold", width: threshold1, visible: root.roomSubrooms,
                  unavailable: [root.waitingRoom], state: "primary_content", primary: true, secondary: false,
                  header: false },
                { tag: "neither type visible", width: 400, visible: root.chat,
                  state: "", primary: false, secondary: false, header: true },
            ]
        }

        function test_responsiveLayout(data) {
            manager.unavailable = data.unavailable || []
            manager.visibleContentType = data.visible
            responsiveTabs.value = data.tabs !== false
            const panel = createTemporaryObject(currentRoomComponent, app.contentItem, { width: data.width })
            // Complete at once: nothing to wait for, so never a busy indicator.
            compare(panel.contentLoader.status, Loader.Ready)
            compare(panel.busyIndicatorShown, false)
            compare(panel.state, data.state)
            compare(panel.showPrimaryContent, data.primary)
            compare(panel.showSecondaryContent, data.secondary)
            compare(panel.headerShown, data.header)
            compare(!!panel.headerItemLoaded, data.header)
            compare(panel.backgroundVisible, data.state !== "responsive")
            compare(panel.background.visible, data.state !== "responsive")
            const primary = findChild(panel, "responsivePanelPrimaryLoader")
            const secondary = findChild(panel, "responsivePanelSecondaryLoader")
            compare(primary.visible, data.primary)
            compare(secondary.visible, data.secondary)
            compare(secondary.active, data.unavailable === undefined, "a sub-panel loads while available")
            const shown = (data.primary ? 1 : 0) + (data.secondary ? 1 : 0)
            if (data.state === "responsive") {
                const each = Math.floor((data.width - DesignTokens.sizeSpacingXSmall * (shown - 1)) / shown)
                compare(panel.contentWidth, each)
                compare(primary.width, each)
                if (data.secondary)
                    tryCompare(secondary, "x", each + DesignTokens.sizeSpacingXSmall)
            } else if (shown === 1) {
                compare((data.primary ? primary : secondary).width, data.width)
            }
            if (data.primary) {
                tryVerify(function () { return primary.item !== null })
                compare(primary.item.visible, true)
                compare(primary.item.background.visible, data.state === "responsive")
            }
        }

        function test_responsiveShadowOnlySideBySide_data() {
            return [
                { tag: "side by side: the sub-panels cast it", width: 900, outer: false, inner: true },
                { tag: "one panel: the sidebar panel casts it", width: 400, outer: true, inner: false },
            ]
        }

        function test_responsiveShadowOnlySideBySide(data) {
            manager.visibleContentType = root.roomSubrooms
            const panel = createTemporaryObject(currentRoomComponent, app.contentItem,
                                                { width: data.width, sidebarHasDropShadow: true })
            compare(panel.enableDropShadow, data.outer)
            compare(panel.enableDropShadowContent, data.inner)
            const primary = findChild(panel, "responsivePanelPrimaryLoader")
            tryVerify(function () { return primary.item !== null })
            compare(primary.item.enableDropShadow, data.inner)
        }

        function test_headerTabs_data() {
            return [
                { tag: "participants shown, nothing pending", visible: root.roomSubrooms, hands: 0, waiting: 0,
                  roomChecked: true, handChip: false, waitingChip: false },
                { tag: "raised hands and people waiting", visible: root.waitingRoom, hands: 3, waiting: 2,
                  roomChecked: false, handChip: true, waitingChip: true },
                { tag: "raised hands the user may not see", visible: root.roomSubrooms, hands: 3, waiting: 0,
                  mayShow: false, roomChecked: true, handChip: false, waitingChip: false },
            ]
        }

        function test_headerTabs(data) {
            manager.visibleContentType = data.visible
            helpers.mayShowRaisedHands = data.mayShow !== false
            raisedHands.raisedHandCount = data.hands
            for (let i = 0; i < data.waiting; ++i)
                app.waitingNonAdminProxyModel.append({ name: "w" + i })
            const holder = createTemporaryQmlObject("import QtQuick; Item { width: 500 }", app.contentItem)
            const header = createTemporaryObject(headerComponent, holder)
            compare(header.Accessible.name, "Room sidebar menu")
            compare(header.roomTab.text, "Room")
            compare(header.waitingRoomTab.text, "Waiting room")
            compare(header.roomTab.checked, data.roomChecked)
            compare(header.waitingRoomTab.checked, !data.roomChecked)
            compare(header.roomTab.showTrailing, data.handChip)
            compare(header.waitingRoomTab.showTrailing, data.waitingChip)
            if (data.waitingChip) {
                const chip = findChild(header, "headerChipWaitingUsers")
                verify(chip)
                compare(chip.count, data.waiting)
                compare(chip.onPanel, header.waitingRoomTab.checked)
            }
            mouseClick(data.roomChecked ? header.waitingRoomTab : header.roomTab)
            compare(manager.requests, [data.roomChecked ? root.waitingRoom : root.roomSubrooms])
        }

        // A sidebar in a narrow window: each tab's chip stays inside its tab, the label giving
        // way, so the bar's clip cuts no chip.
        function test_headerChipsInsideNarrowTabs_data() {
            return [
                { tag: "sidebar of a 360 window, waiting room shown", width: 312, visible: root.waitingRoom,
                  count: 12 },
                { tag: "sidebar of a 360 window, room shown", width: 312, visible: root.roomSubrooms, count: 12 },
                { tag: "one waiting, no hands", width: 312, visible: root.waitingRoom, count: 1, hands: 0 },
                { tag: "narrower still", width: 240, visible: root.waitingRoom, count: 12 },
                { tag: "a wide bar narrowed: the icons go", width: 312, visible: root.waitingRoom, count: 1,
                  hands: 0, from: 600 },
            ]
        }

        function test_headerChipsInsideNarrowTabs(data) {
            manager.visibleContentType = data.visible
            helpers.mayShowRaisedHands = true
            const hands = data.hands === undefined ? data.count : data.hands
            raisedHands.raisedHandCount = hands
            for (let i = 0; i < data.count; ++i)
                app.waitingNonAdminProxyModel.append({ name: "w" + i })
            const holder = createTemporaryQmlObject("import QtQuick; Item {}", app.contentItem)
            holder.width = data.from || data.width
            const header = createTemporaryObject(headerComponent, holder)
            if (data.from) {
                compare(header.textOnly, false)
                tryVerify(function () { return findChild(header, "headerChipWaitingUsers") !== null })
                holder.width = data.width
                verify(header.textOnly)
            }
            const tabs = [[header.waitingRoomTab, "headerChipWaitingUsers"]]
            if (hands > 0)
                tabs.push([header.roomTab, "headerChipRaisedHands"])
            for (const entry of tabs) {
                const tab = entry[0]
                const chip = findChild(header, entry[1])
                verify(chip, entry[1])
                tryVerify(function () { return chip.width > 0 })
                // The tab's row lays itself out before the next frame.
                function place() {
                    const left = chip.mapToItem(tab, 0, 0).x
                    return { left: left, right: left + chip.width, inHeader: chip.mapToItem(header, chip.width, 0).x }
                }
                tryVerify(function () { const p = place(); return p.left >= 0 && p.right <= tab.width }, 5000,
                          entry[1] + " at " + place().left + " to " + place().right + " in a tab " + tab.width + " wide")
                verify(place().inHeader <= header.width, entry[1] + " ends past the bar at " + place().inHeader)
                compare(tab.width, header.preferredTabBarItemWidth)
            }
        }

        function test_headerTextOnlyWhenNarrow_data() {
            const limit = 0.9 * Style.defaultSidebarWidth
            return [
                { tag: "narrower than the limit: text only", width: Math.floor(limit) - 1, textOnly: true },
                { tag: "at the limit: icon and text", width: Math.ceil(limit), textOnly: false },
            ]
        }

        function test_headerTextOnlyWhenNarrow(data) {
            const holder = createTemporaryQmlObject("import QtQuick; Item {}", app.contentItem)
            holder.width = data.width
            const header = createTemporaryObject(headerComponent, holder)
            const display = data.textOnly ? T.AbstractButton.TextOnly : T.AbstractButton.TextBesideIcon
            compare(header.width, data.width)
            compare(header.roomTab.display, display)
            compare(header.waitingRoomTab.display, display)
        }

        function test_roomListHoldsTheDirectoryWhileVisibleAndAtStart() {
            const started = Date.now()
            const panel = createTemporaryObject(roomListComponent, app.contentItem, { show: false })
            verify(panel.directoryServiceHeld, "held from creation, before it is shown")
            tryVerify(function () { return !panel.directoryServiceHeld }, 15000)
            verify(Date.now() - started >= 5000, "for the start window at least")
            panel.show = true
            verify(panel.directoryServiceHeld, "held while visible")
            panel.show = false
            verify(!panel.directoryServiceHeld)
        }

        // The admit list asks for the join list or the note editor; their back requests return.
        function test_waitingRoomNavigation_data() {
            return [
                { tag: "join waiting people", request: "goToWaitingUserJoin", page: "listSubViewWaitingUserJoin" },
                { tag: "edit the welcome note", request: "goToWaitingRoomCustomMessage",
                  page: "listSubViewWaitingRoomCustomize" },
            ]
        }

        function test_waitingRoomNavigation(data) {
            const panel = createTemporaryObject(waitingRoomComponent, app.contentItem)
            compare(panel.title, "Waiting room")
            tryVerify(function () { return panel.stackView !== null })
            const stack = panel.stackView
            const admit = stack.rootView
            compare(admit.objectName, "listSubViewWaitingUserAdmit")
            compare(admit.showHeader, false)
            compare(stack.anchors.topMargin, DesignTokens.sizeSpacingXSmall)
            admit[data.request]()
            compare(stack.currentView.objectName, data.page)
            compare(stack.anchors.topMargin, 0)
            stack.currentView.goBack()
            verify(stack.atRoot)
            compare(stack.currentView, admit)
            compare(stack.anchors.topMargin, DesignTokens.sizeSpacingXSmall)
        }

        function test_smallScreenTitle_data() {
            return [
                { tag: "with the back button", back: true },
                { tag: "without", back: false },
            ]
        }

        function test_smallScreenTitle(data) {
            const view = createTemporaryObject(fakeViewComponent, app.contentItem)
            const title = createTemporaryObject(titleComponent, view, {
                parentBaseAppStateView: view, showBackButton: data.back, text: "Sign in <b>now</b>"
            })
            compare(title.active, false, "inactive unless asked")
            compare(title.item, null)
            title.active = true
            verify(title.item)
            compare(title.item.height, DesignTokens.sizeHeightListItemSmall)
            const text = findChild(title, "smallScreenTitleText")
            compare(text.text, "Sign in <b>now</b>")
            compare(text.textFormat, Text.PlainText)
            const back = findChild(title, "smallScreenTitleBackButton")
            compare(back.visible, data.back)
            const settings = findChild(title, "smallScreenTitleSettingsButton")
            const help = findChild(title, "smallScreenTitleHelpButton")
            compare(settings.icon.source, view.settingsButton.icon.source)
            compare(settings.text, "Settings")
            compare(help.icon.source, view.helpButton.icon.source)
            compare(help.text, "Help")
            verify(settings.flat && help.flat)
            mouseClick(settings)
            mouseClick(help)
            compare(view.settingsClicks, 1)
            compare(view.helpClicks, 1)
            if (data.back) {
                mouseClick(back)
                compare(view.backClicks, 1)
            }
        }
    }
}
