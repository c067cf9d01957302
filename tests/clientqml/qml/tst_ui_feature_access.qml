import QtQuick
import QtTest
import qtvexo 1.0
import Quintel
import Korvanta

// The feature flags that follow the platform (forced here), and those that follow the self user's
// rights, the room and the settings without a room connection.
TestCase {
    id: testCase
    name: "UIFeatureAccess"

    // The main window as the manager sees it.
    QtObject {
        id: app
        property QtObject selfUser: null
        property QtObject currentRoom: null
        property QtObject userProxyModelWithSpectators: QtObject { id: withSpectators; property int size: 1 }
        property QtObject userProxyModel: QtObject { property int size: 1 }
        property QtObject waitingNonAdminProxyModel: QtObject { property int size: 0 }
        property QtObject groupChatMasterProxyModel: QtObject { id: groupChat; property int size: 0 }
        property QtObject settings: QtObject {
            property QtObject enableFeatureMiniWindow: QtObject { id: miniWindowSetting; property bool value: true }
            property QtObject notificationStyle: QtObject { property int value: 1 }
        }
        property QtObject helpers: QtObject {
            function localUserCanLowerRaisedHandOfUser(user, onlyModerator) {
                return true
            }
        }
    }

    Component {
        id: selfComponent
        QtObject {
            property string subroomId: "lobby"
            property bool canPromote: false
            property bool admin: false
            property bool inWaitingRoom: false
            property bool audioAllowed: true
            property bool canScreenshare: true
        }
    }

    Component {
        id: roomComponent
        QtObject {
            property bool isMeeting: false
            property bool raiseHands: true
            property bool disableMiniWindow: false
            property bool disableJoinAndLeaveNotifications: false
        }
    }

    Component {
        id: managerComponent
        UIFeatureAccessManager {}
    }

    function cleanup() {
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformOff
        Platform.forcedUIMode = Platform.UIMode.UIModeAutomatic
        app.selfUser = null
        app.currentRoom = null
        withSpectators.size = 1
        groupChat.size = 0
        miniWindowSetting.value = true
    }

    function test_platformFeatures_data() {
        return [
            { tag: "Linux desktop", platform: Platform.ForcedPlatform.ForcedPlatformLinux, mode: Platform.UIMode.UIModeDesktop,
              audioDevices: true, clipboard: true, tabs: true, reset: true, tooltip: true },
            { tag: "Windows desktop", platform: Platform.ForcedPlatform.ForcedPlatformWindows, mode: Platform.UIMode.UIModeDesktop,
              audioDevices: true, clipboard: true, tabs: true, reset: true, tooltip: true },
            { tag: "web build", platform: Platform.ForcedPlatform.ForcedPlatformWasm, mode: Platform.UIMode.UIModeDesktop,
              audioDevices: true, clipboard: true, tabs: true, reset: false, tooltip: true },
            { tag: "iOS phone", platform: Platform.ForcedPlatform.ForcedPlatformIOS, mode: Platform.UIMode.UIModePhone,
              audioDevices: false, clipboard: false, tabs: false, reset: false, tooltip: false },
            { tag: "Android tablet", platform: Platform.ForcedPlatform.ForcedPlatformAndroid, mode: Platform.UIMode.UIModeTablet,
              audioDevices: false, clipboard: true, tabs: false, reset: false, tooltip: false },
        ]
    }

    function test_platformFeatures(data) {
        Platform.forcedPlatform = data.platform
        Platform.forcedUIMode = data.mode
        compare(PlatformUIFeatures.audioDeviceSelectionSupport, data.audioDevices)
        compare(PlatformUIFeatures.clipboardSupport, data.clipboard)
        compare(PlatformUIFeatures.responsiveTabsSupport, data.tabs)
        compare(PlatformUIFeatures.settingsResetSupport, data.reset)
        compare(PlatformUIFeatures.tooltipSupport, data.tooltip)
        verify(PlatformUIFeatures.faceCameraDeviceSelectionSupport)
        verify(PlatformUIFeatures.faceCameraEffectsSelectionSupport)
        verify(PlatformUIFeatures.linkedAudioDeviceSupport)
    }

    function test_managerPlatformFlags_data() {
        return [
            { tag: "Linux desktop", platform: Platform.ForcedPlatform.ForcedPlatformLinux, mode: Platform.UIMode.UIModeDesktop,
              frontBack: false, cutOff: false, legacyCamera: false, updateChannels: true, miniWindow: true, reduceQuality: false },
            { tag: "Windows desktop", platform: Platform.ForcedPlatform.ForcedPlatformWindows, mode: Platform.UIMode.UIModeDesktop,
              frontBack: false, cutOff: false, legacyCamera: true, updateChannels: true, miniWindow: true, reduceQuality: false },
            { tag: "web build", platform: Platform.ForcedPlatform.ForcedPlatformWasm, mode: Platform.UIMode.UIModeDesktop,
              frontBack: false, cutOff: true, legacyCamera: false, updateChannels: false, miniWindow: false, reduceQuality: true },
            { tag: "Android phone", platform: Platform.ForcedPlatform.ForcedPlatformAndroid, mode: Platform.UIMode.UIModePhone,
              frontBack: true, cutOff: true, legacyCamera: false, updateChannels: false, miniWindow: false, reduceQuality: false },
        ]
    }

    function test_managerPlatformFlags(data) {
        const manager = createTemporaryObject(managerComponent, testCase)
        Platform.forcedPlatform = data.platform
        Platform.forcedUIMode = data.mode
        compare(manager.featureCameraFrontBackSwitchControlAvailable, data.frontBack)
        compare(manager.featureDownstreamCutOffAvailable, data.cutOff)
        compare(manager.featureLegacyCameraAPIAvailable, data.legacyCamera)
        compare(manager.featureUpdateChannelsAvailable, data.updateChannels)
        compare(manager.featureMiniWindowSettingsAvailable, data.miniWindow)
        compare(manager.featureMiniWindowAvailable, data.miniWindow)
        // The desktop build has no web codecs.
        compare(manager.featureReduceCameraCaptureQualityAvailable, data.reduceQuality)
        compare(manager.featureReduceCameraCaptureQualityEnabled,
                data.reduceQuality && !App.wasmSettings.customVideoEncoderEnabled)
    }

    function test_miniWindowFollowsSettingAndRoom() {
        const manager = createTemporaryObject(managerComponent, testCase)
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformLinux
        Platform.forcedUIMode = Platform.UIMode.UIModeDesktop
        app.currentRoom = createTemporaryObject(roomComponent, testCase)
        verify(manager.featureMiniWindowAvailable)
        app.currentRoom.disableMiniWindow = true
        verify(manager.featureMiniWindowSettingsAvailable)
        verify(!manager.featureMiniWindowAvailable)
        miniWindowSetting.value = false
        verify(!manager.featureMiniWindowSettingsAvailable)
    }

    // Without a room connection only the self user's own rights count: a moderator keeps the
    // group chat, the participant list and the waiting-room control, everyone else has none of the
    // room's panels.
    function test_rightsWithoutConnection_data() {
        return [
            { tag: "moderator", canPromote: true, admin: false, chat: true, subrooms: true, waitingRoomControl: true },
            { tag: "participant", canPromote: false, admin: false, chat: false, subrooms: false, waitingRoomControl: false },
            { tag: "administrator without moderator rights", canPromote: false, admin: true, chat: false, subrooms: false,
              waitingRoomControl: false },
        ]
    }

    function test_rightsWithoutConnection(data) {
        const manager = createTemporaryObject(managerComponent, testCase)
        app.selfUser = createTemporaryObject(selfComponent, testCase,
                                             { canPromote: data.canPromote, admin: data.admin, inWaitingRoom: true })
        verify(!manager.selfUserIsConnected)
        verify(!manager.selfUserIsInCollaborativeSubroom)
        compare(manager.selfUserCanPromote, data.canPromote)
        compare(manager.selfUserIsAdmin, data.admin)
        compare(manager.featureGroupChatAvailable, data.chat)
        compare(manager.featureRoomSubroomsListAvailable, data.subrooms)
        compare(manager.featureWaitingRoomControlAvailable, data.waitingRoomControl)
        verify(!manager.featureToolboxAvailable)
        verify(!manager.featureMediaShareAvailable)
        verify(!manager.featureUserCountIndicationAvailable)
        verify(!manager.featureHandRaiseAvailable)
        verify(!manager.featureCoffeeBreakAvailable)
        verify(!manager.featureGalleryViewAvailable)
        verify(!manager.featureJoinAndLeaveNotificationsAvailable)
    }

    function test_aloneInWaitingRoom_data() {
        return [
            { tag: "alone, waiting", others: 1, waiting: true, alone: true, aloneWaiting: true },
            { tag: "with someone, waiting", others: 2, waiting: true, alone: false, aloneWaiting: false },
            { tag: "alone in the room", others: 1, waiting: false, alone: true, aloneWaiting: false },
        ]
    }

    function test_aloneInWaitingRoom(data) {
        const manager = createTemporaryObject(managerComponent, testCase)
        verify(!manager.selfUserIsAlone, "no self user")
        app.selfUser = createTemporaryObject(selfComponent, testCase, { inWaitingRoom: data.waiting })
        withSpectators.size = data.others
        compare(manager.selfUserIsAlone, data.alone)
        compare(manager.selfUserIsAloneInWaitingRoom, data.aloneWaiting)
        // The microphone alert is not offered to someone waiting alone.
        compare(manager.featureMicrophoneAlertDialogAvailable, !data.aloneWaiting)
        app.selfUser.audioAllowed = false
        verify(!manager.featureMicrophoneAlertDialogAvailable)
    }

    function test_hostTools_data() {
        return [
            { tag: "administrator in a static room", admin: true, meeting: false, room: true, tools: true },
            { tag: "administrator in a meeting room", admin: true, meeting: true, room: true, tools: false },
            { tag: "participant in a static room", admin: false, meeting: false, room: true, tools: false },
            { tag: "administrator outside a room", admin: true, meeting: false, room: false, tools: false },
        ]
    }

    function test_hostTools(data) {
        const manager = createTemporaryObject(managerComponent, testCase)
        app.selfUser = createTemporaryObject(selfComponent, testCase, { admin: data.admin })
        if (data.room)
            app.currentRoom = createTemporaryObject(roomComponent, testCase, { isMeeting: data.meeting })
        // Outside the test the company rights may allow room administration too.
        if (!App.clientService.backendPermissions.roomAdmin)
            compare(manager.featureHostToolsAvailable, data.tools)
        else
            compare(manager.featureHostToolsAvailable, data.room && !data.meeting)
    }

    function test_moderatorNotices_data() {
        return [
            { tag: "moderator, hands on", canPromote: true, raiseHands: true, messages: 1, notices: true, copy: true },
            { tag: "moderator, hands off", canPromote: true, raiseHands: false, messages: 0, notices: false, copy: false },
            { tag: "participant, hands on", canPromote: false, raiseHands: true, messages: 3, notices: false, copy: false },
        ]
    }

    function test_moderatorNotices(data) {
        const manager = createTemporaryObject(managerComponent, testCase)
        app.selfUser = createTemporaryObject(selfComponent, testCase, { canPromote: data.canPromote })
        app.currentRoom = createTemporaryObject(roomComponent, testCase, { raiseHands: data.raiseHands })
        groupChat.size = data.messages
        compare(manager.featureHandRaiseNotificationsAvailable, data.notices)
        compare(manager.featureCopyChatHistoryAvailable, data.copy)
    }

    function test_withoutMainWindowObjects() {
        const manager = createTemporaryObject(managerComponent, testCase)
        verify(!manager.selfUserIsConnected)
        verify(!manager.selfUserIsAlone)
        verify(!manager.featureHostToolsAvailable)
        verify(!manager.featureRoomListTreeViewAvailable)
        verify(!manager.optimizePlatformListItemLoading)
        compare(manager.featureDeveloperToolsAvailable, App.devMode)
    }
}
