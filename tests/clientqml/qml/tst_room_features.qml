import QtQuick
import QtTest
import qtvexo 1.0
import Korvanta.Components
import Korvanta.Util
import KorvantaTest

// The host tools' feature switches over a room as the platform reports it (a write is only a
// request until the platform answers), and the room management entries: who sees the web links
// and the copy entry, what each opens, and the notice that only a successful copy shows.
TestCase {
    id: testCase
    name: "RoomFeatures"
    width: 500
    height: 900
    visible: true
    when: windowShown

    QtObject {
        id: app
        property QtObject currentRoom: null
        property QtObject selfUser: null
        property QtObject currentPlatformRoom: null
    }

    QtObject {
        id: fakeClientService
        property bool waitingRoomEnabled: false
    }

    // Records the notices it is asked to show.
    QtObject {
        id: fakeNotifications
        property var notices: []
        function notify(context, priority, title, text) {
            notices = notices.concat([{ priority: priority, title: title }])
        }
    }

    // Stands in for the application's copy of the attendance list.
    QtObject {
        id: fakeAttendance
        property bool succeed: true
        property var copies: []
        function copyAttendanceListToClipboard(subroom) {
            copies = copies.concat([subroom])
            return succeed
        }
    }

    Component {
        id: featuresComponent
        ListItemRoomFeatures {
            width: 400
            clientService: fakeClientService
        }
    }

    Component {
        id: manageComponent
        ListItemsManageRoom {
            width: 400
            notificationManager: fakeNotifications
        }
    }

    Component {
        id: userComponent
        QtObject {
            property bool admin: false
            property bool canPromote: false
        }
    }

    Component {
        id: platformRoomComponent
        QtObject {
            property bool isStaticRoom: true
        }
    }

    SignalSpy {
        id: requestSpy
        signalName: "requestRoomFeatureChange"
    }

    SignalSpy {
        id: selectedSpy
        signalName: "selected"
    }

    property QtObject room: null

    function init() {
        room = KorvantaTestHelper.createRoom({ id: "room-1", name: "Room 1" })
        app.currentRoom = room
        app.selfUser = null
        app.currentPlatformRoom = null
        fakeClientService.waitingRoomEnabled = false
        fakeNotifications.notices = []
        fakeAttendance.succeed = true
        fakeAttendance.copies = []
        requestSpy.clear()
        requestSpy.target = room
        selectedSpy.clear()
        ExternalLink.allowExternalLinks = true
        KorvantaTestHelper.clearOpenedUrls()
    }

    function cleanup() {
        ExternalLink.allowExternalLinks = true
    }

    function switchOf(features, property) {
        const item = findChild(features, "roomFeature_" + property)
        verify(item, property)
        return item
    }

    function test_switchesInOrderUnderTheirHeadings() {
        const features = createTemporaryObject(featuresComponent, testCase)
        const order = ["waitingRoomEnabled", "raiseHands", "hideRaisedHands", "allowCopyRoomInfo",
                       "disableJoinAndLeaveNotifications", "disableMiniWindow", "hideCameraOffOption",
                       "sixteenByNineVideos", "sortVideoGridAlphabetically", "centeredVideoGrid"]
        let previousY = -1
        for (const property of order) {
            const item = switchOf(features, property)
            const y = item.mapToItem(features, 0, 0).y
            verify(y > previousY, property + " below the switch before it")
            previousY = y
        }
        // Each heading stands above the first switch of its group.
        const headings = [["access", "waitingRoomEnabled"], ["moderation", "raiseHands"],
                          ["appearance", "sixteenByNineVideos"]]
        for (const pair of headings) {
            const heading = findChild(features, "roomFeatureCategory_" + pair[0])
            verify(heading && heading.visible, pair[0])
            verify(heading.mapToItem(features, 0, 0).y < switchOf(features, pair[1]).mapToItem(features, 0, 0).y)
        }
        compare(switchOf(features, "raiseHands").text, "Allow raise hand")
        compare(switchOf(features, "raiseHands").tooltipText, "Participants can virtually raise their hand.")
        compare(switchOf(features, "hideCameraOffOption").text, 'Disable "Camera off" feature')
    }

    function test_roomSwitchShowsTheReportedValue_data() {
        return [
            { tag: "raise hands", property: "raiseHands" },
            { tag: "hide raised hands", property: "hideRaisedHands" },
            { tag: "attendance list", property: "allowCopyRoomInfo" },
            { tag: "join and leave notices", property: "disableJoinAndLeaveNotifications" },
            { tag: "mini window", property: "disableMiniWindow" },
            { tag: "camera off", property: "hideCameraOffOption" },
            { tag: "16:9", property: "sixteenByNineVideos" },
            { tag: "alphabetical", property: "sortVideoGridAlphabetically" },
            { tag: "centred", property: "centeredVideoGrid" }
        ]
    }

    // A click asks for the inverted value; until the platform reports it the switch keeps the
    // room's value, a refused change never shows, and a reported one does.
    function test_roomSwitchShowsTheReportedValue(data) {
        const features = createTemporaryObject(featuresComponent, testCase)
        const item = switchOf(features, data.property)
        verify(!item.checked)

        mouseClick(item)
        compare(requestSpy.count, 1)
        compare(requestSpy.signalArguments[0][0], "room-1")
        compare(requestSpy.signalArguments[0][2], true)
        verify(!item.checked, "a refused change leaves the switch as the room has it")
        verify(!room[data.property])

        const reported = {}
        reported[data.property] = true
        verify(KorvantaTestHelper.updateRoom(room, reported))
        verify(item.checked)

        mouseClick(item)
        compare(requestSpy.count, 2)
        compare(requestSpy.signalArguments[1][2], false)
        verify(item.checked)
    }

    function test_waitingRoomSwitchWritesTheService() {
        const features = createTemporaryObject(featuresComponent, testCase)
        const item = switchOf(features, "waitingRoomEnabled")
        verify(!item.checked)
        mouseClick(item)
        verify(fakeClientService.waitingRoomEnabled)
        verify(item.checked)
        compare(requestSpy.count, 0)
        fakeClientService.waitingRoomEnabled = false
        verify(!item.checked, "follows the service, not the click")
    }

    function test_noRoomShowsUncheckedAndWritesNothing() {
        verify(KorvantaTestHelper.updateRoom(room, { raiseHands: true }))
        const features = createTemporaryObject(featuresComponent, testCase)
        const item = switchOf(features, "raiseHands")
        verify(item.checked)
        app.currentRoom = null
        verify(!item.checked)
        ignoreWarning(new RegExp("no room to switch the feature on raiseHands"))
        mouseClick(item)
        compare(requestSpy.count, 0)
        verify(!item.checked)
    }

    // Who sees what: administrators of a permanent room get the links, moderators only the copy
    // entry, and only while the room allows it.
    function test_whoSeesTheEntries_data() {
        return [
            { tag: "admin, static room", admin: true, moderator: true, platformStatic: true,
              links: true, copy: true },
            { tag: "admin, meeting", admin: true, moderator: true, platformStatic: false,
              links: false, copy: true },
            { tag: "admin, no directory room", admin: true, moderator: false, platformStatic: undefined,
              links: false, copy: true },
            { tag: "moderator, copy allowed", admin: false, moderator: true, allowCopy: true, platformStatic: true,
              links: false, copy: true },
            { tag: "moderator, copy not allowed", admin: false, moderator: true, allowCopy: false,
              platformStatic: true, links: false, copy: false },
            { tag: "participant, copy allowed", admin: false, moderator: false, allowCopy: true,
              platformStatic: true, links: false, copy: false }
        ]
    }

    function test_whoSeesTheEntries(data) {
        app.selfUser = createTemporaryObject(userComponent, testCase, { admin: data.admin, canPromote: data.moderator })
        if (data.platformStatic !== undefined)
            app.currentPlatformRoom = createTemporaryObject(platformRoomComponent, testCase,
                                                            { isStaticRoom: data.platformStatic })
        verify(KorvantaTestHelper.updateRoom(room, { allowCopyRoomInfo: !!data.allowCopy }))
        const features = createTemporaryObject(featuresComponent, testCase)
        const manage = features.manageRoomItems
        for (const name of ["manageRoomGeneralSettings", "manageRoomGuestLinks", "manageRoomGroupLinks",
                            "manageRoomDivider"])
            compare(findChild(manage, name).visible, data.links, name)
        compare(findChild(manage, "manageRoomCopyAttendanceList").visible, data.copy)
        compare(manage.visible, data.links || data.copy)
    }

    function test_copyPermissionFollowsTheRoom() {
        app.selfUser = createTemporaryObject(userComponent, testCase, { canPromote: true })
        const manage = createTemporaryObject(manageComponent, testCase)
        verify(!manage.visible)
        verify(KorvantaTestHelper.updateRoom(room, { allowCopyRoomInfo: true }))
        verify(manage.visible)
        verify(findChild(manage, "manageRoomCopyAttendanceList").visible)
        manage.show = false
        verify(!manage.visible)
    }

    function test_linksOpenTheRoomPages_data() {
        return [
            { tag: "room", entry: "manageRoomGeneralSettings", page: "/edit/general?" },
            { tag: "guest links", entry: "manageRoomGuestLinks", page: "/edit/external-members?" },
            { tag: "group links", entry: "manageRoomGroupLinks", page: "/edit/shareable-group-links?" }
        ]
    }

    function test_linksOpenTheRoomPages(data) {
        app.selfUser = createTemporaryObject(userComponent, testCase, { admin: true })
        app.currentPlatformRoom = createTemporaryObject(platformRoomComponent, testCase)
        const manage = createTemporaryObject(manageComponent, testCase)
        selectedSpy.target = manage
        // The menu hears of the choice before the page opens.
        let urlsWhenSelected = -1
        manage.selected.connect(function () { urlsWhenSelected = KorvantaTestHelper.openedUrls().length })
        mouseClick(findChild(manage, data.entry))
        compare(selectedSpy.count, 1)
        compare(urlsWhenSelected, 0)
        const urls = KorvantaTestHelper.openedUrls()
        compare(urls.length, 1)
        verify(urls[0].indexOf("room/room-1" + data.page) > 0, urls[0])
        compare(fakeNotifications.notices.length, 0)
    }

    // The notice appears only when the copy succeeded; outside a room the application's own copy
    // fails.
    function test_copyEntry_data() {
        return [
            { tag: "copied", application: false, succeed: true, notices: 1 },
            { tag: "copy failed", application: false, succeed: false, notices: 0 },
            { tag: "outside a room", application: true, notices: 0 }
        ]
    }

    function test_copyEntry(data) {
        app.selfUser = createTemporaryObject(userComponent, testCase, { admin: true })
        const manage = createTemporaryObject(manageComponent, testCase,
                                             data.application ? {} : { attendanceList: fakeAttendance })
        fakeAttendance.succeed = !!data.succeed
        selectedSpy.target = manage
        mouseClick(findChild(manage, "manageRoomCopyAttendanceList"))
        compare(selectedSpy.count, 1)
        compare(fakeAttendance.copies.length, data.application ? 0 : 1)
        compare(fakeNotifications.notices.length, data.notices)
        if (data.notices > 0) {
            compare(fakeNotifications.notices[0].priority, NotificationInfo.Priority_High)
            compare(fakeNotifications.notices[0].title, "The attendance list was copied to the clipboard.")
        }
    }

    // The copy is of the group the entries were given.
    function test_copyEntryPassesItsGroup() {
        app.selfUser = createTemporaryObject(userComponent, testCase, { admin: true })
        const group = createTemporaryObject(platformRoomComponent, testCase)
        const manage = createTemporaryObject(manageComponent, testCase,
                                             { attendanceList: fakeAttendance, subroom: group })
        mouseClick(findChild(manage, "manageRoomCopyAttendanceList"))
        compare(fakeAttendance.copies.length, 1)
        verify(fakeAttendance.copies[0] === group)
    }
}
