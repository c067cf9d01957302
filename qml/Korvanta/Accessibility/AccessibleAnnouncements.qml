import QtQuick
import qtvexo
import Quintel
import Quintel.Accessibility
import Korvanta.UIKit
import Korvanta.Util

// Speaks what happens in the client through the screen reader. Texts are queued and handed one at
// a time to the native accessibility manager, each after the time a screen reader needs to read
// the previous one. The main window creates one instance and gives itself as `mainWindow`.
Item {
    id: root

    objectName: "accessibleAnnouncements"

    property QtObject mainWindow: null
    // Logs each announcement.
    property bool debug: false

    readonly property bool enableUserJoinLeaveAnnouncements: internal.featureJoinLeaveAvailable
        && internal.settingOn("a11yEnableUserJoinLeaveAnnouncements")
    readonly property bool includeDirectMessageContent: internal.settingOn("a11yIncludeDirectMessageContent")
    readonly property bool includeGroupMessageContent: internal.settingOn("a11yIncludeGroupMessageContent")
    readonly property bool includeTranscriptionMessageLiveReadout:
        internal.settingOn("a11yIncludeTranscriptionMessageLiveReadout")

    readonly property int roomJoinDelay: 1000
    readonly property int joinLeaveSuppressionDelay: root.roomJoinDelay + 2000
    readonly property int waitingUserDelay: root.roomJoinDelay + 1000
    // The pause after a burst, and the shortest gap between two texts.
    readonly property int idleInterval: 350
    // A screen reader's reading speed.
    readonly property int charactersPerSecond: 40
    readonly property int activeSpeakerDelay: 1500
    readonly property int activeSpeakerRepeatDelay: 6000

    // The texts waiting to be spoken, first in first out.
    readonly property int pendingCount: internal.pending

    // A text was handed to the screen reader.
    signal announcementPassed(string message)

    function announce(message) {
        if (!Platform.osSupportsScreenReader)
            return
        internal.buffer.push(String(message))
        internal.pending = internal.buffer.length
        // A new text starts the wait afresh: the idle pause, or while the queue drains the
        // reading time of the text just spoken.
        announcementTimer.arm(announcementTimer.running ? announcementTimer.span : root.idleInterval)
    }

    function announceRoomJoin() {
        root.announce(root.roomInformationText())
    }

    function roomInformationText() {
        const window = root.mainWindow
        const room = window ? window.currentRoom : null
        const roomName = room && room.name ? room.name : ""
        if (window && window.selfUserIsInWaitingRoom) {
            const note = App.clientService ? App.clientService.waitingRoomWelcomeNote : ""
            return I18n.dTr("accessible", "tr_in_waiting_room") + " " + roomName + ". "
                + I18n.dTr("waitingroom", "tr_waiting_room_description") + (note ? note : "")
        }
        let place = ""
        if (room) {
            place = I18n.dTr("accessible", "tr_room") + ": \"" + roomName + "\""
            const subroom = App.subroomModel ? App.subroomModel.currentSubroom : null
            if (subroom && !subroom.isLobby) {
                const groupName = window && typeof window.getSubroomName === "function"
                    ? window.getSubroomName(subroom, room) : subroom.name
                place += ", " + I18n.dTr("accessible", "tr_breakout_group") + ": \"" + groupName + "\""
            }
            const users = window && window.userProxyModelWithSpectators ? window.userProxyModelWithSpectators.size : 0
            const others = users - 1
            let company
            if (others <= 0)
                company = I18n.dTr("accessible", "tr_ann_alone_in_room")
            else if (others === 1)
                company = I18n.dTr("accessible", "tr_ann_there_is_one_participant_online")
            else
                company = I18n.dTr("accessible", "tr_ann_there_are_participants_online").arg(others)
            place += ", " + company
        }
        return I18n.dTr("accessible", "tr_ann_room_joined").arg(place)
    }

    function announceCoffeeBreak(enterBreak) {
        if (enterBreak)
            root.announce(I18n.dTr("accessible", "tr_ann_entered_coffee_break"))
        else
            root.announce(I18n.dTr("accessible", "tr_ann_left_coffee_break") + root.roomInformationText())
    }

    function announceUserJoin(user) {
        root.announceJoinOrLeave(user, "tr_ann_user_joined_room")
    }

    function announceUserLeft(user) {
        root.announceJoinOrLeave(user, "tr_ann_user_left_room")
    }

    function announceJoinOrLeave(user, key) {
        if (!user || internal.isSelf(user) || !root.enableUserJoinLeaveAnnouncements || !internal.connected
                || suppressionTimer.running)
            return
        root.announce(I18n.dTr("accessible", key).arg(user.name))
        suppressionTimer.arm(root.joinLeaveSuppressionDelay)
    }

    function announceDirectMessage(chatMsg) {
        if (!chatMsg)
            return
        let text = I18n.dTr("accessible", "tr_ann_private_message_received").arg(internal.senderName(chatMsg))
        if (root.includeDirectMessageContent)
            text += " — " + I18n.dTr("accessible", "tr_message") + ": " + (chatMsg.text ? chatMsg.text : "")
        root.announce(text)
    }

    function announceNewGroupMessage(chatMsg) {
        if (!chatMsg)
            return
        let text = I18n.dTr("accessible", "tr_ann_new_group_chat_message").arg(internal.senderName(chatMsg))
        if (root.includeGroupMessageContent)
            text += " — " + I18n.dTr("accessible", "tr_message") + ": "
                + QuintelUtils.htmlToRawText(chatMsg.text ? chatMsg.text : "")
        root.announce(text)
    }

    function announceFirstWaitingUserJoined() {
        waitingUserTimer.arm(root.waitingUserDelay)
    }

    function announceTranscriptionMessage(messageText) {
        if (!root.includeTranscriptionMessageLiveReadout || !messageText)
            return
        root.announce(messageText)
    }

    function announceNotification(info) {
        if (!info)
            return
        root.announce(info.message ? info.title + ", " + info.message : info.title)
    }

    function announceMicrophone(enabled) {
        if (enabled) {
            const device = App.audioDeviceManager ? App.audioDeviceManager.inputDevice : null
            root.announce(I18n.dTr("accessible", "tr_ann_microphone_is_turned_on").arg(device ? device.name : ""))
        } else {
            root.announce(I18n.dTr("accessible", "tr_ann_microphone_is_turned_off"))
        }
    }

    function announceCamera(mode) {
        const video = (root.mainWindow && root.mainWindow.video) || null
        const handler = video ? video.faceCameraModeHandler : null
        // A spectator who starts to receive video changes the mode without a camera turned on.
        const cameraModeOn = handler ? handler.selectedFaceCameraModeOff !== true : false
        const camera = video ? video.selectedFaceVideoCameraCaptureDevice : null
        const cameraName = camera ? camera.name : ""
        if (mode === BandwidthManager.Normal && cameraModeOn)
            root.announce(I18n.dTr("accessible", "tr_ann_camera_is_turned_on").arg(cameraName))
        else if (mode === BandwidthManager.Reduced && cameraModeOn)
            root.announce(I18n.dTr("accessible", "tr_ann_camera_is_turned_on_vip").arg(cameraName))
        else if (mode === BandwidthManager.Minimum)
            root.announce(I18n.dTr("accessible", "tr_ann_camera_is_turned_off"))
    }

    function announceMediaShare() {
        const video = (root.mainWindow && root.mainWindow.video) || null
        if (!video)
            return
        if (!video.mediaShareInputEnabled) {
            root.announce(I18n.dTr("accessible", "tr_ann_media_share_is_turned_off"))
        } else if (video.enableScreenInput) {
            const screen = video.selectedScreenCaptureDevice
            const name = screen && screen.name ? screen.name : String((screen ? screen.index : 0) + 1)
            root.announce(I18n.dTr("accessible", "tr_ann_media_share_is_turned_on_screen").arg(name))
        } else if (video.enableSecondCamInput) {
            const camera = video.selectedSecondCamCaptureDevice
            root.announce(I18n.dTr("accessible", "tr_ann_media_share_is_turned_on_second_cam").arg(camera ? camera.name : ""))
        } else if (video.enableApplicationInput) {
            const application = video.selectedApplicationCaptureDevice
            root.announce(I18n.dTr("accessible", "tr_ann_media_share_is_turned_on_application")
                          .arg(application ? application.name : ""))
        }
    }

    function announceRaisedHand(user) {
        const window = root.mainWindow
        if (!window || !user || !internal.settingOn("a11yIncludeHandRaiseReadout"))
            return
        const helpers = window.helpers
        if (!helpers || typeof helpers.localUserIsAllowedToDisplayRaisedHands !== "function"
                || !helpers.localUserIsAllowedToDisplayRaisedHands())
            return
        // Seeing the hands is not enough: only a moderator, who can act on a hand, is told.
        const self = window.selfUser
        if (!self || !self.canPromote)
            return
        const hands = window.raisedHandsProxyModelWithoutSelf
        if (!hands || hands.size !== 1)
            return
        root.announce(I18n.dTr("infomessage", "tr_hands_raised_message"))
    }

    function announceActiveSpeaker(user) {
        if (!user)
            return
        const city = user.city ? " – " + user.city : ""
        root.announce(I18n.dTr("accessible", "tr_ann_talking_participant").arg(user.name) + city)
    }

    function restartRoomJoinTimer() {
        roomJoinTimer.arm(root.roomJoinDelay)
        suppressionTimer.arm(root.joinLeaveSuppressionDelay)
    }

    QtObject {
        id: internal

        property var buffer: []
        property int pending: 0

        readonly property QtObject settings: (root.mainWindow && root.mainWindow.settings) || null
        readonly property QtObject featureAccess: (root.mainWindow && root.mainWindow.uiFeatureAccessManager) || null
        readonly property bool featureJoinLeaveAvailable: internal.featureAccess
            ? internal.featureAccess.featureJoinAndLeaveNotificationsAvailable === true : false
        readonly property bool connected: App.clientService ? App.clientService.connected : false
        readonly property bool readActiveSpeakerName: internal.settingOn("a11yReadActiveSpeakerName")

        function setting(name) {
            return internal.settings ? internal.settings[name] : null
        }

        function settingOn(name) {
            const setting = internal.setting(name)
            return setting ? setting.value === true : false
        }

        function isSelf(user) {
            const self = (root.mainWindow && root.mainWindow.selfUser) || null
            return self ? user.id === self.id : false
        }

        function isOwnMessage(chatMsg) {
            const self = (root.mainWindow && root.mainWindow.selfUser) || null
            return !!self && chatMsg.fromUserId === self.id
        }

        function senderName(chatMsg) {
            return chatMsg.fromDisplayName ? chatMsg.fromDisplayName : ""
        }

        // The time a screen reader needs for `text`, at least the idle pause.
        function readingTime(text) {
            return Math.max(text.length / root.charactersPerSecond * 1000, root.idleInterval)
        }
    }

    WallClockTimer {
        id: announcementTimer

        onElapsed: {
            if (internal.buffer.length === 0)
                return
            const text = internal.buffer.shift()
            internal.pending = internal.buffer.length
            if (App.accessibilityManager)
                App.accessibilityManager.accessibilityAnnouncement(text)
            if (root.debug)
                console.log("A11Y Announcement", text)
            root.announcementPassed(text)
            if (internal.buffer.length > 0)
                announcementTimer.arm(internal.readingTime(text))
        }
    }

    WallClockTimer {
        id: roomJoinTimer
        onElapsed: root.announceRoomJoin()
    }

    // While it runs, joins and leaves are not announced: the user list filling after entering a
    // room or group is silent, and of a burst only the first is spoken.
    WallClockTimer {
        id: suppressionTimer
    }

    WallClockTimer {
        id: waitingUserTimer
        onElapsed: root.announce(I18n.dTr("accessible", "tr_ann_users_want_to_join_room"))
    }

    Connections {
        target: App.appState
        ignoreUnknownSignals: true
        function onViewStateChanged(viewState) {
            roomJoinTimer.stop()
            switch (viewState) {
            case AppState.UpdateAvailable:
                root.announce(I18n.dTr("accessible", "tr_ann_entered_update_available_view"))
                break
            case AppState.RoomError:
                root.announce(I18n.dTr("accessible", "tr_ann_entered_room_error"))
                break
            case AppState.NetworkError:
                root.announce(I18n.dTr("accessible", "tr_ann_entered_network_error"))
                break
            case AppState.Home:
                root.announce(I18n.dTr("accessible", "tr_ann_entered_home_view"))
                break
            case AppState.Connecting:
                root.announce(I18n.dTr("accessible", "tr_ann_connecting_to_room"))
                break
            case AppState.Stage:
                root.restartRoomJoinTimer()
                break
            default:
                break
            }
        }
    }

    Connections {
        target: App.subroomModel
        ignoreUnknownSignals: true
        function onCurrentSubroomIdChanged() {
            if (root.mainWindow && root.mainWindow.selfUser && internal.connected)
                root.restartRoomJoinTimer()
        }
    }

    Connections {
        target: App.clientService
        ignoreUnknownSignals: true
        function onAuthenticationCodeChanged(code) {
            if (code !== AuthenticationService.NoError && code !== AuthenticationService.Busy)
                root.announce(I18n.dTr("accessible", "tr_ann_entered_login_view"))
        }
        function onAutoLoginFailed() {
            root.announce(I18n.dTr("accessible", "tr_ann_entered_login_view"))
        }
        function onCoffeeBreakChanged(coffeeBreak) {
            root.announceCoffeeBreak(coffeeBreak)
        }
        function onRoomIdAboutToChange() {
            suppressionTimer.arm(root.joinLeaveSuppressionDelay)
        }
        function onSubroomIdChanged() {
            suppressionTimer.arm(root.joinLeaveSuppressionDelay)
        }
    }

    Connections {
        target: (root.mainWindow && root.mainWindow.userProxyModel) || null
        ignoreUnknownSignals: true
        function onUserAdded(user) {
            root.announceUserJoin(user)
        }
        function onUserAboutToBeRemoved(user) {
            root.announceUserLeft(user)
        }
    }

    Connections {
        target: (root.mainWindow && root.mainWindow.directMessageProxyModel) || null
        ignoreUnknownSignals: true
        function onNewMessage(chatMsg) {
            // The platform hands the sender's own direct messages back to the sender: they were
            // not received.
            if (chatMsg && !internal.isOwnMessage(chatMsg))
                root.announceDirectMessage(chatMsg)
        }
    }

    Connections {
        target: (root.mainWindow && root.mainWindow.raisedHandsProxyModelWithoutSelf) || null
        ignoreUnknownSignals: true
        function onUserRaisedHand(user) {
            root.announceRaisedHand(user)
        }
    }

    Connections {
        target: App.notificationManager
        ignoreUnknownSignals: true
        function onNotificationReceived(notification) {
            root.announceNotification(notification)
        }
    }

    Connections {
        target: (root.mainWindow && root.mainWindow.audio) || null
        ignoreUnknownSignals: true
        function onInputEnabledChanged() {
            root.announceMicrophone(root.mainWindow.audio.inputEnabled)
        }
    }

    Connections {
        target: App.bandwidthManager
        ignoreUnknownSignals: true
        function onBandwidthSavingModeChanged(mode) {
            root.announceCamera(mode)
        }
    }

    Connections {
        target: (root.mainWindow && root.mainWindow.video) || null
        ignoreUnknownSignals: true
        function onMediaShareInputEnabledChanged() {
            root.announceMediaShare()
        }
    }

    // The active speaker: a user is named after 1.5 s of continuous speech, and named again only
    // when 6 s have passed since the previous start of talking.
    Repeater {
        model: internal.readActiveSpeakerName && (root.mainWindow && root.mainWindow.userProxyModel) || null
        delegate: Item {
            id: watcher

            required property var model
            readonly property var user: watcher.model ? watcher.model.user : null
            readonly property bool talking: watcher.user ? watcher.user.talking === true : false
            property bool recentlyStartedTalking: false

            onTalkingChanged: {
                if (!watcher.user || internal.isSelf(watcher.user))
                    return
                if (watcher.talking) {
                    if (!watcher.recentlyStartedTalking)
                        speakingTimer.restart()
                    watcher.recentlyStartedTalking = true
                    recentTimer.restart()
                } else {
                    speakingTimer.stop()
                }
            }

            Timer {
                id: speakingTimer
                interval: root.activeSpeakerDelay
                onTriggered: root.announceActiveSpeaker(watcher.user)
            }

            Timer {
                id: recentTimer
                interval: root.activeSpeakerRepeatDelay
                onTriggered: watcher.recentlyStartedTalking = false
            }
        }
    }

    // The component library's accessibility texts in the user's language.
    Binding {
        target: QuintelAccessibility.i18n
        property: "tr_panel"
        value: I18n.dTr("accessible", "tr_panel")
    }
    Binding {
        target: QuintelAccessibility.i18n
        property: "tr_subview_header"
        value: I18n.dTr("accessible", "tr_subiew_title")
    }
    Binding {
        target: QuintelAccessibility.i18n
        property: "tr_press_to_go_back"
        value: I18n.dTr("accessible", "tr_press_to_go_back")
    }
    Binding {
        target: QuintelAccessibility.i18n
        property: "tr_press_to_close_dialog"
        value: I18n.dTr("accessible", "tr_press_to_close_dialog")
    }
    Binding {
        target: QuintelAccessibility.i18n
        property: "tr_accordion_menu"
        value: I18n.dTr("accessible", "tr_accordion_menu")
    }
    Binding {
        target: QuintelAccessibility.i18n
        property: "tr_context_menu"
        value: I18n.dTr("accessible", "tr_context_menu")
    }
}
