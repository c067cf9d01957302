import QtQml
import qtvexo
import Quintel
import Korvanta.UIKit
import "DevLinkDeployment.js" as DevLinkDeployment

// Switches for developers, stored in "app_settings_dev.ini" in developer mode only. Every switch
// that changes behaviour is off by default, so an unchanged developer build behaves like a release
// build. Outside developer mode the container has no file: nothing is read or written and every
// setting keeps its default.
Object {
    id: root

    objectName: "dynSettingsDevelopment"

    readonly property Setting hideAccountSelectOnStartup: s_hideAccountSelectOnStartup
    readonly property Setting showUITestbenchWindow: s_showUITestbenchWindow
    readonly property Setting showDevSettingsWindow: s_showDevSettingsWindow
    readonly property Setting showAFIOverlay: s_showAFIOverlay
    readonly property Setting showAFIInsight: s_showAFIInsight
    readonly property Setting showAudioCpuUsage: s_showAudioCpuUsage
    readonly property Setting uiTestbenchWindowState: s_uiTestbenchWindowState
    readonly property Setting debugLayoutBounds: s_debugLayoutBounds
    readonly property Setting reactionSoundEffects: s_reactionSoundEffects
    readonly property Setting developerVideoDevices: s_developerVideoDevices
    readonly property Setting developerMenuOptions: s_developerMenuOptions
    readonly property Setting minimalStage: s_minimalStage
    readonly property Setting animationSpeedFactor: s_animationSpeedFactor
    readonly property Setting enableWindowUtilsDebugging: s_enableWindowUtilsDebugging
    readonly property Setting enableJitterBufferDebugging: s_enableJitterBufferDebugging
    readonly property Setting selectedDevSettingsContent: s_selectedDevSettingsContent
    readonly property Setting devSettingsWindowGeometry: s_devSettingsWindowGeometry
    readonly property Setting testbenchWindowGeometry: s_testbenchWindowGeometry
    readonly property Setting enableDevLink: s_enableDevLink
    readonly property Setting devLinkHost: s_devLinkHost
    readonly property Setting devLinkAppKey: s_devLinkAppKey
    readonly property Setting enableDevLinkGo: s_enableDevLinkGo
    readonly property Setting enableDevLinkNotifications: s_enableDevLinkNotifications
    readonly property Setting limitDevLinkToRoom: s_limitDevLinkToRoom
    readonly property Setting addDevLinkSessionSeed: s_addDevLinkSessionSeed
    readonly property Setting devLinkGoWindowGeometry: s_devLinkGoWindowGeometry
    readonly property Setting devLinkGoCustomChannelName: s_devLinkGoCustomChannelName
    readonly property Setting devLinkGoCodeView: s_devLinkGoCodeView

    readonly property DynSettings container: settingsContainer

    DynSettings {
        id: settingsContainer

        // The container takes its file name once: developer mode switched on later loads the file,
        // switched off again keeps it.
        filename: App.devMode ? "app_settings_dev.ini" : ""

        Setting {
            id: s_hideAccountSelectOnStartup
            key: "HideAccountSelectOnStartup"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_showUITestbenchWindow
            key: "ShowUITestbenchWindow"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_showDevSettingsWindow
            key: "ShowDevSettingsWindow"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_showAFIOverlay
            key: "ShowAFIOverlay"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_showAFIInsight
            key: "ShowAFIInsight"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_showAudioCpuUsage
            key: "ShowAudioCpuUsage"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_uiTestbenchWindowState
            key: "UiTestbenchWindowState"
            type: Setting.String
            defaultValue: "Controls"
        }
        Setting {
            id: s_debugLayoutBounds
            key: "DebugLayoutBounds"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_reactionSoundEffects
            key: "ReactionSoundEffects"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_developerVideoDevices
            key: "DeveloperVideoDevices"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_developerMenuOptions
            key: "DeveloperMenuOptions"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_minimalStage
            key: "MinimalStage"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_animationSpeedFactor
            key: "AnimationSpeedFactor"
            type: Setting.Double
            defaultValue: 1.0
        }
        Setting {
            id: s_enableWindowUtilsDebugging
            key: "EnableWindowUtilsDebugging"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_enableJitterBufferDebugging
            key: "EnableJitterBufferDebugging"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_selectedDevSettingsContent
            key: "SelectedDevSettingsContent"
            type: Setting.String
            defaultValue: "app"
        }
        Setting {
            id: s_devSettingsWindowGeometry
            key: "DevSettingsWindowGeometry"
            type: Setting.RectF
        }
        Setting {
            id: s_testbenchWindowGeometry
            key: "TestbenchWindowGeometry"
            type: Setting.RectF
        }
        Setting {
            id: s_enableDevLink
            key: "EnableDevLink"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_devLinkHost
            key: "DevLinkHost"
            type: Setting.String
            defaultValue: DevLinkDeployment.host
        }
        Setting {
            id: s_devLinkAppKey
            key: "DevLinkAppKey"
            type: Setting.String
            defaultValue: DevLinkDeployment.appKey
        }
        Setting {
            id: s_enableDevLinkGo
            key: "EnableDevLinkGo"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_enableDevLinkNotifications
            key: "EnableDevLinkNotifications"
            type: Setting.Bool
            defaultValue: true
        }
        Setting {
            id: s_limitDevLinkToRoom
            key: "LimitDevLinkToRoom"
            type: Setting.Bool
            defaultValue: false
        }
        Setting {
            id: s_addDevLinkSessionSeed
            key: "AddDevLinkSessionSeed"
            type: Setting.Bool
            defaultValue: true
        }
        Setting {
            id: s_devLinkGoWindowGeometry
            key: "DevLinkGoWindowGeometry"
            type: Setting.RectF
        }
        Setting {
            id: s_devLinkGoCustomChannelName
            key: "DevLinkGoCustomChannelName"
            type: Setting.String
        }
        Setting {
            id: s_devLinkGoCodeView
            key: "DevLinkGoCodeView"
            type: Setting.Bool
            defaultValue: false
        }
    }

    // The developer's animation speed survives restarts: the stored value is copied to the library
    // first, later changes on either side follow each other.
    TwoWayBinding {
        leftTarget: s_animationSpeedFactor
        leftProperty: "value"
        rightTarget: QuintelUtils
        rightProperty: "animationSpeedFactor"
    }
}
