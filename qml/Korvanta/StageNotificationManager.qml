import QtQuick
import qtvexo 1.0
import Quintel
import Korvanta.Util
import Korvanta.Components

// Turns room events into attention signals: the badge counts of the stage's menu buttons, the
// flashing of the window's task-bar entry and short sounds, as the user's notification style
// allows.
Object {
    id: manager

    readonly property int chatNotificationCount: internal.modelSize(internal.mainWindow
                                                                    ? internal.mainWindow.groupChatUnreadProxyModel : null)
    readonly property int raisedHandNotificationCount: internal.raisedHandsVisible && internal.raisedHands
                                                       ? internal.raisedHands.raisedHandCount : 0
    readonly property int waitingRoomUsersNotificationCount: internal.self && internal.self.canPromote
                                                             && !internal.self.inWaitingRoom
                                                             ? internal.modelSize(internal.mainWindow.waitingNonAdminProxyModel) : 0
    readonly property int participantNotificationCount: raisedHandNotificationCount + waitingRoomUsersNotificationCount
    readonly property int settingsNotificationCount: internal.mainWindow && internal.mainWindow.updateAvailable
                                                     && !dismissSettingsNotificationBadge ? 1 : 0
    readonly property int totalNotificationCount: participantNotificationCount + chatNotificationCount
                                                  + settingsNotificationCount
    // Set by the settings button when pressed; the badge stays away for the window's life.
    property bool dismissSettingsNotificationBadge: false

    // One instance per sound, so that different sounds can overlap.
    readonly property SoundEffect sfxDirectMessageReceived: SoundEffect {
        filename: internal.soundFolder + "chat_message_received.wav"
    }
    readonly property SoundEffect sfxDirectMessageReceivedLoud: SoundEffect {
        filename: internal.soundFolder + "direct_message_received_loud.wav"
    }
    readonly property SoundEffect sfxGroupChatMessageSent: SoundEffect {
        filename: internal.soundFolder + "chat_message_sent.wav"
    }
    readonly property SoundEffect sfxGroupChatMessageReceived: SoundEffect {
        filename: internal.soundFolder + "chat_message_received.wav"
    }
    readonly property SoundEffect sfxGroupChatMessageReceivedLoud: SoundEffect {
        filename: internal.soundFolder + "chat_message_received_loud.wav"
    }
    readonly property SoundEffect sfxHandRaised: SoundEffect {
        filename: internal.soundFolder + "notification_generic.wav"
    }
    readonly property SoundEffect sfxWaitingUserJoinMessage: SoundEffect {
        filename: internal.soundFolder + "notification_generic.wav"
    }
    readonly property SoundEffect sfxTranscriptionEnabled: SoundEffect {
        filename: internal.soundFolder + "notification_generic.wav"
    }

    function triggerMainWindowAlert() {
        if (internal.mainWindow && typeof internal.mainWindow.alert === "function")
            internal.mainWindow.alert(4000)
    }

    function triggerSfx(sfx) {
        if (!sfx || internal.notificationStyle === NotificationLevelModel.Style.Off)
            return
        internal.sfxQueue.push(sfx)
        if (!sfxTimer.running)
            sfxTimer.arm(internal.sfxWait)
    }

    function onGroupMessageReceived(chatMsg) {
        const isOwn = internal.isOwn(chatMsg)
        const reading = internal.userIsReadingChat
        if (!isOwn)
            internal.announce("announceNewGroupMessage", chatMsg)
        if (!reading && !isOwn)
            triggerMainWindowAlert()
        if (internal.notificationStyle === NotificationLevelModel.Style.Off)
            return
        if (isOwn) {
            triggerSfx(sfxGroupChatMessageSent)
            return
        }
        if (!reading && internal.notificationStyle === NotificationLevelModel.Style.Normal) {
            triggerSfx(sfxGroupChatMessageReceivedLoud)
            return
        }
        triggerSfx(sfxGroupChatMessageReceived)
    }

    // The platform hands the sender's own direct messages back to the sender: they ask for no
    // attention.
    function onDirectMessageReceived(chatMsg) {
        if (internal.isOwn(chatMsg))
            return
        const focused = !!internal.mainWindow && internal.mainWindow.windowHasFocus
        if (!focused)
            triggerMainWindowAlert()
        if (internal.notificationStyle === NotificationLevelModel.Style.Off)
            return
        if (!focused && internal.notificationStyle === NotificationLevelModel.Style.Normal) {
            triggerSfx(sfxDirectMessageReceivedLoud)
            return
        }
        triggerSfx(sfxDirectMessageReceived)
    }

    function onFirstHandRaised(user) {
        if (internal.feature("featureHandRaiseNotificationsAvailable"))
            triggerSfx(sfxHandRaised)
    }

    function onFirstWaitingUserJoined() {
        if (!internal.feature("featureWaitingUserNotificationsAvailable"))
            return
        internal.announce("announceFirstWaitingUserJoined")
        triggerSfx(sfxWaitingUserJoinMessage)
    }

    function onTranscriptionEnabled() {
        if (internal.feature("featureTranscriptionAvailable"))
            triggerSfx(sfxTranscriptionEnabled)
    }

    readonly property QtObject _internal: QtObject {
        id: internal

        readonly property string soundFolder: "qrc:/qt/qml/Korvanta/Assets/Sounds/"
        // The values of the notification style setting.

        readonly property QtObject mainWindow: (typeof app !== "undefined" && app) || null
        readonly property QtObject self: (mainWindow && mainWindow.selfUser) || null
        readonly property QtObject raisedHands: (mainWindow && mainWindow.raisedHandsProxyModelAll) || null
        readonly property bool raisedHandsVisible: {
            const helpers = mainWindow ? mainWindow.helpers : null
            return !!helpers && typeof helpers.localUserIsAllowedToDisplayRaisedHands === "function"
                   && helpers.localUserIsAllowedToDisplayRaisedHands()
        }
        readonly property bool userIsReadingChat: !!mainWindow && !!mainWindow.groupChatUnreadProxyModel
                                                  && mainWindow.groupChatUnreadProxyModel.userIsReadingChat
        readonly property int notificationStyle: {
            const settings = mainWindow ? mainWindow.settings : null
            const setting = settings ? settings.notificationStyle : null
            return setting && setting.value !== undefined ? setting.value : NotificationLevelModel.Style.Discreet
        }
        property var sfxQueue: []
        // The next wait of the sound queue: 250 ms for the first sound of the window's life, so that
        // the first sound after joining a room waits for the stage to load; 0 to 50 ms later.
        property int sfxWait: 250

        // Whether the message is the self user's own.
        function isOwn(chatMsg) {
            return !!self && !!chatMsg && chatMsg.fromUserId === self.id
        }

        function modelSize(model) {
            return model ? model.size : 0
        }

        function feature(name) {
            const features = mainWindow ? mainWindow.uiFeatureAccessManager : null
            return !!features && !!features[name]
        }

        function announce(method, argument) {
            const announcements = mainWindow ? mainWindow.accessibleAnnouncements : null
            if (announcements && typeof announcements[method] === "function")
                announcements[method](argument)
        }

        // One sound per expiry, oldest first.
        function playNextSfx() {
            sfxWait = Math.floor(Math.random() * 51)
            const sfx = sfxQueue.shift()
            if (sfx)
                sfx.play()
            if (sfxQueue.length > 0)
                sfxTimer.arm(sfxWait)
        }
    }

    WallClockTimer {
        id: sfxTimer
        objectName: "sfxQueueTimer"
        onElapsed: internal.playNextSfx()
    }
}
