import QtQuick
import qtvexo
import Quintel
import Korvanta.Style

// The developer shortcuts: Alt+X switches the developer mode at any time; the tools below exist
// only while the developer mode is on. The main window is given as `mainWindow`; every action
// checks that what it calls is there. A prefix followed by a key is a two-step sequence: the
// prefix's chord, then the key.
Item {
    id: root

    objectName: "developerShortcuts"

    property QtObject mainWindow: null
    // The notification context of the main window's notices.
    property QtObject notificationContext: ownNotificationContext

    readonly property string extendedDevModifier: ShortcutGlobals.devModifier + "D,"
    readonly property string inRoomModifier: ShortcutGlobals.devModifier + "R,"
    readonly property string platformModifier: ShortcutGlobals.devModifier + "O,"
    readonly property string uIModeModifier: ShortcutGlobals.devModifier + "U,"
    readonly property string windowSizeModifier: ShortcutGlobals.devModifier + "W,"

    readonly property var toggleDevMode: [ShortcutGlobals.devModifier + "X"]
    readonly property var setFullTabNav: [ShortcutGlobals.devModifier + "N"]
    readonly property var toggleDeveloperSettingsDialog: [ShortcutGlobals.devModifier + "J",
        ShortcutGlobals.extModifier + ",", ShortcutGlobals.modifier + "0"]
    readonly property var toggleAFIOverlay: [ShortcutGlobals.devModifier + "A"]
    readonly property var quintelQA: [ShortcutGlobals.devModifier + "I"]
    readonly property var openDeviceCentral: [root.extendedDevModifier + "C"]
    readonly property var cycleDeviceCentralDevices: [ShortcutGlobals.devModifier + "Z"]
    // Handled by the device simulator itself; also the first chord of the interface-mode sequences.
    readonly property var rotateDeviceCentralDevice: [ShortcutGlobals.devModifier + "U"]
    readonly property var killAllStreams: [ShortcutGlobals.devModifier + "K"]
    readonly property var processUrlFromClipboard: [ShortcutGlobals.devModifier + "V"]
    readonly property var copyDirectJoinUrlToClipboard: [ShortcutGlobals.devModifier + "C,1"]
    readonly property var copyCurrentUserJoinUrlToClipboard: [ShortcutGlobals.devModifier + "C,2"]
    readonly property var toggleMediaViewBackground: [root.extendedDevModifier + "H"]
    readonly property var showUITestbench: [ShortcutGlobals.devModifier + "P"]
    readonly property var addFakeUser: [ShortcutGlobals.devModifier + "1"]
    readonly property var addVIPFakeUser: [ShortcutGlobals.devModifier + "2"]
    readonly property var removeAllFakeUsers: [ShortcutGlobals.devModifier + "3"]
    readonly property var addOneCloneUser: [ShortcutGlobals.devModifier + "4"]
    readonly property var removeOneCloneUser: [ShortcutGlobals.devModifier + "5"]
    readonly property var toggleInputDevices: [ShortcutGlobals.devModifier + "F1"]
    readonly property var toggleOutputDevices: [ShortcutGlobals.devModifier + "F2"]
    readonly property var toggleVideoDevices: [ShortcutGlobals.devModifier + "F3"]
    readonly property var sendDirectMessageToSelf: [root.inRoomModifier + "M"]
    readonly property var devWindow: [ShortcutGlobals.devModifier + "B"]
    readonly property var takeScreenshot: ["F12"]
    readonly property var openScreenshotDir: [ShortcutGlobals.devModifier + "F12"]

    // Interface modes and forced platforms by the key after their prefix.
    readonly property var uiModes: [
        { key: "0", mode: Platform.UIMode.UIModeAutomatic },
        { key: "1", mode: Platform.UIMode.UIModeDesktop },
        { key: "2", mode: Platform.UIMode.UIModeTablet },
        { key: "3", mode: Platform.UIMode.UIModePhone }
    ]
    readonly property var forcedPlatforms: [
        { key: "1", platform: Platform.ForcedPlatform.ForcedPlatformWindows },
        { key: "2", platform: Platform.ForcedPlatform.ForcedPlatformMacOS },
        { key: "3", platform: Platform.ForcedPlatform.ForcedPlatformLinux },
        { key: "4", platform: Platform.ForcedPlatform.ForcedPlatformIOS },
        { key: "5", platform: Platform.ForcedPlatform.ForcedPlatformAndroid },
        { key: "6", platform: Platform.ForcedPlatform.ForcedPlatformWasm },
        { key: "0", platform: Platform.ForcedPlatform.ForcedPlatformOff }
    ]
    // Main window sizes by the key after the window-size prefix; 1 is the smallest allowed size.
    readonly property var windowSizes: [
        { key: "1", width: Style.appMinimumWidth, height: Style.appMinimumHeight },
        { key: "2", width: 640, height: 480 },
        { key: "3", width: 800, height: 600 },
        { key: "4", width: 1024, height: 768 },
        { key: "5", width: 1366, height: 768 },
        { key: "6", width: 1920, height: 1080 },
        { key: "7", width: 360, height: 768 },
        { key: "8", width: 414, height: 896 },
        { key: "9", width: 1536, height: 864 }
    ]

    // The developer's tools, present while the developer mode is on.
    readonly property alias developerToolsActive: developerTools.active

    function setting(name) {
        const settings = (root.mainWindow && root.mainWindow.settings) || null
        return settings ? settings[name] : null
    }

    function developerSetting(name) {
        const settings = (root.mainWindow && root.mainWindow.settingsDev) || null
        return settings ? settings[name] : null
    }

    function invert(setting) {
        if (setting)
            setting.value = !setting.value
    }

    function copyJoinUrl(copy, notice) {
        const service = App.clientService
        console.assert(service && service.connected, "client service not connected.. cannot copy service url of current room")
        if (!service || !service.connected)
            return
        if (copy() && App.notificationManager)
            App.notificationManager.notify(root.notificationContext, NotificationInfo.Priority_High, notice, "")
    }

    NotificationContext {
        id: ownNotificationContext
        name: "app"
    }

    // Always enabled, also with shortcuts switched off in the accessibility settings, so that a
    // developer can always switch the mode back.
    Shortcut {
        objectName: "shortcutToggleDevMode"
        shortcut: root.toggleDevMode
        enabled: true
        onActivated: App.devMode = !App.devMode
    }

    Loader {
        id: developerTools

        active: App.devMode === true

        sourceComponent: Item {
            Shortcut {
                objectName: "shortcutSetFullTabNav"
                shortcut: root.setFullTabNav
                onActivated: {
                    const fullTabNavigation = root.setting("fullTabNavigation")
                    if (fullTabNavigation)
                        fullTabNavigation.value = true
                }
            }
            Shortcut {
                objectName: "shortcutToggleDeveloperSettingsDialog"
                shortcut: root.toggleDeveloperSettingsDialog
                onActivated: {
                    const dialog = (root.mainWindow && root.mainWindow.dialogDeveloperSettings) || null
                    if (dialog)
                        dialog.toggle()
                }
            }
            Shortcut {
                objectName: "shortcutToggleAFIOverlay"
                shortcut: root.toggleAFIOverlay
                onActivated: root.invert(root.developerSetting("showAFIOverlay"))
            }
            Shortcut {
                objectName: "shortcutQuintelQA"
                shortcut: root.quintelQA
                onActivated: QuintelDebug.runQuintelQA = !QuintelDebug.runQuintelQA
            }
            Shortcut {
                objectName: "shortcutOpenDeviceCentral"
                shortcut: root.openDeviceCentral
                onActivated: {
                    const deviceCentral = (root.mainWindow && root.mainWindow.deviceCentral) || null
                    if (deviceCentral)
                        deviceCentral.toggleGallery()
                }
            }
            Shortcut {
                objectName: "shortcutCycleDeviceCentralDevices"
                shortcut: root.cycleDeviceCentralDevices
                onActivated: {
                    const deviceCentral = (root.mainWindow && root.mainWindow.deviceCentral) || null
                    if (deviceCentral)
                        deviceCentral.nextDevice()
                }
            }
            Shortcut {
                objectName: "shortcutKillAllStreams"
                shortcut: root.killAllStreams
                onActivated: {
                    if (App.streamManager)
                        App.streamManager.destroyAllStreams()
                }
            }
            Shortcut {
                objectName: "shortcutProcessUrlFromClipboard"
                shortcut: root.processUrlFromClipboard
                onActivated: App.updateServiceUrlFromClipboard()
            }
            Shortcut {
                objectName: "shortcutCopyDirectJoinUrlToClipboard"
                shortcut: root.copyDirectJoinUrlToClipboard
                onActivated: root.copyJoinUrl(() => App.copyDirectJoinUrlToClipboard(),
                                              "Direct Join command for current room copied into clipboard")
            }
            Shortcut {
                objectName: "shortcutCopyCurrentUserJoinUrlToClipboard"
                shortcut: root.copyCurrentUserJoinUrlToClipboard
                onActivated: root.copyJoinUrl(() => App.copyCurrentUserJoinUrlToClipboard(),
                                              "Current user's service URL copied into clipboard")
            }
            Shortcut {
                objectName: "shortcutToggleMediaViewBackground"
                shortcut: root.toggleMediaViewBackground
                onActivated: {
                    if (root.mainWindow)
                        root.mainWindow.mediaViewBackground = !root.mainWindow.mediaViewBackground
                }
            }
            Shortcut {
                objectName: "shortcutShowUITestbench"
                shortcut: root.showUITestbench
                onActivated: root.invert(root.developerSetting("showUITestbenchWindow"))
            }
            Repeater {
                model: root.uiModes
                delegate: Item {
                    id: entry
                    required property var modelData
                    Shortcut {
                        objectName: "shortcutUIMode" + entry.modelData.key
                        shortcut: [root.uIModeModifier + entry.modelData.key]
                        onActivated: Platform.forcedUIMode = entry.modelData.mode
                    }
                }
            }
            Repeater {
                model: root.forcedPlatforms
                delegate: Item {
                    id: entry
                    required property var modelData
                    Shortcut {
                        objectName: "shortcutForcedPlatform" + entry.modelData.key
                        shortcut: [root.platformModifier + entry.modelData.key]
                        onActivated: Platform.forcedPlatform = entry.modelData.platform
                    }
                }
            }
            Shortcut {
                objectName: "shortcutAddFakeUser"
                shortcut: root.addFakeUser
                onActivated: {
                    if (App.vexoStateDebugTool)
                        App.vexoStateDebugTool.addFakeUser(false, 1)
                }
            }
            Shortcut {
                objectName: "shortcutAddVIPFakeUser"
                shortcut: root.addVIPFakeUser
                onActivated: {
                    if (App.vexoStateDebugTool)
                        App.vexoStateDebugTool.addFakeUser(true, 1)
                }
            }
            Shortcut {
                objectName: "shortcutRemoveAllFakeUsers"
                shortcut: root.removeAllFakeUsers
                onActivated: {
                    if (App.vexoStateDebugTool)
                        App.vexoStateDebugTool.removeAllFakeUsers()
                }
            }
            // The clone shortcuts repeat while the key is held.
            Shortcut {
                objectName: "shortcutAddOneCloneUser"
                shortcut: root.addOneCloneUser
                autoRepeat: true
                onActivated: {
                    if (App.cloneUsersProvider)
                        App.cloneUsersProvider.clones = App.cloneUsersProvider.clones + 1
                }
            }
            Shortcut {
                objectName: "shortcutRemoveOneCloneUser"
                shortcut: root.removeOneCloneUser
                autoRepeat: true
                onActivated: {
                    if (App.cloneUsersProvider && App.cloneUsersProvider.clones > 0)
                        App.cloneUsersProvider.clones = App.cloneUsersProvider.clones - 1
                }
            }
            Shortcut {
                objectName: "shortcutToggleInputDevices"
                shortcut: root.toggleInputDevices
                onActivated: {
                    if (App.audioDeviceManager)
                        App.audioDeviceManager.enableInputDeviceList = !App.audioDeviceManager.enableInputDeviceList
                }
            }
            Shortcut {
                objectName: "shortcutToggleOutputDevices"
                shortcut: root.toggleOutputDevices
                onActivated: {
                    if (App.audioDeviceManager)
                        App.audioDeviceManager.enableOutputDeviceList = !App.audioDeviceManager.enableOutputDeviceList
                }
            }
            Shortcut {
                objectName: "shortcutToggleVideoDevices"
                shortcut: root.toggleVideoDevices
                onActivated: {
                    if (App.videoDeviceManager)
                        App.videoDeviceManager.enableSystemVideoDevices = !App.videoDeviceManager.enableSystemVideoDevices
                }
            }
            Repeater {
                model: root.windowSizes
                delegate: Item {
                    id: entry
                    required property var modelData
                    Shortcut {
                        objectName: "shortcutWindowSize" + entry.modelData.key
                        shortcut: [root.windowSizeModifier + entry.modelData.key]
                        onActivated: {
                            if (!root.mainWindow)
                                return
                            root.mainWindow.width = entry.modelData.width
                            root.mainWindow.height = entry.modelData.height
                        }
                    }
                }
            }
            Shortcut {
                objectName: "shortcutSendDirectMessageToSelf"
                shortcut: root.sendDirectMessageToSelf
                onActivated: {
                    const self = (root.mainWindow && root.mainWindow.selfUser) || null
                    if (App.clientService && self)
                        App.clientService.sendDirectMsgToUser("Sample message", self.id, self.id)
                }
            }
            // An ambiguous activation acts the same (the library's shortcut activates anyway).
            Shortcut {
                objectName: "shortcutDevWindow"
                shortcut: root.devWindow
                onActivated: root.invert(root.developerSetting("showDevSettingsWindow"))
            }
            Shortcut {
                objectName: "shortcutTakeScreenshot"
                shortcut: root.takeScreenshot
                onActivated: {
                    if (App.systemUtilities)
                        App.systemUtilities.takeScreenshot(root.mainWindow)
                }
            }
            Shortcut {
                objectName: "shortcutOpenScreenshotDir"
                shortcut: root.openScreenshotDir
                onActivated: {
                    if (App.systemUtilities)
                        App.systemUtilities.openScreenshotDir()
                }
            }
        }
    }
}
