import QtQuick
import qtvexo
import Quintel
import Quintel.Accessibility
import Korvanta.UIKit
import Korvanta.Style
import Korvanta.Style.Tokens
import Korvanta.Util

// The client's own preferences, remembered window geometries, last chosen devices and feature
// switches, stored in "app_settings_local.ini". Every setting is exposed as its Setting object:
// readers bind `value`, writers assign it, and only values that differ from their defaults reach
// the file.
Object {
    id: root

    objectName: "dynSettingsApp"

    readonly property Setting shareTechnicalAnalytics: s_shareTechnicalAnalytics
    readonly property Setting uniqueInstallationId: s_uniqueInstallationId
    readonly property Setting cleanAppUiShutdown: s_cleanAppUiShutdown
    readonly property Setting appWindowRect: s_appWindowRect
    readonly property Setting captureRegionRect: s_captureRegionRect
    readonly property Setting mediaWindowRect: s_mediaWindowRect
    readonly property Setting mediaWindowVisibility: s_mediaWindowVisibility
    readonly property Setting mediaWindowPoppedOut: s_mediaWindowPoppedOut
    readonly property Setting lastSelectedVideoDevice: s_lastSelectedVideoDevice
    readonly property Setting lastSelectedAudioInputDevice: s_lastSelectedAudioInputDevice
    readonly property Setting lastSelectedAudioOutputDevice: s_lastSelectedAudioOutputDevice
    readonly property Setting lastSelectedAudioInputDeviceName: s_lastSelectedAudioInputDeviceName
    readonly property Setting lastSelectedAudioOutputDeviceName: s_lastSelectedAudioOutputDeviceName
    readonly property Setting lastSelectedActionCamDevice: s_lastSelectedActionCamDevice
    readonly property Setting showUpdateChannelBadge: s_showUpdateChannelBadge
    readonly property Setting showReactionControlInMainMenu: s_showReactionControlInMainMenu
    readonly property Setting appVisibility: s_appVisibility
    readonly property Setting mirrorLocalVideo: s_mirrorLocalVideo
    readonly property Setting autoActivateMic: s_autoActivateMic
    readonly property Setting pushToTalk: s_pushToTalk
    readonly property Setting pushToTalkKeys: s_pushToTalkKeys
    readonly property Setting screenShareQuality: s_screenShareQuality
    readonly property Setting actionCamQuality: s_actionCamQuality
    readonly property Setting showSpectatorsOnSidebar: s_showSpectatorsOnSidebar
    readonly property Setting experimentalFeatures: s_experimentalFeatures
    readonly property Setting notificationStyle: s_notificationStyle
    readonly property Setting transcriptionFontSize: s_transcriptionFontSize
    readonly property Setting showFullScreenShareInfo: s_showFullScreenShareInfo
    readonly property Setting showAppAudioShareInfo: s_showAppAudioShareInfo
    readonly property Setting fontScaleFactor: s_fontScaleFactor
    readonly property Setting fontScaleFactorChat: s_fontScaleFactorChat
    readonly property Setting fontFamily: s_fontFamily
    readonly property Setting faceVideoBlurMode: s_faceVideoBlurMode
    readonly property Setting faceVideoBlurStrength: s_faceVideoBlurStrength
    readonly property Setting faceVideoBlurSize: s_faceVideoBlurSize
    readonly property Setting enableFaceVideoBackgroundImage: s_enableFaceVideoBackgroundImage
    readonly property Setting faceVideoBackgroundMattingImagePath: s_faceVideoBackgroundMattingImagePath
    readonly property Setting allowDownstreamCutOff: s_allowDownstreamCutOff
    readonly property Setting highlightOnBreakUsers: s_highlightOnBreakUsers
    readonly property Setting hideOnBreakUsers: s_hideOnBreakUsers
    readonly property Setting layoutTypeAppShareMenu: s_layoutTypeAppShareMenu
    readonly property Setting layoutTypeScreenShareMenu: s_layoutTypeScreenShareMenu
    readonly property Setting layoutTypeSecondCamShareMenu: s_layoutTypeSecondCamShareMenu
    readonly property Setting layoutGridItemWidthAppShareMenu: s_layoutGridItemWidthAppShareMenu
    readonly property Setting layoutGridItemWidthScreenShareMenu: s_layoutGridItemWidthScreenShareMenu
    readonly property Setting layoutGridItemWidthSecondCamShareMenu: s_layoutGridItemWidthSecondCamShareMenu
    readonly property Setting layoutTypeHomeViewRoomList: s_layoutTypeHomeViewRoomList
    readonly property Setting layoutTypeSidebarRoomList: s_layoutTypeSidebarRoomList
    readonly property Setting expandedTreeViewRoomListNodes: s_expandedTreeViewRoomListNodes
    readonly property Setting enableFeatureMiniWindow: s_enableFeatureMiniWindow
    readonly property Setting enableMiniWindowOnAppMinimize: s_enableMiniWindowOnAppMinimize
    readonly property Setting enableMiniWindowOnMainAppScreenShare: s_enableMiniWindowOnMainAppScreenShare
    readonly property Setting enablePersistentMiniWindow: s_enablePersistentMiniWindow
    readonly property Setting miniWindowStageLayout: s_miniWindowStageLayout
    readonly property Setting miniWindowGeometry: s_miniWindowGeometry
    readonly property Setting alwaysShowSpeakerStatus: s_alwaysShowSpeakerStatus
    readonly property Setting darkTheme: s_darkTheme
    readonly property Setting darkStageOnly: s_darkStageOnly
    readonly property Setting stageLayout: s_stageLayout
    readonly property Setting sidebarWidth: s_sidebarWidth
    readonly property Setting enableResponsiveTabs: s_enableResponsiveTabs
    readonly property Setting enableVideoPostProcessing: s_enableVideoPostProcessing
    readonly property Setting videoPostProcessingAllowBilinearFilter: s_videoPostProcessingAllowBilinearFilter
    readonly property Setting videoPostProcessingAllowVibranceFilter: s_videoPostProcessingAllowVibranceFilter
    readonly property Setting videoPostProcessingAllowSharpeningFilter: s_videoPostProcessingAllowSharpeningFilter
    readonly property Setting videoPostProcessingSharpness: s_videoPostProcessingSharpness
    readonly property Setting videoPostProcessingVibrance: s_videoPostProcessingVibrance
    readonly property Setting videoPostProcessingZoomFactor: s_videoPostProcessingZoomFactor
    readonly property Setting wasmMaxCanvasWidth: s_wasmMaxCanvasWidth
    readonly property Setting speakerViewLeftColumnWidth: s_speakerViewLeftColumnWidth
    readonly property Setting keyNavigationMap: s_keyNavigationMap
    readonly property Setting fullTabNavigation: s_fullTabNavigation
    readonly property Setting enableKeyboardShortcuts: s_enableKeyboardShortcuts
    readonly property Setting a11yEnableUserJoinLeaveAnnouncements: s_a11yEnableUserJoinLeaveAnnouncements
    readonly property Setting a11yIncludeDirectMessageContent: s_a11yIncludeDirectMessageContent
    readonly property Setting a11yReadActiveSpeakerName: s_a11yReadActiveSpeakerName
    readonly property Setting a11yIncludeGroupMessageContent: s_a11yIncludeGroupMessageContent
    readonly property Setting a11yIncludeTranscriptionMessageLiveReadout: s_a11yIncludeTranscriptionMessageLiveReadout
    readonly property Setting a11yIncludeHandRaiseReadout: s_a11yIncludeHandRaiseReadout
    readonly property Setting a11yTheme: s_a11yTheme
    readonly property Setting lightThemeVariant: s_lightThemeVariant
    readonly property Setting macScreenShareWithAudio: s_macScreenShareWithAudio
    readonly property Setting speakerViewSortSelfFirst: s_speakerViewSortSelfFirst
    readonly property Setting userColorCodes: s_userColorCodes
    readonly property Setting enableReactionEffects: s_enableReactionEffects
    readonly property Setting enablePlatformRoomListTreeViewFeaturePreview: s_enablePlatformRoomListTreeViewFeaturePreview
    readonly property Setting enableNextGenVirtualBackground: s_enableNextGenVirtualBackground
    readonly property Setting enableAEC: s_enableAEC
    readonly property Setting audioNoiseReduction: s_audioNoiseReduction
    readonly property Setting showFPSOverlay: s_showFPSOverlay
    readonly property Setting enableRedrawEnforcer: s_enableRedrawEnforcer
    readonly property Setting acceptedOutdatedGPUDriver: s_acceptedOutdatedGPUDriver
    readonly property Setting enableLegacyCameraAPI: s_enableLegacyCameraAPI

    // The interface language lives in the core settings, beside the other settings of the shell.
    readonly property Setting language: App.coreSettings ? App.coreSettings.setting("Language") : null

    // The stored key navigation map parsed for the main window. A text that is no JSON array of
    // key lists cannot be used: the library's default map stands in, with one warning per stored
    // text, so keyboard navigation keeps working.
    // Until the setting is ready (its default not yet known) there is nothing to parse.
    readonly property var parsedKeyNavigationMap: s_keyNavigationMap.ready
        ? internal.parseKeyNavigationMap(s_keyNavigationMap.value)
        : QuintelAccessibility.quintelDefaultKeyNavigationMap

    readonly property DynSettings container: settingsContainer

    QtObject {
        id: internal

        readonly property string legacyResourcePrefix: "qrc:/modules/"
        readonly property string resourcePrefix: "qrc:/qt/qml/"

        function parseKeyNavigationMap(text) {
            const fallback = QuintelAccessibility.quintelDefaultKeyNavigationMap
            // Nothing to parse yet while the setting is being created.
            if (text === undefined || text === null)
                return fallback
            let parsed = null
            try {
                parsed = JSON.parse(text)
            } catch (error) {
                parsed = null
            }
            const usable = Array.isArray(parsed) && parsed.length >= fallback.length
                && parsed.every(entry => Array.isArray(entry))
            if (usable)
                return parsed
            console.warn("stored key navigation map is unusable, using the default map; stored:", text)
            return fallback
        }

        // Images chosen under the old resource layout keep working under the new one.
        function migrateBackgroundImagePath() {
            const path = s_faceVideoBackgroundMattingImagePath.value
            if (typeof path !== "string" || !path.startsWith(legacyResourcePrefix))
                return
            const migrated = resourcePrefix + path.substring(legacyResourcePrefix.length)
            console.info("migrating background image path from", path, "to", migrated)
            s_faceVideoBackgroundMattingImagePath.value = migrated
        }
    }

    DynSettings {
        id: settingsContainer

        filename: "app_settings_local.ini"

        // Stored values are applied by the time the file reports ready; a path stored under the
        // old resource layout is therefore seen here.
        onLocalStorageReady: internal.migrateBackgroundImagePath()

        Setting {
            id: s_shareTechnicalAnalytics
            key: "ShareTechnicalAnalytics"
            type: Setting.Bool
            defaultValue: true
        }
        Setting {
            id: s_uniqueInstallationId
            key: "UniqueInstallationId"
            type: Setting.String
            defaultValue: ""
        }
        Setting {
            id: s_cleanAppUiShutdown
            key: "CleanAppUiShutdown"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_appWindowRect
            key: "MainWindowGeometry"
            type: Setting.RectF
        }
        Setting {
            id: s_captureRegionRect
            key: "CaptureRegionVirtualCoordinates"
            type: Setting.RectF
        }
        Setting {
            id: s_mediaWindowRect
            key: "MediaWindowGeometry"
            type: Setting.RectF
        }
        Setting {
            id: s_mediaWindowVisibility
            key: "MediaWindowVisibility"
            type: Setting.Int
            defaultValue: Window.Windowed
        }
        Setting {
            id: s_mediaWindowPoppedOut
            key: "MediaWindowPoppedOut"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_lastSelectedVideoDevice
            key: "LastSelectedVideoDevice"
            type: Setting.String
        }
        Setting {
            id: s_lastSelectedAudioInputDevice
            key: "LastSelectedAudioInputDevice"
            type: Setting.String
        }
        Setting {
            id: s_lastSelectedAudioOutputDevice
            key: "LastSelectedAudioOutputDevice"
            type: Setting.String
        }
        Setting {
            id: s_lastSelectedAudioInputDeviceName
            key: "LastSelectedAudioInputDeviceName"
            type: Setting.String
        }
        Setting {
            id: s_lastSelectedAudioOutputDeviceName
            key: "LastSelectedAudioOutputDeviceName"
            type: Setting.String
        }
        Setting {
            id: s_lastSelectedActionCamDevice
            key: "LastActionCamDevice"
            type: Setting.String
        }
        Setting {
            id: s_showUpdateChannelBadge
            key: "ShowUpdateChannelBadge"
            type: Setting.Bool
            defaultValue: true
        }
        Setting {
            id: s_showReactionControlInMainMenu
            key: "ShowReactionControlInMainMenu"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_appVisibility
            key: "Visibility"
            type: Setting.Int
            defaultValue: Window.Windowed
        }
        Setting {
            id: s_mirrorLocalVideo
            key: "MirrorLocalVideo"
            type: Setting.Bool
            defaultValue: true
        }
        Setting {
            id: s_autoActivateMic
            key: "AutoActivateMic"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_pushToTalk
            key: "PushToTalk"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_pushToTalkKeys
            key: "PTTKeys"
            type: Setting.List
            defaultValue: [Qt.Key_Control]
        }
        Setting {
            id: s_screenShareQuality
            key: "ScreenShareQuality"
            type: Setting.String
            defaultValue: "medium"
        }
        Setting {
            id: s_actionCamQuality
            key: "ActionCamQuality"
            type: Setting.String
            defaultValue: "medium"
        }
        Setting {
            id: s_showSpectatorsOnSidebar
            key: "ShowSpectatorsOnSidebar"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_experimentalFeatures
            key: "ExperimentalFeatures"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_notificationStyle
            key: "NotificationStyle"
            type: Setting.Int
            defaultValue: NotificationLevelModel.Style.Discreet
        }
        Setting {
            id: s_transcriptionFontSize
            key: "TranscriptionFontSize"
            type: Setting.Double
            defaultValue: DesignTokens.sizeFontMedium
        }
        Setting {
            id: s_showFullScreenShareInfo
            key: "ShowFullScreenShareInfo"
            type: Setting.Bool
            defaultValue: true
        }
        Setting {
            id: s_showAppAudioShareInfo
            key: "showAppAudioShareInfo"
            type: Setting.Bool
            defaultValue: true
        }
        Setting {
            id: s_fontScaleFactor
            key: "FontScaleFactor"
            type: Setting.Double
            defaultValue: 1
        }
        Setting {
            id: s_fontScaleFactorChat
            key: "FontScaleFactorChat"
            type: Setting.Double
            defaultValue: -1
        }
        Setting {
            id: s_fontFamily
            key: "FontFamily"
            type: Setting.String
            defaultValue: ""
        }
        Setting {
            id: s_faceVideoBlurMode
            key: "FaceVideoBlurMode"
            type: Setting.Int
            defaultValue: 0 // VideoVirtualBackground.Blur.Off
        }
        Setting {
            id: s_faceVideoBlurStrength
            key: "FaceVideoBlurStrength"
            type: Setting.Int
            defaultValue: 2 // VideoVirtualBackground.Blur.Strong
        }
        Setting {
            id: s_faceVideoBlurSize
            key: "FaceVideoBlurSize"
            type: Setting.Double
            defaultValue: 75
        }
        Setting {
            id: s_enableFaceVideoBackgroundImage
            key: "EnableFaceVideoBackgroundImage"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_faceVideoBackgroundMattingImagePath
            key: "FaceVideoBackgroundMattingImagePath"
            type: Setting.String
            defaultValue: ""
        }
        Setting {
            id: s_allowDownstreamCutOff
            key: "AllowDownstreamCutOff"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_highlightOnBreakUsers
            key: "HighlightOnBreakUsers"
            type: Setting.Bool
            defaultValue: true
        }
        Setting {
            id: s_hideOnBreakUsers
            key: "HideOnBreakUsers"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_layoutTypeAppShareMenu
            key: "LayoutTypeAppShareMenu"
            type: Setting.Int
            defaultValue: LayoutTypes.Grid
        }
        Setting {
            id: s_layoutTypeScreenShareMenu
            key: "LayoutTypeScreenShareMenu"
            type: Setting.Int
            defaultValue: LayoutTypes.Grid
        }
        Setting {
            id: s_layoutTypeSecondCamShareMenu
            key: "LayoutTypeSecondCamShareMenu"
            type: Setting.Int
            defaultValue: LayoutTypes.Grid
        }
        Setting {
            id: s_layoutGridItemWidthAppShareMenu
            key: "LayoutGridItemWidthAppShareMenu"
            type: Setting.Int
            defaultValue: 184
        }
        Setting {
            id: s_layoutGridItemWidthScreenShareMenu
            key: "LayoutGridItemWidthScreenShareMenu"
            type: Setting.Int
            defaultValue: 296
        }
        Setting {
            id: s_layoutGridItemWidthSecondCamShareMenu
            key: "LayoutGridItemWidthSecondCamShareMenu"
            type: Setting.Int
            defaultValue: 296
        }
        Setting {
            id: s_layoutTypeHomeViewRoomList
            key: "LayoutTypeHomeViewRoomList"
            type: Setting.Int
            defaultValue: LayoutTypes.Tree
        }
        Setting {
            id: s_layoutTypeSidebarRoomList
            key: "LayoutTypeSidebarRoomList"
            type: Setting.Int
            defaultValue: LayoutTypes.Tree
        }
        Setting {
            id: s_expandedTreeViewRoomListNodes
            key: "ExpandedTreeViewRoomListNodes"
            type: Setting.StringList
            defaultValue: []
        }
        Setting {
            id: s_enableFeatureMiniWindow
            key: "EnableFeatureMiniWindow"
            type: Setting.Bool
            defaultValue: Platform.osSupportsMultiWindow
        }
        Setting {
            id: s_enableMiniWindowOnAppMinimize
            key: "EnableMiniWindowOnAppMinimize"
            type: Setting.Bool
            defaultValue: Platform.osSupportsMultiWindow
        }
        Setting {
            id: s_enableMiniWindowOnMainAppScreenShare
            key: "EnableMiniWindowOnMainAppScreenShare"
            type: Setting.Bool
            defaultValue: Platform.osSupportsMultiWindow
        }
        Setting {
            id: s_enablePersistentMiniWindow
            key: "EnablePersistentMiniWindow"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_miniWindowStageLayout
            key: "MiniWindowStageLayout"
            type: Setting.Int
            defaultValue: StageLayout.Layout.SpeakerView
        }
        Setting {
            id: s_miniWindowGeometry
            key: "MiniWindowGeometry"
            type: Setting.RectF
        }
        Setting {
            id: s_alwaysShowSpeakerStatus
            key: "AlwaysShowSpeakerStatus"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_darkTheme
            key: "DarkTheme"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_darkStageOnly
            key: "DarkStageOnly"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_stageLayout
            key: "StageLayout"
            type: Setting.Int
            defaultValue: StageLayout.Layout.GalleryView
        }
        Setting {
            id: s_sidebarWidth
            key: "ContentPanelWidth"
            type: Setting.Double
            defaultValue: Style.defaultSidebarWidth
        }
        Setting {
            id: s_enableResponsiveTabs
            key: "EnableResponsiveTabs"
            type: Setting.Bool
            defaultValue: Platform.deviceDesktop // where responsive tabs are supported
        }
        Setting {
            id: s_enableVideoPostProcessing
            key: "VideoPostProcessing"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_videoPostProcessingAllowBilinearFilter
            key: "VideoPostProcessingAllowBilinearFilter"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_videoPostProcessingAllowVibranceFilter
            key: "VideoPostProcessingAllowVibranceFilter"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_videoPostProcessingAllowSharpeningFilter
            key: "VideoPostProcessingAllowSharpeningFilter"
            type: Setting.Bool
            defaultValue: true
        }
        Setting {
            id: s_videoPostProcessingSharpness
            key: "VideoPostProcessingSharpness"
            type: Setting.Double
            defaultValue: 0.15
        }
        Setting {
            id: s_videoPostProcessingVibrance
            key: "VideoPostProcessingVibrance"
            type: Setting.Double
            defaultValue: 0
        }
        Setting {
            id: s_videoPostProcessingZoomFactor
            key: "VideoPostProcessingZoomFactor"
            type: Setting.Double
            defaultValue: 0.0
        }
        Setting {
            id: s_wasmMaxCanvasWidth
            key: "wasmMaxCanvasWidth"
            type: Setting.Int
            defaultValue: 640
        }
        Setting {
            id: s_speakerViewLeftColumnWidth
            key: "SpeakerViewLeftColumnWidth"
            type: Setting.Int
            defaultValue: 392
        }
        Setting {
            id: s_keyNavigationMap
            key: "KeyNavigationMap"
            type: Setting.String
            defaultValue: JSON.stringify(QuintelAccessibility.quintelDefaultKeyNavigationMap)
        }
        Setting {
            id: s_fullTabNavigation
            key: "FullTabNavigation"
            type: Setting.Bool
            defaultValue: true
        }
        Setting {
            id: s_enableKeyboardShortcuts
            key: "EnableKeyboardShortcuts"
            type: Setting.Bool
            defaultValue: true
        }
        Setting {
            id: s_a11yEnableUserJoinLeaveAnnouncements
            key: "a11yEnableUserJoinLeaveAnnouncements"
            type: Setting.Bool
            defaultValue: true
        }
        Setting {
            id: s_a11yIncludeDirectMessageContent
            key: "A11yIncludeDirectMessageContent"
            type: Setting.Bool
            defaultValue: true
        }
        Setting {
            id: s_a11yReadActiveSpeakerName
            key: "A11yReadActiveSpeakerName"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_a11yIncludeGroupMessageContent
            key: "A11yIncludeGroupMessageContent"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_a11yIncludeTranscriptionMessageLiveReadout
            key: "A11yIncludeTranscriptionMessageLiveReadout"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_a11yIncludeHandRaiseReadout
            key: "A11yIncludeHandRaiseReadout"
            type: Setting.Bool
            defaultValue: true
        }
        Setting {
            id: s_a11yTheme
            key: "A11yTheme"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_lightThemeVariant
            key: "lightThemeVariant"
            type: Setting.String
            defaultValue: "0" // the standard light theme
        }
        Setting {
            id: s_macScreenShareWithAudio
            key: "MacScreenShareWithAudio"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_speakerViewSortSelfFirst
            key: "SpeakerViewSortSelfFirst"
            type: Setting.Bool
            defaultValue: Platform.devicePhone
        }
        Setting {
            id: s_userColorCodes
            key: "UserColorCodes"
            type: Setting.Bool
            defaultValue: true
        }
        Setting {
            id: s_enableReactionEffects
            key: "EnableReactionEffects"
            type: Setting.Bool
            defaultValue: true
        }
        Setting {
            id: s_enablePlatformRoomListTreeViewFeaturePreview
            key: "EnablePlatformRoomListTreeViewFeaturePreview"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_enableNextGenVirtualBackground
            key: "EnableNextGenVirtualBackground"
            type: Setting.Bool
            defaultValue: Platform.osWindows || Platform.osLinux || Platform.osMacOS
        }
        Setting {
            id: s_enableAEC
            key: "EnableAEC"
            type: Setting.Bool
            defaultValue: true
        }
        Setting {
            id: s_audioNoiseReduction
            key: "AudioNoiseReduction"
            type: Setting.Bool
            defaultValue: true
        }
        Setting {
            id: s_showFPSOverlay
            key: "ShowFPSOverlay"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_enableRedrawEnforcer
            key: "EnableRedrawEnforcer"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_acceptedOutdatedGPUDriver
            key: "AcceptedOutdatedGPUDriver"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_enableLegacyCameraAPI
            key: "EnableLegacyCameraAPI"
            type: Setting.Bool
            defaultValue: Platform.osWindows
        }
    }

    // Platform defaults: the first state whose condition holds replaces some defaults; stored
    // values stay as they are. The conditions follow a forced platform or interface mode.
    Item {
        id: platformDefaults

        states: [
            State {
                name: "StateDevicePhone"
                extend: "StateDeviceMobile"
                when: Platform.devicePhone
                PropertyChanges { target: s_allowDownstreamCutOff; defaultValue: true }
            },
            State {
                name: "StateDeviceMobile"
                when: Platform.deviceMobile
                PropertyChanges { target: s_enableAEC; defaultValue: true }
                PropertyChanges { target: s_darkTheme; defaultValue: true }
                PropertyChanges { target: s_alwaysShowSpeakerStatus; defaultValue: true }
                PropertyChanges { target: s_enableVideoPostProcessing; defaultValue: false }
                PropertyChanges { target: s_stageLayout; defaultValue: StageLayout.Layout.SpeakerView }
            },
            State {
                name: "StateOsMacOS"
                when: Platform.osMacOS
                PropertyChanges { target: s_fullTabNavigation; defaultValue: false }
            },
            State {
                name: "StateOsWasm"
                when: Platform.osWasm
                PropertyChanges {
                    target: s_screenShareQuality
                    defaultValue: App.wasmSettings && App.wasmSettings.webCodecsAvailable ? "medium" : "low"
                }
                PropertyChanges { target: s_alwaysShowSpeakerStatus; defaultValue: true }
                PropertyChanges { target: s_stageLayout; defaultValue: StageLayout.Layout.SpeakerView }
                PropertyChanges { target: s_allowDownstreamCutOff; defaultValue: true }
                PropertyChanges { target: s_videoPostProcessingSharpness; defaultValue: 0.1 }
            }
        ]
    }

    // A path stored before the file was read (no file name yet) is migrated once everything is set.
    Component.onCompleted: internal.migrateBackgroundImagePath()
}
