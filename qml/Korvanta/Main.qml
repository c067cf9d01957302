// The client's main window and the root of the whole scene. Every document below it reaches the
// interface's shared state through the id "app": the settings, the controllers, the shared models
// and helpers. It also binds the settings onto the native objects and the component library's
// singletons, and reacts to the global native events (command links, meeting links, the screen
// lock). Closing the window is always refused: the window goes away with the QML engine at
// shutdown.
import QtQuick
import QtQml.Models
import QtQuick.Window
import qtvexo
import Quintel
import Quintel.Accessibility
import Quintel.Controls as QuintelControls
import Quintel.Utils
import Korvanta.Style
import Korvanta.Style.Tokens
import Korvanta.Util
import Korvanta.Util.QA
import Korvanta.Accessibility
import Korvanta.Analytics
import Korvanta.Components
import Korvanta.Components.AdvancedSettings as AdvancedSettings
import Korvanta.Components.MiniWindow
import Korvanta.Models
import Korvanta.Settings
import Korvanta.Settings.Utils
import Korvanta.Shortcuts
import Korvanta.UIKit
import Korvanta.Views

QuintelWindowBase {
    id: app

    // Pages of the advanced settings window (its category enumeration).
    readonly property int settingsPanelGeneral: 0
    readonly property int settingsPanelAudio: 1

    readonly property alias accessibleAnnouncements: accessibleAnnouncements
    readonly property alias appStateViews: appStateViews
    property int activeStageLayout: preferredStageLayout
    property bool advancedSettingsOpen: false
    property int advancedSettingsPanel: settingsPanelGeneral
    readonly property alias advancedSettingsWindow: advancedSettingsWindowLoader.item
    property bool allowMicrophoneAlertDialog: true
    readonly property bool allowTopLayerMediaView: Platform.deviceMobile || Platform.osWasm
    readonly property Analytics analytics: Analytics {}
    readonly property alias audio: audio
    readonly property AudioDeviceSettingsMigration audioDeviceSettingsMigration: AudioDeviceSettingsMigration {
        appSettings: app.settings
        inputDeviceSettings: app.settingsAudioInputDevice
        outputDeviceSettings: app.settingsAudioOutputDevice
    }
    property bool autoShowCompanySwitchDialog: true
    readonly property alias contentPanelManager: contentPanelManager
    readonly property QtObject currentPlatformRoom: App.platformManager && App.platformManager.roomModel
                                                    ? App.platformManager.roomModel.currentRoom : null
    readonly property QtObject currentRoom: App.clientService && App.clientService.roomModel
                                            ? App.clientService.roomModel.currentRoom : null
    readonly property bool denseLayout: screenBreakpointHelper.widthBelowMD
    readonly property bool slimWindowMode: screenBreakpointHelper.widthBelowSM
    readonly property alias devLinkService: devLinkLoader.item
    readonly property alias dialogLeaveRoom: dialogLeaveRoom
    readonly property alias dialogMeetingContext: dialogMeetingContext
    readonly property alias dialogPlatformSearch: dialogPlatformSearch
    readonly property alias dialogRemoveUser: dialogRemoveUser
    readonly property alias dialogRoomContext: dialogRoomContext
    readonly property alias dialogScreenShareSensitiveInformation: dialogScreenShareSensitiveInformation
    readonly property alias dialogSubroomContext: dialogSubroomContext
    readonly property alias dialogUserContext: dialogUserContext
    readonly property alias developerShortcuts: developerShortcuts
    readonly property alias deviceCentral: deviceCentral
    readonly property alias shortcutsMain: shortcutsMain
    property bool displayTopLayerMediaView: false
    property bool enableDebugTranscriptions: false
    readonly property alias fontScaleModelInterface: fontScaleModelInterface
    readonly property alias fuzzMonkey: fuzzMonkey
    readonly property alias helpers: helpers
    property bool isShuttingDown: false
    readonly property alias keyboardControl: keyboardControl
    property bool mainWindowStartupComplete: false
    property bool mediaViewBackground: false
    readonly property bool mediaWindowPoppedOut: settings.mediaWindowPoppedOut.value
    readonly property bool phoneDeviceIsInLandscapeOrientation: Platform.devicePhone && width > height
    readonly property bool tabletDeviceIsInLandscapeOrientation: Platform.deviceTablet && width > height
    readonly property bool platformSupportsNetworkCheck: !Platform.deviceMobile && !Platform.osWasm
    readonly property PopoutWindows popoutWindows: PopoutWindows {}
    readonly property int preferredStageLayout: stageLayoutFor(selfUserIsInWaitingRoom,
                                                               internal.modelSize(app.userProxyModelWithSpectators),
                                                               settings.stageLayout.value)
    readonly property alias pttKeyRecorderHelper: pttKeyRecorderHelper
    property bool regionSelectionWindowOpen: false
    // Moving or resizing the region frame pauses the picture but not the shared sound.
    readonly property bool regionCaptureFrozenDueToGeometryChanges: regionSelectWindowLoader.item
                                                                    ? regionSelectWindowLoader.item.captureFrozenDueToGeometryChanges
                                                                    : false
    readonly property alias screenBreakpointHelper: screenBreakpointHelper
    readonly property QtObject selfUser: App.userModel ? App.userModel.self : null
    readonly property bool selfUserIsInWaitingRoom: selfUser ? selfUser.inWaitingRoom : false
    readonly property DynSettingsApp settings: DynSettingsApp {}
    readonly property DynSettingsDevelopment settingsDev: DynSettingsDevelopment {}
    readonly property DynSettingsAudioDeviceInput settingsAudioInputDevice: DynSettingsAudioDeviceInput {
        outputDeviceSettings: app.settingsAudioOutputDevice
    }
    readonly property DynSettingsAudioDeviceOutput settingsAudioOutputDevice: DynSettingsAudioDeviceOutput {}
    property bool showMiniWindow: false
    property bool showNotificationBar: false
    readonly property SpeakerViewSettings speakerViewSettings: SpeakerViewSettings {}
    readonly property alias spectatorUtilities: spectatorUtilities
    readonly property alias stageNotificationManager: stageNotificationManager
    readonly property UIFeatureAccessManager uiFeatureAccessManager: UIFeatureAccessManager {}
    readonly property bool updateAvailable: App.updateStatus === Updater.UpdateReady
                                            || App.updateStatus === Updater.UpdateAvailable
                                            || App.updateStatus === Updater.UpdateSkipped
    readonly property UserSurvey userSurvey: UserSurvey {}
    readonly property alias video: video
    readonly property bool windowHasFocus: (active || Platform.osWasm) && activeFocusItem !== null
    readonly property bool windowIsMinimized: visibility === Window.Minimized

    // The shared models, one instance each for every view, panel and pop-out.
    readonly property alias digitalInterpreterProxyModel: digitalInterpreterProxyModel
    readonly property alias directMessageProxyModel: directMessageProxyModel
    readonly property QtObject flatPlatformRoomStructureModel: roomTreeInstantiator.object
    readonly property alias groupChatMasterProxyModel: groupChatMasterProxyModel
    readonly property alias groupChatUnreadProxyModel: groupChatUnreadProxyModel
    readonly property alias raisedHandsProxyModelAll: raisedHandsProxyModelAll
    readonly property alias raisedHandsProxyModelWithoutSelf: raisedHandsProxyModelWithoutSelf
    readonly property alias subroomProxyModel: subroomProxyModel
    readonly property alias toolboxCardProxyModel: toolboxCardProxyModel
    readonly property alias transcriptionProxyModel: transcriptionProxyModel
    readonly property alias translationProxyModel: translationProxyModel
    readonly property alias userMediaSelector: userMediaSelector
    readonly property alias userMediaSelectorProxyModel: userMediaSelectorProxyModel
    readonly property alias userProxyModel: userProxyModel
    readonly property alias userProxyModelStageVideo: userProxyModelStageVideo
    readonly property alias userProxyModelWithSpectators: userProxyModelWithSpectators
    readonly property alias vipUserProxyModel: vipUserProxyModel
    readonly property alias waitingNonAdminProxyModel: waitingNonAdminProxyModel
    readonly property alias waitingUserSubroomModel: waitingUserSubroomModel
    readonly property alias waitingUserSubroomProxyModel: waitingUserSubroomProxyModel

    signal hidePopoutMediaView
    signal showPopoutMediaView
    signal restoreAndRaiseMediaViewPopout
    signal openRemoveUserDialog(User user)
    signal openRoomDetailsDialog(Room room, int contentType)
    signal toggleAppStateSettingsSidebar
    signal toggleFaceCameraShareContextMenu
    signal toggleMediaShareContextMenu

    function activateMiniWindowMode() {
        if (!uiFeatureAccessManager.featureMiniWindowAvailable)
            return
        showMiniWindow = true
        if (!windowIsMinimized)
            app.showMinimized()
    }

    function deactivateMiniWindowMode() {
        const leavingMiniWindow = showMiniWindow
        showMiniWindow = false
        windowUtils.restoreFromMinimized()
        app.raise()
        // The mini window held the focus: it goes back to the main window, not to the desktop.
        if (leavingMiniWindow) {
            app.requestActivate()
            miniWindowFocusFollowUp.arm(150)
        }
    }

    function getDarkThemeState() {
        return darkThemeStateFor(settings.darkTheme.value, settings.darkStageOnly.value,
                                 App.appState ? App.appState.viewState : AppState.None)
    }

    // The dark theme is on with the setting; with "dark stage only" also on, only on the stage.
    function darkThemeStateFor(darkTheme, darkStageOnly, viewState) {
        if (!darkTheme)
            return false
        return !darkStageOnly || viewState === AppState.Stage
    }

    function getSpecialDeploymentChannelId() {
        return specialDeploymentChannelSuffix(App.specialDeployChannel, App.appInfo ? App.appInfo.buildNumber : 0)
    }

    // A test build's channel as the title shows it: "production-testing/" ids are shortened to
    // their first four characters and the build number's last three digits.
    function specialDeploymentChannelSuffix(channel, buildNumber) {
        if (!channel)
            return ""
        const match = /^production-testing\/([a-z0-9]+)$/.exec(channel)
        if (match) {
            const lastDigits = buildNumber > 999 ? String(buildNumber).slice(-3) : "0"
            channel = match[1].slice(0, 4) + "-" + lastDigits
        }
        return " (" + I18n.dTr("app", "tr_preview_version") + " " + channel + ")"
    }

    function getSubroomName(subroom, room) {
        if (!subroom || !room)
            return ""
        return App.resolveSubroomName(subroom, room.name) + App.languageChangeMarker + subroom.nameChangeMarker
    }

    function getToolboxTranslation(source) {
        return toolboxTextFor(source, I18n.dTr("toolbox", source), !!App.appInfo && App.appInfo.isProductionBuild)
    }

    // A toolbox key without translation is shown as its words ("tr_open_whiteboard" as "Open
    // Whiteboard"), marked outside production builds.
    function toolboxTextFor(source, translated, productionBuild) {
        if (translated !== source || !translated.startsWith("tr_"))
            return translated
        const words = translated.slice(3).split("_").map(function (word) {
            return word.charAt(0).toUpperCase() + word.slice(1)
        })
        const readable = words.join(" ")
        return productionBuild ? readable : "[dev] " + readable
    }

    function getWindowTitle() {
        const room = currentRoom
        const subroom = App.subroomModel ? App.subroomModel.currentSubroom : null
        return windowTitleFor({
            "productName": App.appInfo ? App.appInfo.productDisplayName : "",
            "company": App.clientService ? App.clientService.company : null,
            "roomName": room ? room.name : "",
            "subroomName": room && subroom && !subroom.isLobby ? getSubroomName(subroom, room) : "",
            "inWaitingRoom": selfUserIsInWaitingRoom,
            "channelSuffix": getSpecialDeploymentChannelId(),
            "fuzzMonkey": fuzzMonkey
        })
    }

    // The title from its parts: product, company, room (with its subroom or the waiting room),
    // joined by an en dash, then the special channel.
    function windowTitleFor(parts) {
        const separator = " \u2013 "
        let title = ""
        const append = function (part) {
            if (part)
                title = title ? title + separator + part : part
        }
        const company = parts.company
        if (!(company && company.stockBrandingDisabled))
            append(parts.productName)
        if (company)
            append(company.displayName)
        if (parts.roomName) {
            let roomTitle = parts.roomName
            if (parts.subroomName)
                roomTitle += " " + parts.subroomName
            else if (parts.inWaitingRoom)
                roomTitle += " " + I18n.dTr("subroom", "tr_waiting_room")
            append(roomTitle)
        }
        return title + (parts.channelSuffix || "") + fuzzMonkeyTitle(parts.fuzzMonkey)
    }

    // The progress of a bounded random interface run, for the title.
    function fuzzMonkeyTitle(monkey) {
        if (!monkey || !monkey.active || monkey.isInfiniteRun)
            return ""
        return " | [" + (monkey.running ? "Running" : "Stopped") + "] ETA: " + monkey.eta + "m "
                + (monkey.progress * 100).toFixed(1) + "%"
    }

    // Waiting room while the self user waits there without company, else the chosen layout.
    function stageLayoutFor(inWaitingRoom, participantCountWithSpectators, storedLayout) {
        if (inWaitingRoom && participantCountWithSpectators < 2)
            return StageLayout.WaitingRoom
        return storedLayout === StageLayout.SpeakerView ? StageLayout.SpeakerView : StageLayout.GalleryView
    }

    function performShutdown() {
        isShuttingDown = true
        analytics.trackAppExitUser()
        QuintelDebug.runQuintelQA = false
        settings.cleanAppUiShutdown.value = true
        App.shutdown()
    }

    function handleStartup() {
        Platform.mobileDeviceUtils.appWindow = app
        analytics.trackAppLaunch()
        if (!settings.cleanAppUiShutdown.value)
            console.info("previous session ended without clean UI shutdown")
        // Only an orderly shutdown sets it back.
        settings.cleanAppUiShutdown.value = false
        if (Platform.deviceMobile)
            settings.mediaWindowPoppedOut.value = false
        const debugTool = App.vexoStateDebugTool
        if (debugTool && debugTool.uiFuzzerActionCount > 0)
            fuzzMonkey.toggle(debugTool.uiFuzzerActionCount, true)
        mainWindowStartupComplete = true
    }

    function handleClose(close) {
        close.accepted = false
        if (Platform.deviceDesktop && App.clientService && App.clientService.connected) {
            console.debug("close rejected: user is still connected. prompting for room leave decision.")
            dialogLeaveRoom.closeMainWindowAfterRoomLeave = true
            dialogLeaveRoom.open()
            stageNotificationManager.triggerMainWindowAlert()
            windowUtils.restoreFromMinimized()
            return
        }
        performShutdown()
    }

    color: DesignTokens.colorBackgroundBase
    enableRedrawEnforcer: settings.enableRedrawEnforcer.value
    minimumWidth: Style.appMinimumWidth
    minimumHeight: Style.appMinimumHeight
    showAFIOverlay: settingsDev.showAFIOverlay.value
    showFPSOverlay: settings.showFPSOverlay.value
    title: getWindowTitle()

    // A simulated device's size is never stored.
    windowUtils.windowGeometrySetting: deviceCentral.isPretendingDevice ? null : settings.appWindowRect
    windowUtils.windowVisibilitySetting: deviceCentral.isPretendingDevice ? null : settings.appVisibility
    windowUtils.windowInitialSizeFactor: Platform.osWasm ? Qt.size(1.0, 1.0) : Qt.size(0.85, 0.85)

    onTitleChanged: internal.publishTitle()
    onOpenRemoveUserDialog: function (user) {
        if (!user)
            return
        dialogRemoveUser.userToBeRemoved = user
        dialogRemoveUser.open()
    }

    // A room's details open over the home view and the stage only.
    onOpenRoomDetailsDialog: function (room, contentType) {
        const viewState = App.appState ? App.appState.viewState : AppState.None
        if (viewState !== AppState.Home && viewState !== AppState.Stage)
            return
        dialogRoomDetail.room = room
        dialogRoomDetail.openAndShow(contentType)
    }
    onClosing: function (close) {
        handleClose(close)
    }
    onWindowIsMinimizedChanged: {
        if (windowIsMinimized) {
            if (uiFeatureAccessManager.featureMiniWindowAvailable
                    && settings.enableMiniWindowOnAppMinimize.value)
                activateMiniWindowMode()
        } else {
            deactivateMiniWindowMode()
        }
    }

    Component.onCompleted: {
        contentItem.Accessible.name = Qt.binding(function () {
            return app.title
        })
        contentItem.Accessible.description = Qt.binding(function () {
            return I18n.dTr("app", "tr_main_window_description")
        })
        internal.publishTitle()
        handleStartup()
    }

    QuintelControls.KeyboardControl {
        id: keyboardControl

        objectName: "App KeyboardControl"
        anchors.fill: parent
        Accessible.ignored: true
        keyboardNavigationDirection: QuintelControls.KeyboardControl.KeyboardNavigationDirection.Any
        keyboardNavigationTarget: appStateViews
        useQtFocusChainNavigation: true

        // The view of the application state, the window's one content.
        AppStateViews {
            id: appStateViews
            anchors.fill: parent
            settingsOverlay: settingsOverlay
        }

        // The quick settings over the views, opened by toggleAppStateSettingsSidebar.
        OverlaySidebarSettings {
            id: settingsOverlay
            anchors.fill: appStateViews
        }

        // The shared content in its own window, while it is popped out and the stage is shown.
        Loader {
            id: mediaPopoutWindowLoader
            objectName: "mediaPopoutWindowLoader"
            active: app.mediaWindowPoppedOut && !!App.appState && App.appState.viewState === AppState.Stage
            sourceComponent: MediaPopoutWindow {}
        }

        // The region share frame exists while a region is being chosen or shared.
        Loader {
            id: regionSelectWindowLoader
            objectName: "regionSelectWindowLoader"
            active: app.regionSelectionWindowOpen
            sourceComponent: Component {
                RegionSelectWindow {}
            }
        }

        // The advanced settings window, while it is open.
        Loader {
            id: advancedSettingsWindowLoader
            objectName: "advancedSettingsWindowLoader"
            active: app.advancedSettingsOpen
            sourceComponent: Component {
                AdvancedSettings.WindowAdvancedSettings {
                    onClose: app.advancedSettingsOpen = false
                }
            }
        }

        // The proxy's request for credentials, from the proxy manager's request until it stops
        // asking; a request while it is open means the credentials were refused.
        Loader {
            id: proxyCredentialsPopupLoader

            property string proxyAddress

            objectName: "proxyCredentialsPopupLoader"
            active: false
            sourceComponent: Component {
                AdvancedSettings.ProxyCredentialsPopup {
                    proxyAddress: proxyCredentialsPopupLoader.proxyAddress
                    settingsWindow: app.advancedSettingsWindow
                    onClose: {
                        // Only a pending request is turned down; a closing after the request
                        // has ended leaves the manager's outcome as it is.
                        if (App.proxyManager && App.proxyManager.state === ProxyManager.ProxyAuth)
                            App.proxyManager.cancelAuthInfo()
                        proxyCredentialsPopupLoader.active = false
                    }
                }
            }
        }

        Connections {
            target: App.proxyManager
            ignoreUnknownSignals: true

            function onAskProxyCredentials(hostname, port) {
                if (proxyCredentialsPopupLoader.item) {
                    proxyCredentialsPopupLoader.item.refused()
                    return
                }
                proxyCredentialsPopupLoader.proxyAddress = hostname + ":" + port
                proxyCredentialsPopupLoader.active = true
            }
            function onStateChanged() {
                if (App.proxyManager.state !== ProxyManager.ProxyAuth)
                    proxyCredentialsPopupLoader.active = false
            }
        }

        // The one tooltip that every item's attached tooltip shows; touch devices have none.
        Loader {
            objectName: "tooltipLoader"
            active: Platform.deviceDesktop
            sourceComponent: Tooltip {
                id: sharedToolTip
                delayInterval: DesignTokens.timeDelayTooltipBase
                Component.onCompleted: App.registerTooltipInstance(sharedToolTip)
            }
        }

        Connections {
            target: App.systemUtilities
            ignoreUnknownSignals: true
            function onSystemLockedChanged(locked) {
                if (locked && App.clientService && App.clientService.connected)
                    App.clientService.coffeeBreak = true
                app.requestUpdate()
            }
        }

        // The window's one instance of each menu and alert.
        DialogUserContext {
            id: dialogUserContext
        }

        DialogSubroomContext {
            id: dialogSubroomContext
        }

        DialogRoomContext {
            id: dialogRoomContext
        }

        DialogLeaveRoom {
            id: dialogLeaveRoom
        }

        DialogRemoveUser {
            id: dialogRemoveUser
        }

        DialogMeetingContext {
            id: dialogMeetingContext
        }

        DialogRoomDetail {
            id: dialogRoomDetail
        }

        DialogPlatformSearch {
            id: dialogPlatformSearch
        }

        DialogScreenShareSensitiveInformation {
            id: dialogScreenShareSensitiveInformation
        }

        DialogDeveloperSettings {
            id: dialogDeveloperSettings
        }

        // The floating mini window, while the mini-window mode is on (or kept) in a room.
        MiniWindow {
            id: miniWindowLoader
        }

        // Once the mini window has gone, its focus may have fallen back to the desktop at a time
        // the window system dates after the main window's own request, which it then ignores: a
        // main window still without the focus takes it as of the system's current time.
        WallClockTimer {
            id: miniWindowFocusFollowUp

            onElapsed: {
                if (app.visible && !app.windowIsMinimized && !app.active && App.systemUtilities)
                    App.systemUtilities.activateWindow(app)
            }
        }

        MainHelpers {
            id: helpers
            mainWindow: app
            notificationContext: notificationContext
        }

        // The frame-rate display, switched on by the developers' draw enforcer.
        Loader {
            objectName: "fpsMeterLoader"
            active: App.drawEnforcerEnabled
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.margins: DesignTokens.sizeSpacingSmall
            sourceComponent: FPS {}
        }

        // The developers' device simulator over the whole window.
        DeviceCentral {
            id: deviceCentral
            anchors.fill: parent
            window: app
        }

        // The developers' random interface tester, over everything while it runs.
        FuzzMonkey {
            id: fuzzMonkey
            objectName: "fuzzMonkey"
            mainWindow: app
        }

        ScreenBreakpointHelper {
            id: screenBreakpointHelper
        }
    }

    StageNotificationManager {
        id: stageNotificationManager
    }

    ContentPanelManager {
        id: contentPanelManager
    }

    KeyframeOnDemandSettings {
        id: keyframeOnDemandSettings
    }

    Video {
        id: video
    }

    Audio {
        id: audio
        // The shared picture is frozen: its sound pauses with it.
        pauseMediaShareAudio: !!app.video && !!app.video.screenCapture && app.video.screenCapture.freezeCapture
    }

    DeveloperShortcuts {
        id: developerShortcuts
        mainWindow: app
    }

    ShortcutsMain {
        id: shortcutsMain
        mainWindow: app
    }

    PTTKeyRecorderHelper {
        id: pttKeyRecorderHelper
        canEnableRecording: app.advancedSettingsOpen && app.advancedSettingsPanel === app.settingsPanelAudio
    }

    FontInitializer {}

    SpectatorUtilities {
        id: spectatorUtilities
    }

    AccessibleAnnouncements {
        id: accessibleAnnouncements
        mainWindow: app
    }

    SystemSessionRegistrationHelper {
        window: app
    }

    NotificationContext {
        id: notificationContext
        name: "app"
    }

    // Phones keep the portrait orientation outside the stage; desktops never lock it.
    ScreenOrientation {
        objectName: "mainScreenOrientation"
        active: Platform.devicePhone && (App.appState ? App.appState.viewState !== AppState.Stage : true)
        allowedOrientations: Qt.PortraitOrientation | Qt.InvertedPortraitOrientation
    }

    // The shared models.
    Instantiator {
        id: roomTreeInstantiator
        active: app.uiFeatureAccessManager.featureRoomListTreeViewAvailable
        delegate: FlatPlatformRoomStructureModel {
            sourceModel: App.platformManager ? App.platformManager.roomModel : null
            Component.onCompleted: expandedNodes = app.settings.expandedTreeViewRoomListNodes.value
            onExpandedNodesChanged: app.settings.expandedTreeViewRoomListNodes.value = expandedNodes
        }
    }

    UserProxyModelBase {
        id: userProxyModel
    }

    UserProxyModelStageVideo {
        id: userProxyModelStageVideo
    }

    UserProxyModelWithSpectators {
        id: userProxyModelWithSpectators
    }

    UserProxyModelVipParticipants {
        id: vipUserProxyModel
    }

    UserProxyModelWaitingNonAdmin {
        id: waitingNonAdminProxyModel
    }

    // When a second person starts sharing while the self user shares, the view moves to theirs.
    UserProxyModelUserMediaSelector {
        id: userMediaSelectorProxyModel
        onUserAdded: function (user) {
            if (size !== 2 || !user || user.self)
                return
            const selected = userMediaSelector.selectedUser
            if (!selected || selected.self)
                userMediaSelector.selectIndex(userMediaSelector.firstNonSelfIndex())
        }
    }

    RaisedHandsProxyModelAll {
        id: raisedHandsProxyModelAll
        raisedHandsAlwaysOnTop: true
        vipsAlwaysOnTop: false

        // The 1-based queue position of the user's raised hand, -1 when not in the queue.
        function getUserQueuePosition(targetUser) {
            if (!targetUser)
                return -1
            for (let row = 0; row < rowCount(); ++row) {
                if (data(index(row, 0), Qt.DisplayRole) === targetUser)
                    return row + 1
            }
            return -1
        }
    }

    RaisedHandsProxyModelWithoutSelf {
        id: raisedHandsProxyModelWithoutSelf
        onUserRaisedHand: function (user, isFirst) {
            if (isFirst)
                stageNotificationManager.onFirstHandRaised(user)
        }
    }

    SubroomProxyModel {
        id: subroomProxyModel
        sourceModel: App.subroomModel
    }

    WaitingUserSubroomModel {
        id: waitingUserSubroomModel
        // A private model, so the other models' sort order does not reach it.
        userProxyModel: UserProxyModelWaitingAll {}
    }

    SubroomProxyModelWaitingUser {
        id: waitingUserSubroomProxyModel
    }

    ChatMasterProxyModel {
        id: groupChatMasterProxyModel
        acceptedMessageTypes: [ChatMsgType.RoomChat]
        filterSubroomId: app.selfUser ? app.selfUser.subroomId : ""
        sourceModel: App.chatModel
        onNewMessage: function (msg) {
            stageNotificationManager.onGroupMessageReceived(msg)
        }

        function copyChatHistoryToClipboard() {
            copyToClipboard()
            App.notificationManager.notify(notificationContext, NotificationInfo.Priority_Default,
                                           I18n.dTr("infomessage", "tr_group_chat_messages_copied"), "")
        }
    }

    // Counts the unread group messages: without source while the user reads the chat, and
    // counting from zero again once the user stops reading.
    ChatProxyModel {
        id: groupChatUnreadProxyModel
        readonly property bool userIsReadingChat: (app.windowHasFocus
                                                   && contentPanelManager.visibleContentType
                                                      === ContentPanelManager.ContentPanel.Chat)
                                                  || internal.chatPopoutHasFocus
        acceptedMessageTypes: groupChatMasterProxyModel.acceptedMessageTypes
        filterSubroomId: groupChatMasterProxyModel.filterSubroomId
        filterReadMessages: true
        sourceModel: userIsReadingChat ? null : groupChatMasterProxyModel
        onSourceModelChanged: {
            if (sourceModel)
                markAllAsRead()
        }
    }

    ChatProxyModel {
        id: directMessageProxyModel
        acceptedMessageTypes: [ChatMsgType.Direct]
        filterReadMessages: true
        subroomFilterEnabled: false
        sourceModel: App.directMessageModel
        onNewMessage: function (msg) {
            stageNotificationManager.onDirectMessageReceived(msg)
        }
    }

    ChatMasterProxyModel {
        id: transcriptionProxyModel
        acceptedMessageTypes: [ChatMsgType.Transcription]
        filterLanguage: App.transcriptionManager ? App.transcriptionManager.transcriptionOnlyCode : ""
        filterReadMessages: true
        filterSubroomId: groupChatMasterProxyModel.filterSubroomId
        sourceModel: App.chatModel
    }

    ChatMasterProxyModel {
        id: translationProxyModel
        acceptedMessageTypes: [ChatMsgType.Transcription]
        filterLanguage: App.transcriptionManager ? App.transcriptionManager.translationLanguage : ""
        filterReadMessages: true
        filterSubroomId: groupChatMasterProxyModel.filterSubroomId
        sourceModel: App.chatModel
    }

    ChatMasterProxyModel {
        id: digitalInterpreterProxyModel
        acceptedMessageTypes: [ChatMsgType.Transcription]
        filterLanguage: App.transcriptionManager ? App.transcriptionManager.userSpokenLanguage : ""
        filterReadMessages: true
        filterSubroomId: groupChatMasterProxyModel.filterSubroomId
        sourceModel: App.chatModel
    }

    ToolboxCardProxyModel {
        id: toolboxCardProxyModel
        sourceModel: App.toolboxManager ? App.toolboxManager.cardModel : null
    }

    UserSelector {
        id: userMediaSelector
        readonly property int mediaCount: userMediaSelectorProxyModel.size
        readonly property bool mediaAvailable: mediaCount > 0
        model: userMediaSelectorProxyModel
        onMediaAvailableChanged: {
            if (!mediaAvailable)
                app.displayTopLayerMediaView = false
        }
    }

    FontScaleModelInterface {
        id: fontScaleModelInterface
    }

    // The red frame around the screen that is shared whole, so the user sees what the others see.
    Loader {
        id: screenFrameLoader
        objectName: "screenFrameLoader"
        active: !Platform.osWasm && !Platform.osAndroid && video.enableScreenInput
                && video.selectedScreenCaptureDeviceType === VideoDeviceInfo.Screen
        sourceComponent: Component {
            QuintelScreenFrame {
                borderSize: video.screenCapture.screenFrameWidth
                color: DesignTokens.colorFeedbackDangerBase
                screenIndex: video.selectedScreenCaptureDevice ? video.selectedScreenCaptureDevice.index : -1
                title: I18n.dTr("app", "tr_screen_frame_title")
            }
        }
    }

    // Developer-only: the link service is not part of the delivered program, so the loader stays
    // empty without it.
    Loader {
        id: devLinkLoader
        objectName: "devLinkLoader"
        active: App.devMode && settingsDev.enableDevLink.value
        source: "qrc:/qt/qml/Dev/DevLink/DevLinkService.qml"
    }

    AnalyticsPing {}

    AnalyticsTrackerJitterBuffer {}

    MainThreadBlockDetector {
        id: mainThreadBlockDetector
        objectName: "mainThreadBlockDetector"
    }

    // Settings onto the native objects and the library's singletons, for the window's whole life.
    Binding {
        target: App.featureManager
        property: "allowDownstreamCutOff"
        value: app.settings.allowDownstreamCutOff.value
        when: !!App.featureManager
    }
    Binding {
        target: App.featureManager
        property: "macScreenShareWithAudio"
        value: app.settings.macScreenShareWithAudio.value
        when: !!App.featureManager
    }
    Binding {
        target: App.systemUtilities
        property: "screensaverSuppressed"
        value: (!!App.clientService && App.clientService.connected && !App.clientService.coffeeBreak)
               || fuzzMonkey.active
        when: !!App.systemUtilities
    }
    Binding {
        target: App.toolboxManager
        property: "enabled"
        value: !!App.clientService && App.clientService.connected && !app.selfUserIsInWaitingRoom
        when: !!App.toolboxManager
    }
    Binding {
        target: DesignTokens
        property: "darkTheme"
        value: app.getDarkThemeState()
    }
    Binding {
        target: DesignTokens
        property: "accessibleTheme"
        value: app.settings.a11yTheme.value
    }
    Binding {
        target: DesignTokens
        property: "lightThemeVariant"
        value: app.settings.lightThemeVariant.value
    }
    Binding {
        target: QuintelUtils
        property: "themeHasDarkBackground"
        value: DesignTokens.isDarkTheme
    }
    Binding {
        target: SystemFont
        property: "fontFamilyOverride"
        value: app.settings.fontFamily.value
    }
    Binding {
        target: SystemFont
        property: "fontScaleFactor"
        value: app.settings.fontScaleFactor.value
    }
    Binding {
        target: QuintelViewState
        property: "state"
        value: App.appState ? App.appState.viewState : 0
    }
    Binding {
        target: QuintelConfig
        property: "disableGradientEffects"
        value: DesignTokens.accessibleTheme
    }
    Binding {
        target: QuintelDebug
        property: "loadAFIDebugger"
        value: app.settingsDev.showAFIInsight.value
    }
    Binding {
        target: QuintelDebug
        property: "debugLayoutBounds"
        value: app.settingsDev.debugLayoutBounds.value
    }
    Binding {
        target: QuintelAccessibility
        property: "fullTabNavigation"
        value: app.settings.fullTabNavigation.value
    }
    Binding {
        target: QuintelAccessibility
        property: "keyNavigationMap"
        // A corrupt stored text gives the library's default map (the settings warn once).
        value: app.settings.parsedKeyNavigationMap
    }
    Binding {
        target: QuintelAccessibility
        property: "enableShortcuts"
        value: app.settings.enableKeyboardShortcuts.value
    }

    Binding {
        target: ShortcutGlobals
        property: "windowFullScreenToggleSequence"
        value: UserShortcuts.windowFullScreenToggleSequence
    }
    Binding {
        target: ShortcutGlobals
        property: "windowTopMostToggleSequence"
        value: UserShortcuts.windowTopMostToggleSequence
    }

    // A stored stage layout outside the known ones (a damaged or newer file) shows the gallery;
    // it is told once per value.
    Connections {
        target: app.settings.stageLayout
        property var reported: ({})
        function onValueChanged() {
            const stored = app.settings.stageLayout.value
            if (stored === StageLayout.Layout.GalleryView || stored === StageLayout.Layout.SpeakerView
                    || stored === StageLayout.Layout.WaitingRoom || reported[stored])
                return
            reported[stored] = true
            console.warn("unknown stored stage layout, showing the gallery:", stored)
        }
        Component.onCompleted: onValueChanged()
    }

    Connections {
        target: app.settings.enablePersistentMiniWindow
        function onValueChanged() {
            if (!app.settings.enablePersistentMiniWindow.value)
                app.deactivateMiniWindowMode()
        }
    }

    // Screen broadcasting is refused while the self user is alone in the waiting room (the
    // broadcast extension exists on iOS only).
    Connections {
        target: app.uiFeatureAccessManager
        enabled: Platform.actualOsIOS
        function onSelfUserIsAloneInWaitingRoomChanged() {
            if (App.extensionServerManager)
                App.extensionServerManager.selfUserAloneInWaitingRoom
                        = app.uiFeatureAccessManager.selfUserIsAloneInWaitingRoom
        }
    }

    Connections {
        target: App.clientService
        ignoreUnknownSignals: true
        function onCommandUrlReceived(command) {
            if (command === "launch" || command === "joinRoom")
                helpers.bringAppToForeground()
            else if (command === "quit")
                App.shutdown()
        }
        function onConnectedChanged(connected) {
            if (!connected && app.windowIsMinimized)
                helpers.bringAppToForeground()
        }
        function onNewMagicToken() {
            helpers.bringAppToForeground()
        }
        function onRoomIdChanged() {
            helpers.bringAppToForeground()
            App.clientService.coffeeBreak = false
            if (App.chatModel)
                App.chatModel.clearMsgs()
            if (App.directMessageModel)
                App.directMessageModel.clearMsgs()
            app.allowMicrophoneAlertDialog = true
        }
        function onSubroomChangeRequestedByUser() {
            App.clientService.coffeeBreak = false
            if (App.chatModel)
                App.chatModel.clearMsgs()
        }
        function onSwitchCompanyFailed() {
            internal.notifyError(I18n.dTr("infomessage", "tr_company_switch_failed"), "")
        }
    }

    Connections {
        target: App.meetingManager
        ignoreUnknownSignals: true
        function onCreateMeetingUrlReceived(url) {
            ExternalLink.meetingLink(url)
        }
        function onEditMeetingUrlReceived(url) {
            if (url) {
                ExternalLink.meetingLink(url)
                return
            }
            internal.notifyError(I18n.dTr("infomessage", "tr_something_went_wrong"),
                                 I18n.dTr("infomessage", "tr_please_try_again"))
        }
    }

    Connections {
        target: App
        function onBackgroundRestricted() {
            console.warn("screenshare may not run properly when background running is restricted")
        }
    }

    QtObject {
        id: internal

        function publishTitle() {
            App.windowTitleChanged(app.title)
        }

        // The chat in its own pop-out window.
        readonly property bool chatPopoutHasFocus: {
            const chat = app.popoutWindows ? app.popoutWindows["chat"] : null
            return !!chat && !!chat.windowHasFocus
        }

        function modelSize(model) {
            return model ? model.size : 0
        }

        function notifyError(title, message) {
            if (App.notificationManager)
                App.notificationManager.notify(notificationContext, NotificationType.Error,
                                               NotificationInfo.Priority_High, title, message)
        }
    }
}
