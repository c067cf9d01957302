import QtQuick
import qtvexo
import Quintel
import Korvanta.Util
import Korvanta.UIKit

// The main window's helper functions that several documents share (`app.helpers`): who may see a
// context dialog, lower a hand, pop out a video or edit a room, the interface font steps and the
// hand toggle. It also tells the self user about changes of their own rights and hand, and keeps
// the stage layout usable when the gallery goes away.
QtObject {
    id: root

    // The main window (`app`): its self user, room, settings, models and feature access.
    property var mainWindow: null
    // The context every notification raised here goes out with (the main window's "app").
    property NotificationContext notificationContext: null

    // The view state as a word for analytics; views without one give "".
    readonly property string appStateString: appStateStringFor(App.appState ? App.appState.viewState : AppState.None)

    // The legal notice, with the FFmpeg licence note where the build needs it.
    readonly property string localeAboutText: {
        const about = I18n.dTr("setting", "tr_about_text")
        if (!App.requiresLicenseNoteFFmpeg)
            return about
        return about + "\n\n" + I18n.dTr("setting", "tr_license_note_ffmpeg")
    }

    function appStateStringFor(viewState) {
        switch (viewState) {
        case AppState.Welcome:
            return "Welcome"
        case AppState.Login:
            return "Login"
        case AppState.Home:
            return "Home"
        case AppState.QuickSetup:
            return "QuickSetup"
        case AppState.Stage:
            return "InRoom"
        default:
            return ""
        }
    }

    function selfUser() {
        return mainWindow ? mainWindow.selfUser : null
    }

    function currentRoom() {
        return mainWindow ? mainWindow.currentRoom : null
    }

    // On the native desktop: restored from minimised, raised and activated.
    function bringAppToForeground() {
        if (!Platform.deviceNativeDesktop || !mainWindow)
            return
        if (mainWindow.windowUtils)
            mainWindow.windowUtils.restoreFromMinimized()
        mainWindow.raise()
        mainWindow.requestActivate()
    }

    function canShowSubroomContextDialog(subroom) {
        const self = selfUser()
        if (!subroom || !self)
            return false
        if (subroom.isLobby && mainWindow.currentPlatformRoom)
            return true
        // On a phone or tablet the dialog offers joining another group.
        if (Platform.deviceMobile && subroom.id !== self.subroomId)
            return true
        return self.canPromote && self.chatAllowed
    }

    function canShowUserContextDialog(user) {
        const self = selfUser()
        if (!user || !self)
            return false
        const developerOptions = mainWindow.settingsDev ? mainWindow.settingsDev.developerMenuOptions.value : false
        if (App.devMode && developerOptions)
            return true
        if (self.canPromote)
            return true
        const other = user !== self && !user.self
        if (self.chatAllowed && other)
            return true
        // Anyone else in the same group can at least be muted locally (interpreters included).
        if (other && user.inSameSubroom)
            return true
        return userCanBePoppedOut(user)
    }

    // Steps the interface font scale through its options; a value outside them is left alone,
    // and the ends are kept.
    function changeInterfaceFontSize(increment) {
        const step = increment === undefined ? 1 : increment
        const options = mainWindow ? mainWindow.fontScaleModelInterface : null
        const setting = mainWindow && mainWindow.settings ? mainWindow.settings.fontScaleFactor : null
        if (!options || !setting)
            return
        const count = options.rowCount()
        let current = -1
        for (let row = 0; row < count; ++row) {
            if (Number(options.get(row).value) === Number(setting.value)) {
                current = row
                break
            }
        }
        if (current < 0) {
            console.info("interface font scale not among the options, left unchanged:", setting.value)
            return
        }
        const next = current + step
        if (next < 0 || next >= count)
            return
        setting.value = options.get(next).value
    }

    function localUserCanLowerRaisedHandOfUser(targetUser, onlyModerator) {
        const room = currentRoom()
        if (!room || !room.raiseHands || !targetUser || !targetUser.inSameSubroom)
            return false
        const self = selfUser()
        const targetIsSelf = targetUser.self || (!!self && targetUser === self)
        if (targetIsSelf && !onlyModerator)
            return true
        return !!self && self.canPromote && userRaisedHand(targetUser)
    }

    function localUserIsAllowedToDisplayRaisedHands() {
        const features = mainWindow ? mainWindow.uiFeatureAccessManager : null
        const room = currentRoom()
        if (!features || !features.selfUserIsInRoomSubroom || !room || !room.raiseHands)
            return false
        const self = selfUser()
        return (!!self && self.canPromote) || !room.hideRaisedHands
    }

    function showAdvancedSettings(tab) {
        if (!mainWindow)
            return
        const fuzzMonkey = mainWindow.fuzzMonkey
        if (fuzzMonkey && fuzzMonkey.active)
            return
        if (Platform.osWasm) {
            console.info("Advanced settings disabled in Wasm")
            return
        }
        if (tab !== undefined && tab !== null)
            mainWindow.advancedSettingsPanel = tab
        mainWindow.advancedSettingsOpen = true
        const window = mainWindow.advancedSettingsWindow
        if (window) {
            window.raise()
            window.requestActivate()
        }
    }

    function toggleMediaPopOutWindow() {
        if (!mainWindow)
            return
        if (mainWindow.mediaWindowPoppedOut)
            mainWindow.hidePopoutMediaView()
        else
            mainWindow.showPopoutMediaView()
    }

    function toggleTopLayerMediaView() {
        if (mainWindow)
            mainWindow.displayTopLayerMediaView = !mainWindow.displayTopLayerMediaView
    }

    function toggleUserHandState(user) {
        if (!user)
            return
        user.handState = user.handState === UserHandState.Raised ? UserHandState.Lowered : UserHandState.Raised
    }

    function userCanBePoppedOut(user) {
        if (!user || !Platform.osSupportsMultiWindow)
            return false
        if (!user.inSameSubroom || user.spectator)
            return false
        return !!user.vip || !!user.self
    }

    function userCanEditRoom(room) {
        if (!room || !room.isStaticRoom)
            return false
        const permissions = App.clientService ? App.clientService.backendPermissions : null
        return (!!permissions && permissions.roomAdmin) || !!room.editable
    }

    function userRaisedHand(user) {
        return !!user && user.handState === UserHandState.Raised
    }

    function notifySelfUser(title, message) {
        if (!App.notificationManager) {
            console.warn("no notification manager, dropped notice:", title)
            return
        }
        App.notificationManager.notify(notificationContext, NotificationInfo.Priority_High, title, message || "")
    }

    function notifyRightChanged(granted, grantedText, withdrawnText) {
        notifySelfUser(granted ? grantedText : withdrawnText, "")
    }

    readonly property QtObject internal: QtObject {
        // Set when the self user changes group with a raised hand: the platform lowers the hand
        // for the move, which is no news to the user.
        property bool ignoreNextHandStateChange: false
        readonly property QtObject self: root.selfUser()
        onSelfChanged: ignoreNextHandStateChange = false
    }

    readonly property Connections selfUserConnections: Connections {
        target: root.internal.self
        ignoreUnknownSignals: true

        function onAudioAllowedChanged() {
            root.notifyRightChanged(target.audioAllowed,
                                    I18n.dTr("infomessage", "tr_permission_microphone_share_on"),
                                    I18n.dTr("infomessage", "tr_permission_microphone_share_off"))
        }
        function onCanScreenshareChanged() {
            root.notifyRightChanged(target.canScreenshare,
                                    I18n.dTr("infomessage", "tr_permission_media_share_on"),
                                    I18n.dTr("infomessage", "tr_permission_media_share_off"))
        }
        function onChatAllowedChanged() {
            root.notifyRightChanged(target.chatAllowed,
                                    I18n.dTr("infomessage", "tr_permission_group_chat_on"),
                                    I18n.dTr("infomessage", "tr_permission_group_chat_off"))
        }
        function onDowngradedToSpectatorChanged() {
            root.notifyRightChanged(target.downgradedToSpectator,
                                    I18n.dTr("infomessage", "tr_permission_spectator_on"),
                                    I18n.dTr("infomessage", "tr_permission_spectator_off"))
        }
        function onVideoAllowedChanged() {
            root.notifyRightChanged(target.videoAllowed,
                                    I18n.dTr("infomessage", "tr_permission_face_camera_share_on"),
                                    I18n.dTr("infomessage", "tr_permission_face_camera_share_off"))
        }
        function onVipChanged() {
            if (target.vip)
                root.notifySelfUser(I18n.dTr("infomessage", "tr_permission_vip_on"),
                                    I18n.dTr("infomessage", "tr_permission_vip_on_description"))
            else
                root.notifySelfUser(I18n.dTr("infomessage", "tr_permission_vip_off"), "")
        }
        function onCanPromoteChanged() {
            // A moderator sees other toolbox cards than a participant.
            if (App.toolboxManager)
                App.toolboxManager.requestRefresh()
        }
        function onSubroomIdChanged() {
            // Nothing shared in the old group may be disclosed in the new one by accident.
            const video = root.mainWindow ? root.mainWindow.video : null
            if (video)
                video.stopMediaInput()
            if (target.handState === UserHandState.Raised)
                root.internal.ignoreNextHandStateChange = true
        }
        function onHandStateChanged(handState, loweredByModerator, becameVisible) {
            if (root.internal.ignoreNextHandStateChange) {
                root.internal.ignoreNextHandStateChange = false
                return
            }
            if (target.state !== UserState.Connected || becameVisible || handState === UserHandState.Hidden)
                return
            if (loweredByModerator)
                root.notifySelfUser(I18n.dTr("infomessage", "tr_hand_lowered_by_mod"), "")
            else if (handState === UserHandState.Raised)
                root.notifySelfUser(I18n.dTr("infomessage", "tr_hand_raised"), "")
            else
                root.notifySelfUser(I18n.dTr("infomessage", "tr_hand_lowered"), "")
        }
    }

    // Without the gallery (while connected) the stage falls back to the speaker view.
    readonly property Connections galleryConnections: Connections {
        target: root.mainWindow ? root.mainWindow.uiFeatureAccessManager : null
        ignoreUnknownSignals: true

        function onFeatureGalleryViewAvailableChanged() {
            const features = target
            const settings = root.mainWindow.settings
            if (features.selfUserIsConnected && !features.featureGalleryViewAvailable && settings)
                settings.stageLayout.value = StageLayout.SpeakerView
        }
    }
}
