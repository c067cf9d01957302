import QtQuick
import qtvexo 1.0
import Quintel
import Korvanta.Util

// Which functions the interface offers, one flag per feature, from the room, the self user's rights
// and place, the platform and the settings. The flags only shape the interface to the user's
// context; the platform checks every right on its side.
QtObject {
    id: manager

    // Basic states.
    readonly property bool selfUserIsConnected: internal.serviceConnected && !!internal.self
    readonly property bool selfUserCanPromote: !!internal.self && internal.self.canPromote
    readonly property bool selfUserIsAdmin: !!internal.self && internal.self.admin
    readonly property bool selfUserIsAlone: !!internal.self && internal.participantCount < 2
    readonly property bool selfUserIsAloneInWaitingRoom: selfUserIsAlone && internal.selfInWaitingRoom
    // Every subroom of the room, and the waiting room once someone else is there.
    readonly property bool selfUserIsInCollaborativeSubroom: selfUserIsConnected && !selfUserIsAloneInWaitingRoom
    readonly property bool selfUserIsInRoomSubroom: selfUserIsInCollaborativeSubroom && !internal.selfInWaitingRoom
    // Long room lists check per item whether it is in view before creating it.
    readonly property bool optimizePlatformListItemLoading: internal.platformRoomCount > 50

    // Features.
    readonly property bool featureCameraFrontBackSwitchControlAvailable: Platform.deviceMobile
    readonly property bool featureCoffeeBreakAvailable: selfUserIsConnected
    readonly property bool featureCopyChatHistoryAvailable: selfUserCanPromote && internal.groupChatMessageCount > 0
    readonly property bool featureDeveloperToolsAvailable: App.devMode
    // Cutting off downstreams is on by default there.
    readonly property bool featureDownstreamCutOffAvailable: Platform.deviceMobile || Platform.osWasm
    readonly property bool featureExtendedDiagnosticsAvailable: featureDeveloperToolsAvailable
                                                                || internal.buildOffersDiagnostics
    readonly property bool featureGalleryViewAvailable: selfUserIsConnected
                                                        && (!Platform.osWasm || internal.participantOnlyCount < 50)
    readonly property bool featureGraphicsSettingsAvailable: featureExtendedDiagnosticsAvailable
    readonly property bool featureGroupChatAvailable: selfUserIsInCollaborativeSubroom || selfUserCanPromote
    // Who may lower their own hand may raise it.
    readonly property bool featureHandRaiseAvailable: internal.roomRaiseHands && selfUserIsInRoomSubroom
                                                      && internal.selfMayLowerOwnHand
    readonly property bool featureHandRaiseNotificationsAvailable: internal.roomRaiseHands && selfUserCanPromote
    readonly property bool featureHostToolsAvailable: !!internal.room && !internal.room.isMeeting
                                                      && (selfUserIsAdmin || internal.companyRoomAdmin)
    readonly property bool featureJoinAndLeaveNotificationsAvailable: !(internal.room && internal.room.disableJoinAndLeaveNotifications)
                                                                      && selfUserIsConnected
                                                                      && internal.notificationStyle !== NotificationLevelModel.Style.Off
    readonly property bool featureLegacyCameraAPIAvailable: Platform.osWindows
    readonly property bool featureMediaShareAvailable: selfUserIsInCollaborativeSubroom && !!internal.self
                                                       && internal.self.canScreenshare && internal.mediaShareSupported
    readonly property bool featureMicrophoneAlertDialogAvailable: !!internal.self && internal.self.audioAllowed
                                                                  && !selfUserIsAloneInWaitingRoom && !internal.coffeeBreak
    readonly property bool featureMiniWindowSettingsAvailable: Platform.osSupportsMultiWindow
                                                               && internal.settingValue("enableFeatureMiniWindow", Platform.osSupportsMultiWindow)
    readonly property bool featureMiniWindowAvailable: featureMiniWindowSettingsAvailable
                                                       && !(internal.room && internal.room.disableMiniWindow)
    readonly property bool featurePlatformRoomsAvailable: internal.loggedIn
    readonly property bool featurePlatformSearchAvailable: internal.loggedIn
    readonly property bool featureReduceCameraCaptureQualityAvailable: Platform.osWasm && !internal.webCodecsAvailable
    readonly property bool featureReduceCameraCaptureQualityEnabled: Platform.osWasm
                                                                     && !internal.customVideoEncoderEnabled
    readonly property bool featureRegionShareAvailable: featureMediaShareAvailable && Platform.osSupportsMultiWindow
                                                        && !internal.coffeeBreak
    readonly property bool featureRoomListTreeViewAvailable: internal.platformRoomsHaveStructure
                                                             && internal.settingValue("enablePlatformRoomListTreeViewFeaturePreview", false)
    readonly property bool featureRoomSubroomsListAvailable: (selfUserIsInCollaborativeSubroom && !internal.selfInWaitingRoom)
                                                             || selfUserCanPromote
    readonly property bool featureSpectatorIndicationAvailable: featureUserCountIndicationAvailable
                                                                && internal.spectatorsEnabledInRoom
    readonly property bool featureStageLayoutSelectionAvailable: selfUserIsInCollaborativeSubroom
                                                                 && featureGalleryViewAvailable
    readonly property bool featureStageReactionsAvailable: selfUserIsInCollaborativeSubroom && selfUserCanPromote
                                                           && internal.settingValue("enableReactionEffects", true)
    // The room's toolbox data is never shown in the waiting room. The toolbox manager's own
    // enabled flag does not report the service's state, so it is not asked.
    readonly property bool featureToolboxAvailable: selfUserIsInCollaborativeSubroom && !internal.selfInWaitingRoom
    readonly property bool featureTranscriptionAvailable: selfUserIsInRoomSubroom && internal.transcriptionServiceAvailable
    readonly property bool featureUpdateChannelsAvailable: Platform.deviceNativeDesktop
    readonly property bool featureUserCountIndicationAvailable: selfUserIsInCollaborativeSubroom
    readonly property bool featureUserSurveyAvailable: featureExtendedDiagnosticsAvailable
    readonly property bool featureWaitingRoomControlAvailable: selfUserCanPromote
    readonly property bool featureWaitingUserNotificationsAvailable: selfUserIsInCollaborativeSubroom && selfUserCanPromote
                                                                     && internal.waitingNonAdminCount > 0
                                                                     && !internal.selfInWaitingRoom

    readonly property QtObject _internal: QtObject {
        id: internal

        // The notification style while there is no setting.
        readonly property int notificationStyleDefault: NotificationLevelModel.Style.Discreet

        readonly property QtObject mainWindow: (typeof app !== "undefined" && app) || null
        readonly property QtObject self: (mainWindow && mainWindow.selfUser) || null
        readonly property QtObject room: (mainWindow && mainWindow.currentRoom) || null
        readonly property QtObject clientService: App.clientService || null
        readonly property bool serviceConnected: !!clientService && clientService.connected
        readonly property bool loggedIn: !!clientService && clientService.loggedIn
        readonly property bool coffeeBreak: !!clientService && clientService.coffeeBreak
        readonly property bool companyRoomAdmin: !!clientService && !!clientService.backendPermissions
                                                 && clientService.backendPermissions.roomAdmin
        readonly property bool selfInWaitingRoom: !!self && self.inWaitingRoom
        readonly property bool roomRaiseHands: !!room && room.raiseHands
        readonly property int participantCount: modelSize(mainWindow ? mainWindow.userProxyModelWithSpectators : null)
        readonly property int participantOnlyCount: modelSize(mainWindow ? mainWindow.userProxyModel : null)
        readonly property int waitingNonAdminCount: modelSize(mainWindow ? mainWindow.waitingNonAdminProxyModel : null)
        readonly property int groupChatMessageCount: modelSize(mainWindow ? mainWindow.groupChatMasterProxyModel : null)
        readonly property QtObject platformRooms: App.platformManager ? App.platformManager.roomModel : null
        readonly property int platformRoomCount: platformRooms ? platformRooms.size : 0
        readonly property bool platformRoomsHaveStructure: !!platformRooms && platformRooms.hasRoomStructure
        readonly property bool mediaShareSupported: !!App.videoDeviceManager && App.videoDeviceManager.isMediaShareSupported
        readonly property bool transcriptionServiceAvailable: !!App.transcriptionManager
                                                              && App.transcriptionManager.serviceAvailable
        readonly property bool webCodecsAvailable: !!App.wasmSettings && App.wasmSettings.webCodecsAvailable
        readonly property bool customVideoEncoderEnabled: !!App.wasmSettings && App.wasmSettings.customVideoEncoderEnabled
        readonly property bool spectatorsEnabledInRoom: !!mainWindow && !!mainWindow.spectatorUtilities
                                                        && mainWindow.spectatorUtilities.spectatorFeatureEnabledInRoom
        readonly property int notificationStyle: settingValue("notificationStyle", notificationStyleDefault)
        readonly property bool buildOffersDiagnostics: {
            const env = App.appInfo ? App.appInfo.buildEnv : BuildEnv.Production
            return env === BuildEnv.ProductionInsider || env === BuildEnv.StagingInternal || env === BuildEnv.StagingBeta
        }
        readonly property bool selfMayLowerOwnHand: {
            const helpers = mainWindow ? mainWindow.helpers : null
            return !!helpers && !!self && typeof helpers.localUserCanLowerRaisedHandOfUser === "function"
                   && helpers.localUserCanLowerRaisedHandOfUser(self, false)
        }

        function modelSize(model) {
            return model ? model.size : 0
        }

        function settingValue(name, fallback) {
            const settings = mainWindow ? mainWindow.settings : null
            const setting = settings ? settings[name] : null
            return setting && setting.value !== undefined ? setting.value : fallback
        }
    }
}
