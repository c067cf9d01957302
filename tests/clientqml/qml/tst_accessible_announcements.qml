import QtQuick
import QtTest
import qtvexo
import Quintel
import Quintel.Accessibility
import Korvanta.Accessibility
import Korvanta.Settings

// The screen-reader queue (spacing as lower bounds, order), the texts built from the main window's
// state, and the notices that reach the announcements through the native managers.
TestCase {
    id: testCase
    name: "AccessibleAnnouncements"

    QtObject {
        id: mainWindowStandIn

        property QtObject settings: appSettings
        property var currentRoom: ({ name: "Daily" })
        property bool selfUserIsInWaitingRoom: false
        property QtObject userProxyModelWithSpectators: QtObject {
            property int size: 6
        }
        property QtObject directMessageProxyModel: QtObject {
            signal newMessage(var chatMsg)
        }
    }

    DynSettingsApp { id: appSettings }

    AccessibleAnnouncements {
        id: announcements
        mainWindow: mainWindowStandIn
    }

    SignalSpy {
        id: passed
        target: announcements
        signalName: "announcementPassed"
    }

    property var passedAt: []

    Connections {
        target: announcements
        function onAnnouncementPassed(message) {
            testCase.passedAt.push(Date.now())
        }
    }

    NotificationContext {
        id: context
        name: "test"
    }

    function init() {
        tryCompare(announcements, "pendingCount", 0, 10000)
        wait(400)
        passed.clear()
        passedAt = []
    }

    function cleanup() {
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformOff
        mainWindowStandIn.selfUserIsInWaitingRoom = false
        mainWindowStandIn.userProxyModelWithSpectators.size = 6
        appSettings.a11yIncludeGroupMessageContent.reset()
        appSettings.a11yIncludeDirectMessageContent.reset()
        appSettings.a11yIncludeTranscriptionMessageLiveReadout.reset()
    }

    // A burst waits until 350 ms after its last text; each next text follows after the reading
    // time of the one before it (40 characters a second), at least 350 ms.
    function test_queue_spacing() {
        const first = "x".repeat(80) // 2000 ms to read
        const second = "short"       // under 350 ms to read
        const third = "last"
        const start = Date.now()
        announcements.announce(first)
        wait(40)
        announcements.announce(second)
        wait(40)
        const lastArrival = Date.now()
        announcements.announce(third)
        compare(announcements.pendingCount, 3)
        tryCompare(passed, "count", 3, 8000)
        compare(passed.signalArguments.map(args => args[0]), [first, second, third])
        verify(passedAt[0] - lastArrival >= 350, "first after " + (passedAt[0] - lastArrival) + " ms")
        verify(passedAt[1] - passedAt[0] >= 2000, "second after " + (passedAt[1] - passedAt[0]) + " ms")
        verify(passedAt[2] - passedAt[1] >= 350, "third after " + (passedAt[2] - passedAt[1]) + " ms")
        compare(announcements.pendingCount, 0)
    }

    function test_no_queue_without_screen_reader_support() {
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformWasm
        verify(!Platform.osSupportsScreenReader)
        announcements.announce("nobody reads this")
        compare(announcements.pendingCount, 0)
        wait(500)
        compare(passed.count, 0)
    }

    function test_room_information_text_data() {
        return [
            { tag: "five others", users: 6, expected: "You are now in Room: \"Daily\", there are 5 other participants in this room with you." },
            { tag: "one other", users: 2, expected: "You are now in Room: \"Daily\", there is one other participant in the room with you." },
            { tag: "alone", users: 1, expected: "You are now in Room: \"Daily\", you are alone in this room." },
            { tag: "empty list", users: 0, expected: "You are now in Room: \"Daily\", you are alone in this room." },
        ]
    }

    function test_room_information_text(data) {
        mainWindowStandIn.userProxyModelWithSpectators.size = data.users
        compare(announcements.roomInformationText(), data.expected)
    }

    function test_waiting_room_text() {
        mainWindowStandIn.selfUserIsInWaitingRoom = true
        compare(announcements.roomInformationText(),
                "You are in the waiting room of Daily. We have informed the moderator that you are waiting")
    }

    function test_direct_message_data() {
        return [
            { tag: "with content", content: true, expected: "You have received a direct message from Alice. — Message: see you" },
            { tag: "without content", content: false, expected: "You have received a direct message from Alice." },
        ]
    }

    function test_direct_message(data) {
        appSettings.a11yIncludeDirectMessageContent.value = data.content
        mainWindowStandIn.directMessageProxyModel.newMessage({ senderDisplayName: "Alice", text: "see you" })
        tryCompare(passed, "count", 1, 3000)
        compare(passed.signalArguments[0][0], data.expected)
    }

    function test_group_message_content_as_plain_text() {
        appSettings.a11yIncludeGroupMessageContent.value = true
        announcements.announceNewGroupMessage({ senderDisplayName: "Bob", text: "<b>Hello</b> all" })
        tryCompare(passed, "count", 1, 3000)
        compare(passed.signalArguments[0][0], "Bob posted a new message in the group chat. — Message: Hello all")
    }

    function test_transcription_readout_only_when_switched_on() {
        announcements.announceTranscriptionMessage("first line")
        compare(announcements.pendingCount, 0)
        appSettings.a11yIncludeTranscriptionMessageLiveReadout.value = true
        announcements.announceTranscriptionMessage("")
        compare(announcements.pendingCount, 0)
        announcements.announceTranscriptionMessage("second line")
        tryCompare(passed, "count", 1, 3000)
        compare(passed.signalArguments[0][0], "second line")
    }

    function test_notifications_are_announced_data() {
        return [
            { tag: "title and message", title: "Recording", message: "started", expected: "Recording, started" },
            { tag: "title only", title: "Hand raised", message: "", expected: "Hand raised" },
        ]
    }

    function test_notifications_are_announced(data) {
        App.notificationManager.notify(context, NotificationInfo.Priority_Default, data.title, data.message)
        tryCompare(passed, "count", 1, 3000)
        compare(passed.signalArguments[0][0], data.expected)
    }

    // The first waiting user is announced after the waiting-user delay, not before.
    function test_waiting_users_after_delay() {
        const start = Date.now()
        announcements.announceFirstWaitingUserJoined()
        tryCompare(passed, "count", 1, 5000)
        verify(passedAt[0] - start >= 2000, "after " + (passedAt[0] - start) + " ms")
        compare(passed.signalArguments[0][0], "Participants are waiting to join")
    }

    function test_coffee_break_texts() {
        announcements.announceCoffeeBreak(false)
        tryCompare(passed, "count", 1, 3000)
        compare(passed.signalArguments[0][0],
                "You have left the coffee break.You are now in Room: \"Daily\", there are 5 other participants in this room with you.")
    }

    function test_library_texts_translated() {
        compare(QuintelAccessibility.i18n.tr_press_to_go_back, "Press to go back")
        compare(QuintelAccessibility.i18n.tr_subview_header, "Header of %1")
        compare(QuintelAccessibility.i18n.tr_context_menu, "Context menu")
    }
}
