import QtQuick
import QtTest
import qtvexo 1.0
import KorvantaTest 1.0
import Korvanta

// The stage's attention signals: badge counts, the window alert and the sounds for chat and direct
// messages by notification style, the first raised hand, waiting user and transcription, and the
// sound queue's timing.
TestCase {
    id: testCase
    name: "StageNotificationManager"

    // The main window as the manager sees it; the self user is a participant of the real user
    // model.
    QtObject {
        id: app

        property var alerts: []
        property var announcedMessages: []
        property int firstWaitingAnnouncements: 0

        property QtObject selfUser: App.userModel.self
        property bool windowHasFocus: true
        property bool updateAvailable: false
        property QtObject groupChatUnreadProxyModel: QtObject {
            id: unread
            property int size: 0
            property bool userIsReadingChat: false
        }
        property QtObject raisedHandsProxyModelAll: QtObject { id: raisedHands; property int raisedHandCount: 0 }
        property QtObject waitingNonAdminProxyModel: QtObject { id: waiting; property int size: 0 }
        property QtObject helpers: QtObject {
            id: helpers
            property bool raisedHandsAllowed: true
            function localUserIsAllowedToDisplayRaisedHands() {
                return raisedHandsAllowed
            }
        }
        property QtObject settings: QtObject {
            property QtObject notificationStyle: QtObject { id: notificationStyle; property int value: 1 }
        }
        property QtObject uiFeatureAccessManager: QtObject {
            id: features
            property bool featureHandRaiseNotificationsAvailable: true
            property bool featureWaitingUserNotificationsAvailable: true
            property bool featureTranscriptionAvailable: true
        }
        property QtObject accessibleAnnouncements: QtObject {
            function announceNewGroupMessage(msg) {
                app.announcedMessages.push(msg)
            }
            function announceFirstWaitingUserJoined() {
                ++app.firstWaitingAnnouncements
            }
        }

        function alert(msec) {
            alerts.push(msec)
        }
    }

    Component {
        id: managerComponent
        StageNotificationManager {}
    }

    // The sounds the manager of the running test started, by effect name, in order.
    property var playedSounds: []

    readonly property var sfxNames: ["sfxDirectMessageReceived", "sfxDirectMessageReceivedLoud", "sfxGroupChatMessageSent",
        "sfxGroupChatMessageReceived", "sfxGroupChatMessageReceivedLoud", "sfxHandRaised", "sfxWaitingUserJoinMessage",
        "sfxTranscriptionEnabled"]

    function init() {
        KorvantaTestHelper.updateUser(App.userModel, { id: "self-user", self: true, audioAllowed: true, subroomId: "lobby" })
        compare(App.userModel.self.id, "self-user")
        app.alerts = []
        app.announcedMessages = []
        app.firstWaitingAnnouncements = 0
        app.windowHasFocus = true
        app.updateAvailable = false
        unread.size = 0
        unread.userIsReadingChat = false
        raisedHands.raisedHandCount = 0
        waiting.size = 0
        helpers.raisedHandsAllowed = true
        notificationStyle.value = 1
        features.featureHandRaiseNotificationsAvailable = true
        features.featureWaitingUserNotificationsAvailable = true
        features.featureTranscriptionAvailable = true
    }

    function cleanup() {
        KorvantaTestHelper.clearUsers(App.userModel)
    }

    // A manager with a record of every sound it starts, by effect name, in order.
    function makeManager() {
        const manager = createTemporaryObject(managerComponent, testCase)
        verify(manager)
        playedSounds = []
        for (const name of sfxNames) {
            const effectName = name
            manager[effectName].played.connect(function () { testCase.playedSounds.push(effectName) })
        }
        return manager
    }

    function queueTimer(manager) {
        const timer = findChild(manager, "sfxQueueTimer")
        verify(timer, "queue timer")
        return timer
    }

    // Waits until the queue has played everything it holds.
    function playedAfterQueue(manager) {
        tryCompare(queueTimer(manager), "running", false, 3000)
        return playedSounds
    }

    function test_groupMessage_data() {
        return [
            { tag: "from another, panel closed, normal", own: false, reading: false, style: 2,
              alerted: true, sounds: ["sfxGroupChatMessageReceivedLoud"] },
            { tag: "from another, panel closed, discreet", own: false, reading: false, style: 1,
              alerted: true, sounds: ["sfxGroupChatMessageReceived"] },
            { tag: "from another, panel closed, off", own: false, reading: false, style: 0,
              alerted: true, sounds: [] },
            { tag: "from another, reading, normal", own: false, reading: true, style: 2,
              alerted: false, sounds: ["sfxGroupChatMessageReceived"] },
            { tag: "own, panel closed, normal", own: true, reading: false, style: 2,
              alerted: false, sounds: ["sfxGroupChatMessageSent"] },
            { tag: "own, off", own: true, reading: false, style: 0, alerted: false, sounds: [] },
        ]
    }

    function test_groupMessage(data) {
        const manager = makeManager()
        notificationStyle.value = data.style
        unread.userIsReadingChat = data.reading
        const message = { fromUserId: data.own ? "self-user" : "someone", text: "hello" }
        manager.onGroupMessageReceived(message)
        compare(app.alerts, data.alerted ? [4000] : [])
        compare(app.announcedMessages.length, data.own ? 0 : 1)
        compare(playedAfterQueue(manager), data.sounds)
    }

    // Without a self user no message counts as one's own.
    function test_groupMessageWithoutSelfUser() {
        KorvantaTestHelper.clearUsers(App.userModel)
        const manager = makeManager()
        manager.onGroupMessageReceived({ fromUserId: "self-user" })
        compare(app.alerts, [4000])
        compare(playedAfterQueue(manager), ["sfxGroupChatMessageReceived"])
    }

    function test_directMessage_data() {
        return [
            { tag: "focused, normal", focus: true, style: 2, alerted: false, sounds: ["sfxDirectMessageReceived"] },
            { tag: "unfocused, normal", focus: false, style: 2, alerted: true, sounds: ["sfxDirectMessageReceivedLoud"] },
            { tag: "unfocused, discreet", focus: false, style: 1, alerted: true, sounds: ["sfxDirectMessageReceived"] },
            { tag: "unfocused, off", focus: false, style: 0, alerted: true, sounds: [] },
            // One's own message, handed back by the platform, asks for no attention.
            { tag: "own, unfocused, normal", own: true, focus: false, style: 2, alerted: false, sounds: [] },
            { tag: "own, focused, discreet", own: true, focus: true, style: 1, alerted: false, sounds: [] },
        ]
    }

    function test_directMessage(data) {
        const manager = makeManager()
        notificationStyle.value = data.style
        app.windowHasFocus = data.focus
        manager.onDirectMessageReceived({ fromUserId: data.own ? "self-user" : "someone", text: "hi" })
        compare(app.alerts, data.alerted ? [4000] : [])
        compare(playedAfterQueue(manager), data.sounds)
    }

    function test_roomEvents_data() {
        return [
            { tag: "first hand", call: "onFirstHandRaised", feature: "featureHandRaiseNotificationsAvailable",
              sound: "sfxHandRaised", announced: 0 },
            { tag: "first waiting user", call: "onFirstWaitingUserJoined", feature: "featureWaitingUserNotificationsAvailable",
              sound: "sfxWaitingUserJoinMessage", announced: 1 },
            { tag: "transcription", call: "onTranscriptionEnabled", feature: "featureTranscriptionAvailable",
              sound: "sfxTranscriptionEnabled", announced: 0 },
        ]
    }

    function test_roomEvents(data) {
        const manager = makeManager()
        features[data.feature] = false
        manager[data.call](App.userModel.self)
        compare(playedAfterQueue(manager), [])
        compare(app.firstWaitingAnnouncements, 0)
        features[data.feature] = true
        manager[data.call](App.userModel.self)
        compare(playedAfterQueue(manager), [data.sound])
        compare(app.firstWaitingAnnouncements, data.announced)
        // The style off silences them too.
        notificationStyle.value = 0
        playedSounds = []
        manager[data.call](App.userModel.self)
        compare(playedAfterQueue(manager), [])
    }

    // Queued sounds play oldest first; the first one waits 250 ms for the stage, later expiries use
    // a short random interval.
    function test_soundQueue() {
        const manager = makeManager()
        const timer = queueTimer(manager)
        const times = []
        manager.sfxHandRaised.played.connect(function () { times.push(Date.now()) })
        const start = Date.now()
        manager.onFirstHandRaised(null)
        manager.onFirstWaitingUserJoined()
        manager.onTranscriptionEnabled()
        tryVerify(function () { return testCase.playedSounds.length === 3 }, 3000)
        compare(playedSounds, ["sfxHandRaised", "sfxWaitingUserJoinMessage", "sfxTranscriptionEnabled"])
        verify(times[0] - start >= 250, "first sound after " + (times[0] - start) + " ms")
        verify(timer.interval >= 0 && timer.interval <= 50, "interval " + timer.interval)
        tryCompare(timer, "running", false)
        // Style off queues nothing.
        notificationStyle.value = 0
        manager.triggerSfx(manager.sfxGroupChatMessageSent)
        verify(!timer.running)
    }

    function test_counts() {
        const manager = makeManager()
        unread.size = 3
        raisedHands.raisedHandCount = 2
        waiting.size = 4
        compare(manager.chatNotificationCount, 3)
        compare(manager.raisedHandNotificationCount, 2)
        // A participant who is no moderator is not told about waiting users.
        compare(manager.waitingRoomUsersNotificationCount, 0)
        KorvantaTestHelper.updateUser(App.userModel, { id: "self-user", self: true, canPromote: true, subroomId: "lobby" })
        compare(manager.waitingRoomUsersNotificationCount, 4)
        compare(manager.participantNotificationCount, 6)
        compare(manager.totalNotificationCount, 9)
        helpers.raisedHandsAllowed = false
        compare(manager.raisedHandNotificationCount, 0)
        compare(manager.participantNotificationCount, 4)
        // A moderator in the waiting room sees no waiting-user count.
        KorvantaTestHelper.updateUser(App.userModel, { id: "self-user", self: true, canPromote: true, inWaitingRoom: true,
                                                       subroomId: "lobby" })
        compare(manager.waitingRoomUsersNotificationCount, 0)
    }

    // The settings badge goes away once the settings button was pressed and stays away for the
    // window's life, even when another update arrives.
    function test_settingsBadge() {
        const manager = makeManager()
        compare(manager.settingsNotificationCount, 0)
        app.updateAvailable = true
        compare(manager.settingsNotificationCount, 1)
        compare(manager.totalNotificationCount, 1)
        manager.dismissSettingsNotificationBadge = true
        compare(manager.settingsNotificationCount, 0)
        app.updateAvailable = false
        app.updateAvailable = true
        compare(manager.settingsNotificationCount, 0)
    }
}
