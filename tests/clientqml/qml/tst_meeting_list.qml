import QtQuick
import QtTest
import qtvexo
import Quintel
import Korvanta.Style.Tokens
import Korvanta.Components
import KorvantaTest

// The meeting list: each meeting's line for its state, the first three meetings until the user
// expands the list (canceled and no longer joinable ones never counted), and the meeting menu,
// which edits through the meeting service and offers a room's details only with a room.
TestCase {
    id: testCase
    name: "MeetingList"
    width: 700
    height: 700
    visible: true
    when: windowShown

    // The main window's pieces the list and its menu read.
    QtObject {
        id: app
        property QtObject dialogMeetingContext: null
        property var roomDetailRequests: []
        function openRoomDetailsDialog(room, contentType) {
            roomDetailRequests = roomDetailRequests.concat([[room, contentType]])
        }
    }

    QtObject {
        id: serviceStandIn
        property string roomId: ""
        property string subroomId: ""
        property bool connected: false
        function joinRoom(roomId, subroomId) {}
    }

    QtObject {
        id: platformStandIn
        property QtObject userModel: null
        property QtObject flatUserModel: null
    }

    QtObject {
        id: meetingManagerStandIn
        property var editRequests: []
        property var cancelRequests: []
        function requestEditMeetingUrl(id) { editRequests = editRequests.concat([id]) }
        function requestCancel(id) { cancelRequests = cancelRequests.concat([id]) }
    }

    Component {
        id: meetingStandIn
        QtObject {
            property string id: "m1"
            property string name: "Planning"
            property var startTime: new Date(2026, 4, 3, 9, 5)
            property var endTime: new Date(2026, 4, 3, 10, 30)
            property QtObject room: null
            property int state: MeetingState.Scheduled
            property int startsIn: 0
            property bool startsSoon: false
            property bool startsToday: false
        }
    }

    Component {
        id: roomStandIn
        QtObject {
            property string id: "r1"
            property string name: "Room"
            property bool isDepartment: false
            property bool isStaticRoom: true
            property bool joinable: true
        }
    }

    Component {
        id: meetingItemComponent
        ListItemPlatformMeeting {
            width: 500
            clientService: serviceStandIn
            platformManager: platformStandIn
        }
    }

    Component {
        id: menuComponent
        DialogMeetingContext {
            meetingManager: meetingManagerStandIn
            devMode: false
        }
    }

    Component {
        id: panelComponent
        PanelMeetingList {
            width: 500
        }
    }

    readonly property QtObject meetingModel: App.meetingManager ? App.meetingManager.meetingModel : null

    function init() {
        app.dialogMeetingContext = null
        app.roomDetailRequests = []
        meetingManagerStandIn.editRequests = []
        meetingManagerStandIn.cancelRequests = []
        KorvantaDirectoryFeed.clearMeetings(meetingModel)
    }

    function meeting(properties) {
        return createTemporaryObject(meetingStandIn, testCase, properties || {})
    }

    // The first matching state sets the line.
    function test_meetingTexts_data() {
        const start = new Date(2026, 4, 3, 9, 5)
        const date = Qt.formatDate(start, Qt.locale().dateFormat(Locale.ShortFormat))
        return [
            { tag: "ended", meeting: { state: MeetingState.Ended, startsSoon: true },
              text: "Has ended", calendar: false },
            { tag: "ongoing", meeting: { state: MeetingState.Ongoing, startsToday: true },
              text: "<b>Has started</b> · 09:05 to 10:30", calendar: false },
            { tag: "soon, start passed but not started", meeting: { startsSoon: true, startsIn: 0, startsToday: true },
              text: "<b>Starts soon</b> · 09:05 to 10:30", calendar: true },
            { tag: "in one minute", meeting: { startsSoon: true, startsIn: 1 },
              text: "<b>Starts in 1 minute</b> · 09:05 to 10:30", calendar: true },
            { tag: "in seven minutes", meeting: { startsSoon: true, startsIn: 7 },
              text: "<b>Starts in 7 minutes</b> · 09:05 to 10:30", calendar: true },
            { tag: "today", meeting: { startsToday: true, startsIn: 120 },
              text: "<b>Today</b> · 09:05 to 10:30", calendar: true },
            { tag: "another day", meeting: { startsIn: 5000 },
              text: date + " · 09:05 to 10:30", calendar: true },
            { tag: "canceled", meeting: { state: MeetingState.Canceled, startsSoon: true },
              text: date + " · 09:05 to 10:30", calendar: false },
        ]
    }

    function test_meetingTexts(data) {
        const item = createTemporaryObject(meetingItemComponent, testCase, { meeting: meeting(data.meeting) })
        verify(item)
        compare(item.description, data.text)
        compare(item.secondaryText.textFormat, Text.StyledText)
        compare(item.calendarIcon.visible, data.calendar)
        compare(item.calendarIcon.enabled, false)
        compare(item.userIndicator.visible, !data.calendar)
        // Editing is offered before the meeting has a room.
        compare(item.showMoreOptionsButton, true)
        compare(item.moreOptionsButton.text, "Meeting options")
    }

    function test_meetingNameIsPlainText() {
        const item = createTemporaryObject(meetingItemComponent, testCase,
                                           { meeting: meeting({ name: "<img src=\"http://127.0.0.1:1/x.png\"> & co" }) })
        compare(item.primaryText.textFormat, Text.PlainText)
        compare(item.text, "<img src=\"http://127.0.0.1:1/x.png\"> & co")
    }

    function feed(meetings) {
        const base = Date.now() + 3600 * 1000
        const records = meetings.map(function (m, i) {
            return { id: "m" + i, name: "Meeting " + i, start: base + i * 60000, end: base + i * 60000 + 1800000,
                     state: m.state === undefined ? MeetingState.Scheduled : m.state,
                     joinable: m.joinable === undefined ? true : m.joinable }
        })
        verify(KorvantaDirectoryFeed.updateMeetings(meetingModel, records))
    }

    function rowHeights(panel, count) {
        let sum = 0
        for (let i = 0; i < count; ++i)
            sum += panel.repeater.itemAt(i).height
        return sum
    }

    // How many meetings the list counts, and whether it then offers the expander.
    function test_threeAgainstFourMeetings_data() {
        const S = MeetingState.Scheduled
        return [
            { tag: "three", meetings: [{}, {}, {}], shown: 3, expander: false },
            { tag: "four", meetings: [{}, {}, {}, {}], shown: 4, expander: true },
            { tag: "four with one canceled", meetings: [{}, {}, { state: MeetingState.Canceled }, {}], shown: 3,
              expander: false },
            { tag: "four with one ended and no longer joinable",
              meetings: [{}, { state: MeetingState.Ended, joinable: false }, {}, {}], shown: 3, expander: false },
            { tag: "four with one ended and still joinable",
              meetings: [{}, { state: MeetingState.Ended, joinable: true }, {}, { state: MeetingState.Ongoing }],
              shown: 4, expander: true },
        ]
    }

    function test_threeAgainstFourMeetings(data) {
        feed(data.meetings)
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        tryCompare(panel, "count", data.shown)
        compare(panel.showsExpander, data.expander)
        compare(findChild(panel, "meetingListFooter").visible, data.expander)
        compare(findChild(panel, "meetingListEmpty").visible, false)
        const visibleRows = Math.min(data.shown, 3)
        // The rows that are shown load; the list is as high as they are.
        tryVerify(() => {
            for (let i = 0; i < visibleRows; ++i) {
                const row = panel.repeater.itemAt(i)
                if (!row || !row.meetingItem)
                    return false
            }
            return true
        })
        tryCompare(panel.listContainer, "height", rowHeights(panel, visibleRows) + 2 * DesignTokens.sizeSpacingXSmall)
        verify(rowHeights(panel, visibleRows) >= visibleRows * panel.itemHeight)
    }

    function test_expandingAnimatesAndAddingDoesNot() {
        feed([{}, {}, {}, {}])
        const panel = createTemporaryObject(panelComponent, testCase)
        tryCompare(panel, "count", 4)
        const label = findChild(panel, "meetingListExpanderLabel")
        compare(label.text, "Show more")
        tryVerify(() => panel.repeater.itemAt(2) && panel.repeater.itemAt(2).meetingItem)
        const collapsed = panel.listContainer.height
        mouseClick(panel.expander)
        verify(panel.expanded)
        tryCompare(panel, "heightAnimationRunning", true)
        // The label changes once the list has grown.
        compare(label.text, "Show more")
        tryCompare(panel, "heightAnimationRunning", false)
        compare(label.text, "Show less")
        tryVerify(() => panel.repeater.itemAt(3).meetingItem)
        tryCompare(panel.listContainer, "height", rowHeights(panel, 4) + 2 * DesignTokens.sizeSpacingXSmall)
        verify(panel.listContainer.height > collapsed)
        mouseClick(panel.expander)
        tryCompare(panel, "heightAnimationRunning", false)
        compare(label.text, "Show more")
        tryCompare(panel.listContainer, "height", collapsed)
        // A meeting arriving while collapsed keeps the height and moves nothing.
        feed([{}, {}, {}, {}, {}])
        tryCompare(panel, "count", 5)
        compare(panel.heightAnimationRunning, false)
        compare(panel.listContainer.height, collapsed)
    }

    function test_emptyList() {
        const panel = createTemporaryObject(panelComponent, testCase)
        compare(panel.count, 0)
        const empty = findChild(panel, "meetingListEmpty")
        verify(empty.visible)
        compare(empty.height, panel.itemHeight)
        compare(findChild(panel, "meetingListEmptyText").text, "No upcoming meetings")
        compare(panel.listContainer.visible, false)
        compare(panel.showsExpander, false)
    }

    // Which entries the menu offers, and what each one asks for.
    function test_menuEntries_data() {
        return [
            { tag: "meeting without a room", room: false, entry: "meetingContextEdit", edits: ["m1"], details: 0 },
            { tag: "meeting with a room: edit", room: true, entry: "meetingContextEdit", edits: ["m1"], details: 0 },
            { tag: "meeting with a room: details", room: true, entry: "meetingContextRoomDetails", edits: [], details: 1 },
        ]
    }

    function test_menuEntries(data) {
        const menu = createTemporaryObject(menuComponent, testCase)
        // Low in the window, so the menu above it is fully inside.
        const target = createTemporaryObject(meetingItemComponent, testCase, { meeting: meeting(), y: 450 })
        const room = data.room ? createTemporaryObject(roomStandIn, testCase) : null
        const theMeeting = meeting({ room: room })
        menu.open(theMeeting, target.moreOptionsButton)
        tryVerify(() => menu.isOpen && findChild(menu.item, "meetingContextEdit") !== null)
        compare(menu.meeting, theMeeting)
        compare(menu.targetItem, target.moreOptionsButton)
        const edit = findChild(menu.item, "meetingContextEdit")
        const details = findChild(menu.item, "meetingContextRoomDetails")
        tryVerify(() => menu.item.isOpen)
        verify(edit.visible)
        compare(details.visible, data.room)
        compare(findChild(menu.item, "meetingContextCancel").visible, false)
        // The entries have taken their places in the menu.
        tryVerify(() => !data.room || details.mapToItem(null, 0, 0).y > edit.mapToItem(null, 0, 0).y)
        mouseClick(findChild(menu.item, data.entry))
        compare(meetingManagerStandIn.editRequests, data.edits)
        compare(app.roomDetailRequests.length, data.details)
        if (data.details) {
            compare(app.roomDetailRequests[0][0], room)
            compare(app.roomDetailRequests[0][1], ContentRoomDetail.ContentType.Subrooms)
        }
        tryCompare(menu, "isOpen", false)
        compare(menu.meeting, null)
        compare(menu.targetItem, null)
    }

    function test_menuWithoutMeetingStaysClosed() {
        const menu = createTemporaryObject(menuComponent, testCase)
        KorvantaTestHelper.recordCriticalMessages()
        menu.open(null, null)
        const messages = KorvantaTestHelper.criticalMessages()
        verify(messages.some(m => m.indexOf("no meeting provided") !== -1), JSON.stringify(messages))
        compare(menu.isOpen, false)
    }

    function test_moreOptionsTogglesTheMenuForItsMeeting() {
        const menu = createTemporaryObject(menuComponent, testCase)
        app.dialogMeetingContext = menu
        const theMeeting = meeting()
        const item = createTemporaryObject(meetingItemComponent, testCase, { meeting: theMeeting })
        compare(item.contextDialogIsOpen, false)
        item.moreOptionsButton.clicked()
        tryCompare(menu, "isOpen", true)
        compare(menu.meeting, theMeeting)
        verify(item.contextDialogIsOpen)
        // Another item's menu is not this one's.
        const other = createTemporaryObject(meetingItemComponent, testCase, { meeting: meeting({ id: "m2" }) })
        compare(other.contextDialogIsOpen, false)
        item.moreOptionsButton.clicked()
        tryCompare(menu, "isOpen", false)
        compare(item.contextDialogIsOpen, false)
    }
}
