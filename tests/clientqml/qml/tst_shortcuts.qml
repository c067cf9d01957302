import QtQuick
import QtTest
import qtvexo
import Quintel
import Quintel.Accessibility
import Korvanta.Settings
import Korvanta.Shortcuts
import KorvantaTest

// The key-to-action tables of the shortcut handlers, typed into the test window, against a main
// window made of the real settings documents and stand-ins of the main window's QML helpers.
TestCase {
    id: testCase
    name: "Shortcuts"
    when: windowShown

    // Stand-ins of the main window's QML parts that the handlers call.
    QtObject {
        id: mainWindowStandIn

        property QtObject settings: appSettings
        property QtObject settingsDev: devSettings
        property var calls: []
        property bool regionSelectionWindowOpen: false
        property bool mediaViewBackground: false
        property real width: 1200
        property real height: 800
        property QtObject helpers: QtObject {
            function showAdvancedSettings() { mainWindowStandIn.calls.push("showAdvancedSettings") }
            function changeInterfaceFontSize(step) { mainWindowStandIn.calls.push("changeInterfaceFontSize " + step) }
        }
        property QtObject uiFeatureAccessManager: QtObject {
            property bool featureRegionShareAvailable: true
            property bool featureCopyChatHistoryAvailable: true
        }
        property QtObject video: QtObject {
            property var selectedScreenCaptureDevice: null
            property QtObject regionShareCaptureDeviceProxyModel: QtObject {
                function getFirstAvailable() { return "region-device-1" }
            }
            function startScreenInput() { mainWindowStandIn.calls.push("startScreenInput " + selectedScreenCaptureDevice) }
            function stopMediaInput() { mainWindowStandIn.calls.push("stopMediaInput") }
        }
        property QtObject groupChatMasterProxyModel: QtObject {
            function copyChatHistoryToClipboard() { mainWindowStandIn.calls.push("copyChatHistoryToClipboard") }
        }
        property QtObject dialogDeveloperSettings: QtObject {
            function toggle() { mainWindowStandIn.calls.push("toggleDeveloperSettingsDialog") }
        }
        property QtObject deviceCentral: QtObject {
            function toggleGallery() { mainWindowStandIn.calls.push("toggleGallery") }
            function nextDevice() { mainWindowStandIn.calls.push("nextDevice") }
        }
    }

    DynSettingsApp { id: appSettings }
    DynSettingsDevelopment { id: devSettings }

    ShortcutsMain { id: shortcutsMain; mainWindow: mainWindowStandIn }
    ShortcutsStage { id: shortcutsStage; mainWindow: mainWindowStandIn }
    DeveloperShortcuts { id: developerShortcuts; mainWindow: mainWindowStandIn }

    SignalSpy {
        id: notifications
        target: App.notificationManager
        signalName: "notificationReceived"
    }

    function init() {
        mainWindowStandIn.calls = []
        mainWindowStandIn.regionSelectionWindowOpen = false
        QuintelAccessibility.enableShortcuts = true
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active, 3000)
    }

    function cleanup() {
        shortcutsMain.enabled = true
        App.devMode = false
        QuintelAccessibility.enableShortcuts = true
        Platform.forcedUIMode = Platform.UIMode.UIModeAutomatic
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformOff
        appSettings.darkTheme.reset()
        appSettings.enablePersistentMiniWindow.reset()
        appSettings.fullTabNavigation.reset()
    }

    function test_main_window_table_data() {
        return [
            { tag: "Ctrl+, opens the advanced settings", keys: "Ctrl+,", call: "showAdvancedSettings" },
            { tag: "Ctrl++ enlarges the interface", keys: "Ctrl++", call: "changeInterfaceFontSize 1" },
            { tag: "Ctrl+- shrinks the interface", keys: "Ctrl+-", call: "changeInterfaceFontSize -1" },
        ]
    }

    function test_main_window_table(data) {
        keySequence(data.keys)
        compare(mainWindowStandIn.calls, [data.call])
    }

    function test_theme_toggle() {
        compare(appSettings.darkTheme.value, false)
        keySequence("Ctrl+Shift+T")
        compare(appSettings.darkTheme.value, true)
        keySequence("Ctrl+Shift+T")
        compare(appSettings.darkTheme.value, false)
    }

    function test_language_toggle_data() {
        return [
            { tag: "German to English", from: "de", to: "en" },
            { tag: "English to German", from: "en", to: "de" },
            { tag: "any other language to German", from: "fr", to: "de" },
        ]
    }

    function test_language_toggle(data) {
        const language = appSettings.language
        const before = language.value
        language.value = data.from
        keySequence("Ctrl+Shift+L")
        compare(language.value, data.to)
        language.value = before
    }

    function test_shortcuts_switched_off_in_the_accessibility_settings() {
        QuintelAccessibility.enableShortcuts = false
        keySequence("Ctrl+Shift+T")
        keySequence("Ctrl+Shift+M")
        compare(appSettings.darkTheme.value, false)
        compare(appSettings.enablePersistentMiniWindow.value, false)
        // Feature-bound stage shortcuts stay on.
        keySequence("Ctrl+Shift+N")
        compare(mainWindowStandIn.calls, ["copyChatHistoryToClipboard"])
        // And the developer mode can always be switched.
        keySequence("Alt+X")
        verify(App.devMode)
        keySequence("Alt+X")
        verify(!App.devMode)
    }

    // A push-to-talk recording switches the main window's shortcuts off; the stage's stay.
    function test_main_shortcuts_switched_off() {
        shortcutsMain.enabled = false
        keySequence("Ctrl+Shift+T")
        keySequence("Ctrl+,")
        compare(appSettings.darkTheme.value, false)
        keySequence("Ctrl+Shift+N")
        compare(mainWindowStandIn.calls, ["copyChatHistoryToClipboard"])
        shortcutsMain.enabled = true
        keySequence("Ctrl+Shift+T")
        compare(appSettings.darkTheme.value, true)
    }

    function test_region_share_toggle_data() {
        return [
            { tag: "closed window starts the region share", open: false, available: true,
              calls: ["startScreenInput region-device-1"] },
            { tag: "open window stops the media share", open: true, available: true, calls: ["stopMediaInput"] },
            { tag: "without the feature nothing happens", open: false, available: false, calls: [] },
        ]
    }

    function test_region_share_toggle(data) {
        mainWindowStandIn.regionSelectionWindowOpen = data.open
        mainWindowStandIn.uiFeatureAccessManager.featureRegionShareAvailable = data.available
        keySequence("Ctrl+Shift+R")
        compare(mainWindowStandIn.calls, data.calls)
        mainWindowStandIn.uiFeatureAccessManager.featureRegionShareAvailable = true
    }

    function test_stage_shortcuts() {
        keySequence("Ctrl+Shift+M")
        compare(appSettings.enablePersistentMiniWindow.value, true)
        keySequence("Ctrl+Shift+N")
        compare(mainWindowStandIn.calls, ["copyChatHistoryToClipboard"])
        shortcutsStage.stageEnabled = false
        keySequence("Ctrl+Shift+R")
        compare(mainWindowStandIn.calls, ["copyChatHistoryToClipboard"])
        shortcutsStage.stageEnabled = true
    }

    function test_developer_tools_only_in_developer_mode() {
        verify(!developerShortcuts.developerToolsActive)
        const before = notifications.count
        keySequence("Alt+J")
        keySequence("Alt+D,C")
        compare(mainWindowStandIn.calls, [])
        keySequence("Alt+X")
        verify(App.devMode)
        tryVerify(() => developerShortcuts.developerToolsActive)
        keySequence("Alt+J")
        keySequence("Ctrl+0")
        keySequence("Alt+D,C")
        keySequence("Alt+Z")
        compare(mainWindowStandIn.calls, ["toggleDeveloperSettingsDialog", "toggleDeveloperSettingsDialog",
                                          "toggleGallery", "nextDevice"])
        keySequence("Alt+D,H")
        verify(mainWindowStandIn.mediaViewBackground)
        keySequence("Alt+D,H")
        verify(!mainWindowStandIn.mediaViewBackground)
        keySequence("Alt+X")
        verify(!App.devMode)
        tryVerify(() => !developerShortcuts.developerToolsActive)
        compare(notifications.count, before)
    }

    function test_developer_settings_and_modes() {
        App.devMode = true
        tryVerify(() => developerShortcuts.developerToolsActive)
        appSettings.fullTabNavigation.value = false
        keySequence("Alt+N")
        compare(appSettings.fullTabNavigation.value, true)
        const overlay = devSettings.showAFIOverlay.value
        keySequence("Alt+A")
        compare(devSettings.showAFIOverlay.value, !overlay)
        keySequence("Alt+A")
        keySequence("Alt+U,2")
        compare(Platform.forcedUIMode, Platform.UIMode.UIModeTablet)
        keySequence("Alt+U,0")
        compare(Platform.forcedUIMode, Platform.UIMode.UIModeAutomatic)
        keySequence("Alt+O,3")
        compare(Platform.forcedPlatform, Platform.ForcedPlatform.ForcedPlatformLinux)
        keySequence("Alt+O,0")
        compare(Platform.forcedPlatform, Platform.ForcedPlatform.ForcedPlatformOff)
    }

    function test_window_sizes_data() {
        return [
            { tag: "Alt+W,2", key: "2", width: 640, height: 480 },
            { tag: "Alt+W,6", key: "6", width: 1920, height: 1080 },
            { tag: "Alt+W,8", key: "8", width: 414, height: 896 },
        ]
    }

    function test_window_sizes(data) {
        App.devMode = true
        tryVerify(() => developerShortcuts.developerToolsActive)
        keySequence("Alt+W," + data.key)
        compare(mainWindowStandIn.width, data.width)
        compare(mainWindowStandIn.height, data.height)
    }

    // Outside a room the join links are not copied and nothing is announced.
    function test_copy_join_url_not_connected() {
        App.devMode = true
        tryVerify(() => developerShortcuts.developerToolsActive)
        verify(!App.clientService.connected)
        const before = notifications.count
        keySequence("Alt+C,1")
        keySequence("Alt+C,2")
        wait(50)
        compare(notifications.count, before)
    }

    function test_sequences_as_published() {
        compare(developerShortcuts.extendedDevModifier, "Alt+D,")
        compare(developerShortcuts.windowSizeModifier, "Alt+W,")
        compare(developerShortcuts.toggleDeveloperSettingsDialog, ["Alt+J", "Ctrl+Shift+,", "Ctrl+0"])
        compare(shortcutsMain.interfaceSizeIncrease, ["Ctrl++"])
        compare(shortcutsStage.regionShareWindowToggle, ["Ctrl+Shift+R"])
    }
}
