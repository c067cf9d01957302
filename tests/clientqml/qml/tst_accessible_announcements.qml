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
        property QtObject helpers: QtObject {
            property bool handsShown: true
            function localUserIsAllowedToDisplayRaisedHands() { return handsShown }
        }
        property QtObject selfUser: QtObject {
            property string id: "user-self"
            property bool canPromote: true
        }
        property QtObject raisedHandsProxyModelWithoutSelf: QtObject {
            property int size: 0
            signal userRaisedHand(var user)
        }
        property QtObject audio: QtObject {
            property bool inputEnabled: false
        }
        property QtObject video: QtObject {
            property bool mediaShareInputEnabled: false
            property bool enableScreenInput: false
            property bool enableSecondCamInput: false
            property bool enableApplicationInput: false
            property var selectedScreenCaptureDevice: null
            property var selectedSecondCamCaptureDevice: null
            property var selectedApplicationCaptureDevice: null
            property var selectedFaceVideoCameraCaptureDevice: ({ name: "HD Webcam" })
            property QtObject faceCameraModeHandler: QtObject {
                property bool selectedFaceCameraModeOff: false
            }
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
        appSettings.a11yIncludeHandRaiseReadout.reset()
        mainWindowStandIn.helpers.handsShown = true
        mainWindowStandIn.selfUser.canPromote = true
        mainWindowStandIn.video.mediaShareInputEnabled = false
        mainWindowStandIn.video.enableScreenInput = false
        mainWindowStandIn.video.enableApplicationInput = false
        mainWindowStandIn.video.faceCameraModeHandler.selectedFaceCameraModeOff = false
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
        mainWindowStandIn.directMessageProxyModel.newMessage({ fromDisplayName: "Alice", text: "see you" })
        tryCompare(passed, "count", 1, 3000)
        compare(passed.signalArguments[0][0], data.expected)
    }

    // The sender's own message comes back through the direct-message model: nothing was received.
    function test_own_direct_message_is_not_announced() {
        appSettings.a11yIncludeDirectMessageContent.value = false
        mainWindowStandIn.directMessageProxyModel.newMessage({ fromUserId: "user-self", fromDisplayName: "Me", text: "hi" })
        mainWindowStandIn.directMessageProxyModel.newMessage({ fromUserId: "user-alice", fromDisplayName: "Alice", text: "hi" })
        tryCompare(passed, "count", 1, 3000)
        compare(passed.signalArguments[0][0], "You have received a direct message from Alice.")
    }

    function test_group_message_content_as_plain_text() {
        appSettings.a11yIncludeGroupMessageContent.value = true
        announcements.announceNewGroupMessage({ fromDisplayName: "Bob", text: "<b>Hello</b> all" })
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

    function test_raised_hands_data() {
        return [
            { tag: "first hand for a moderator", moderator: true, shown: true, readout: true, hands: 1, announced: true },
            { tag: "second hand while one is up", moderator: true, shown: true, readout: true, hands: 2, announced: false },
            { tag: "moderator with hand readout off", moderator: true, shown: true, readout: false, hands: 1, announced: false },
            { tag: "moderator where hands are not shown", moderator: true, shown: false, readout: true, hands: 1, announced: false },
            { tag: "not a moderator, hands not shown", moderator: false, shown: false, readout: true, hands: 1, announced: false },
            { tag: "not a moderator in a room showing hands", moderator: false, shown: true, readout: true, hands: 1, announced: false },
        ]
    }

    function test_raised_hands(data) {
        mainWindowStandIn.selfUser.canPromote = data.moderator
        mainWindowStandIn.helpers.handsShown = data.shown
        appSettings.a11yIncludeHandRaiseReadout.value = data.readout
        mainWindowStandIn.raisedHandsProxyModelWithoutSelf.size = data.hands
        mainWindowStandIn.raisedHandsProxyModelWithoutSelf.userRaisedHand({ id: "u2", name: "Carol" })
        compare(announcements.pendingCount, data.announced ? 1 : 0)
        if (data.announced) {
            tryCompare(passed, "count", 1, 3000)
            compare(passed.signalArguments[0][0], "A participant has raised their hand")
        }
    }

    function test_media_share_data() {
        return [
            { tag: "screen without a name at index 0", screen: { name: "", index: 0 }, expected: "Your screen is now shared. Screen: 1" },
            { tag: "named screen", screen: { name: "DP-1", index: 1 }, expected: "Your screen is now shared. Screen: DP-1" },
        ]
    }

    function test_media_share(data) {
        const video = mainWindowStandIn.video
        video.selectedScreenCaptureDevice = data.screen
        video.enableScreenInput = true
        video.mediaShareInputEnabled = true
        tryCompare(passed, "count", 1, 3000)
        compare(passed.signalArguments[0][0], data.expected)
        video.enableScreenInput = false
        video.mediaShareInputEnabled = false
        tryCompare(passed, "count", 2, 3000)
        compare(passed.signalArguments[1][0], "Your media share has been stopped.")
    }

    function test_camera_data() {
        return [
            { tag: "on for everyone", mode: BandwidthManager.Normal, off: false, expected: "Your camera has been turned on. Camera: HD Webcam" },
            { tag: "on for VIPs", mode: BandwidthManager.Reduced, off: false, expected: "Your camera has been turned on, visible only to VIPs. Camera: HD Webcam" },
            { tag: "spectator receiving video", mode: BandwidthManager.Normal, off: true, expected: "" },
            { tag: "off", mode: BandwidthManager.Minimum, off: true, expected: "Your camera has been turned off." },
        ]
    }

    // The bandwidth mode alone does not say the camera is on: the chosen camera mode decides.
    function test_camera(data) {
        mainWindowStandIn.video.faceCameraModeHandler.selectedFaceCameraModeOff = data.off
        announcements.announceCamera(data.mode)
        compare(announcements.pendingCount, data.expected ? 1 : 0)
        if (data.expected) {
            tryCompare(passed, "count", 1, 3000)
            compare(passed.signalArguments[0][0], data.expected)
        }
    }

    function test_microphone() {
        mainWindowStandIn.audio.inputEnabled = true
        mainWindowStandIn.audio.inputEnabled = false
        tryCompare(passed, "count", 2, 3000)
        verify(passed.signalArguments[0][0].startsWith("Your microphone has been turned on. Microphone: "))
        compare(passed.signalArguments[1][0], "Your microphone has been turned off.")
    }
}
