import QtQuick
import QtTest
import qtvexo
import Quintel
import Quintel.Accessibility
import Korvanta.Settings
import KorvantaTest

// The application settings document on its real file: keys as stored, delayed writes, the path
// migration, wrong-typed stored values and the platform defaults.
TestCase {
    id: testCase
    name: "SettingsApp"

    readonly property string fileName: "app_settings_local.ini"

    Component {
        id: appSettingsComponent
        DynSettingsApp {}
    }

    function init() {
        KorvantaTestHelper.setSettingsBypass(false)
        KorvantaTestHelper.removeSettingsFile(fileName)
        KorvantaTestHelper.recordSettingsWrites()
    }

    function cleanup() {
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformOff
        KorvantaTestHelper.removeSettingsFile(fileName)
        KorvantaTestHelper.setSettingsBypass(true)
    }

    function createSettings() {
        const settings = createTemporaryObject(appSettingsComponent, testCase)
        verify(settings, "DynSettingsApp was not created")
        return settings
    }

    function writesOf(name) {
        return KorvantaTestHelper.settingsWrites().filter(w => w === name).length
    }

    function test_keys_as_stored_data() {
        return [
            { tag: "appWindowRect", property: "appWindowRect", key: "MainWindowGeometry", type: Setting.RectF },
            { tag: "captureRegionRect", property: "captureRegionRect", key: "CaptureRegionVirtualCoordinates", type: Setting.RectF },
            { tag: "lastSelectedActionCamDevice", property: "lastSelectedActionCamDevice", key: "LastActionCamDevice", type: Setting.String },
            { tag: "appVisibility", property: "appVisibility", key: "Visibility", type: Setting.Int },
            { tag: "pushToTalkKeys", property: "pushToTalkKeys", key: "PTTKeys", type: Setting.List },
            { tag: "sidebarWidth", property: "sidebarWidth", key: "ContentPanelWidth", type: Setting.Double },
            { tag: "enableVideoPostProcessing", property: "enableVideoPostProcessing", key: "VideoPostProcessing", type: Setting.Bool },
            { tag: "expandedTreeViewRoomListNodes", property: "expandedTreeViewRoomListNodes", key: "ExpandedTreeViewRoomListNodes", type: Setting.StringList },
            { tag: "lower-case showAppAudioShareInfo", property: "showAppAudioShareInfo", key: "showAppAudioShareInfo", type: Setting.Bool },
            { tag: "lower-case wasmMaxCanvasWidth", property: "wasmMaxCanvasWidth", key: "wasmMaxCanvasWidth", type: Setting.Int },
            { tag: "lower-case a11yEnableUserJoinLeaveAnnouncements", property: "a11yEnableUserJoinLeaveAnnouncements", key: "a11yEnableUserJoinLeaveAnnouncements", type: Setting.Bool },
            { tag: "lower-case lightThemeVariant", property: "lightThemeVariant", key: "lightThemeVariant", type: Setting.String },
            { tag: "capital A11y", property: "a11yIncludeDirectMessageContent", key: "A11yIncludeDirectMessageContent", type: Setting.Bool },
            { tag: "legacy enableAEC", property: "enableAEC", key: "EnableAEC", type: Setting.Bool },
            { tag: "legacy audioNoiseReduction", property: "audioNoiseReduction", key: "AudioNoiseReduction", type: Setting.Bool },
        ]
    }

    // The key of each setting is the one in the file: a changed value lands under it.
    function test_keys_as_stored(data) {
        const settings = createSettings()
        const setting = settings[data.property]
        verify(setting, data.property)
        compare(setting.key, data.key)
        compare(setting.type, data.type)
        compare(settings.container.setting(data.key), setting)
    }

    function test_defaults_data() {
        return [
            { tag: "notification style discreet", property: "notificationStyle", value: 1 },
            { tag: "grid item width of the app share menu", property: "layoutGridItemWidthAppShareMenu", value: 184 },
            { tag: "push-to-talk key is Control", property: "pushToTalkKeys", value: [Qt.Key_Control] },
            { tag: "light theme variant standard", property: "lightThemeVariant", value: "0" },
            { tag: "home room list as tree", property: "layoutTypeHomeViewRoomList", value: 2 },
            { tag: "windowed", property: "appVisibility", value: 2 },
            { tag: "chat font follows the interface", property: "fontScaleFactorChat", value: -1 },
            { tag: "mini window on minimize on the desktop", property: "enableMiniWindowOnAppMinimize", value: true },
            { tag: "speaker view sorts self first only on phones", property: "speakerViewSortSelfFirst", value: false },
        ]
    }

    function test_defaults(data) {
        const settings = createSettings()
        compare(settings[data.property].value, data.value)
    }

    // Nothing remembered on a fresh installation: no device name, no window geometry.
    function test_settings_without_default_read_as_unset() {
        const settings = createSettings()
        for (const name of ["lastSelectedVideoDevice", "lastSelectedAudioInputDevice", "lastSelectedAudioOutputDeviceName"]) {
            const value = settings[name].value
            verify(!value, name + " reads " + value)
        }
        for (const name of ["appWindowRect", "miniWindowGeometry", "mediaWindowRect"]) {
            const rect = settings[name].value
            verify(!rect || (rect.width === 0 && rect.height === 0), name + " reads " + rect)
        }
    }

    // A change reaches the file once, 1000 ms after the last change; the default again removes
    // the key and, with no key left, the file.
    function test_writes_through_the_save_hook() {
        const settings = createSettings()
        settings.darkTheme.value = true
        wait(200)
        const secondChange = Date.now()
        settings.layoutGridItemWidthAppShareMenu.value = 200
        tryVerify(() => writesOf(fileName) === 1, 3000)
        // The container's timer is a coarse one, which may fire up to 5 % early.
        verify(Date.now() - secondChange >= 950, "written " + (Date.now() - secondChange) + " ms after the last change")
        wait(1200)
        compare(writesOf(fileName), 1, "two changes within a second are one write")
        compare(KorvantaTestHelper.settingsFileKeys(fileName), ["DarkTheme", "LayoutGridItemWidthAppShareMenu"])
        compare(String(KorvantaTestHelper.settingsFileValue(fileName, "LayoutGridItemWidthAppShareMenu")), "200")

        settings.layoutGridItemWidthAppShareMenu.value = 184
        tryVerify(() => writesOf(fileName) === 2, 3000)
        compare(KorvantaTestHelper.settingsFileKeys(fileName), ["DarkTheme"])

        settings.darkTheme.reset()
        tryVerify(() => writesOf(fileName) === 3, 3000)
        verify(!KorvantaTestHelper.settingsFileExists(fileName), "a file without keys is removed")
    }

    function test_pending_change_written_when_destroyed() {
        const settings = createSettings()
        settings.pushToTalkKeys.value = [Qt.Key_Control, Qt.Key_Alt]
        settings.destroy()
        tryVerify(() => writesOf(fileName) >= 1, 3000)
        compare(KorvantaTestHelper.settingsFileKeys(fileName), ["PTTKeys"])
        const reread = createSettings()
        compare(reread.pushToTalkKeys.value, [Qt.Key_Control, Qt.Key_Alt])
    }

    function test_background_path_migration_data() {
        return [
            { tag: "old resource layout", stored: "qrc:/modules/Korvanta/Assets/VirtualBackgrounds/Default/beach.jpg",
              expected: "qrc:/qt/qml/Korvanta/Assets/VirtualBackgrounds/Default/beach.jpg", rewritten: true },
            { tag: "current resource layout", stored: "qrc:/qt/qml/Korvanta/Assets/VirtualBackgrounds/Color/blue.jpg",
              expected: "qrc:/qt/qml/Korvanta/Assets/VirtualBackgrounds/Color/blue.jpg", rewritten: false },
            { tag: "user's own file", stored: "file:///home/user/qrc:/modules/x.png",
              expected: "file:///home/user/qrc:/modules/x.png", rewritten: false },
        ]
    }

    // A path stored under the old resource layout is seen when the file is read and rewritten.
    function test_background_path_migration(data) {
        KorvantaTestHelper.writeSettingsFile(fileName, "[General]\nFaceVideoBackgroundMattingImagePath=" + data.stored + "\n")
        const settings = createSettings()
        compare(settings.faceVideoBackgroundMattingImagePath.value, data.expected)
        if (data.rewritten) {
            tryVerify(() => writesOf(fileName) === 1, 3000)
            compare(KorvantaTestHelper.settingsFileValue(fileName, "FaceVideoBackgroundMattingImagePath"), data.expected)
        } else {
            settings.destroy()
            tryVerify(() => writesOf(fileName) >= 1, 3000)
            compare(KorvantaTestHelper.settingsFileValue(fileName, "FaceVideoBackgroundMattingImagePath"), data.stored)
        }
    }

    // A stored value that does not fit its setting's type reads as the default; the other values
    // of the file stay.
    function test_wrong_typed_stored_value_falls_back_to_default() {
        KorvantaTestHelper.writeSettingsFile(fileName,
            "[General]\nLayoutGridItemWidthAppShareMenu=wide\nFontScaleFactor=big\nMainWindowGeometry=somewhere\nSpeakerViewLeftColumnWidth=400\nDarkTheme=true\n")
        const settings = createSettings()
        compare(settings.layoutGridItemWidthAppShareMenu.value, 184)
        compare(settings.fontScaleFactor.value, 1)
        const rect = settings.appWindowRect.value
        verify(!rect || (rect.width === 0 && rect.height === 0), "a geometry that is no rectangle reads as unset, not " + rect)
        compare(settings.speakerViewLeftColumnWidth.value, 400)
        compare(settings.darkTheme.value, true)
    }

    function test_key_navigation_map_data() {
        const custom = [[Qt.Key_W], [Qt.Key_S], [Qt.Key_A], [Qt.Key_D], [Qt.Key_Space], [Qt.Key_Escape], [Qt.Key_M]]
        return [
            { tag: "no JSON", text: "{[broken", expected: null, warns: true },
            { tag: "JSON but no list", text: "42", expected: null, warns: true },
            { tag: "too few entries", text: "[[1],[2]]", expected: null, warns: true },
            { tag: "entries that are no key lists", text: "[1,2,3,4,5,6,7]", expected: null, warns: true },
            { tag: "a map of the user's own", text: JSON.stringify(custom), expected: custom, warns: false },
        ]
    }

    // A stored map that cannot be used leaves keyboard navigation with the library's default map
    // and one warning; a usable one is taken as stored.
    function test_key_navigation_map(data) {
        const settings = createSettings()
        compare(settings.keyNavigationMap.value, JSON.stringify(QuintelAccessibility.quintelDefaultKeyNavigationMap))
        compare(settings.parsedKeyNavigationMap, QuintelAccessibility.quintelDefaultKeyNavigationMap)
        if (data.warns)
            ignoreWarning(new RegExp("^stored key navigation map is unusable"))
        failOnWarning(new RegExp("stored key navigation map"))
        settings.keyNavigationMap.value = data.text
        compare(settings.parsedKeyNavigationMap,
                data.expected ? data.expected : QuintelAccessibility.quintelDefaultKeyNavigationMap)
        // Reading it again does not warn again.
        compare(settings.parsedKeyNavigationMap.length, 7)
    }

    function test_corrupt_stored_key_navigation_map_from_file() {
        KorvantaTestHelper.writeSettingsFile(fileName, "[General]\nKeyNavigationMap=not a map\n")
        ignoreWarning(new RegExp("^stored key navigation map is unusable"))
        failOnWarning(new RegExp("stored key navigation map"))
        const settings = createSettings()
        compare(settings.keyNavigationMap.value, "not a map")
        compare(settings.parsedKeyNavigationMap, QuintelAccessibility.quintelDefaultKeyNavigationMap)
    }

    // Forcing the web platform changes defaults at once and leaves stored values alone.
    function test_forced_web_platform_changes_defaults_only() {
        const settings = createSettings()
        settings.screenShareQuality.value = "low"
        compare(settings.stageLayout.value, 0)
        compare(settings.allowDownstreamCutOff.value, false)
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformWasm
        compare(settings.stageLayout.value, 1)
        compare(settings.screenShareQuality.defaultValue, "low") // no web codecs on a desktop
        compare(settings.screenShareQuality.value, "low")
        compare(settings.allowDownstreamCutOff.value, true)
        fuzzyCompare(settings.videoPostProcessingSharpness.value, 0.1, 1e-9)
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformOff
        compare(settings.stageLayout.value, 0)
        compare(settings.allowDownstreamCutOff.value, false)
        fuzzyCompare(settings.videoPostProcessingSharpness.value, 0.15, 1e-9)
        settings.stageLayout.value = 1
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformWasm
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformOff
        compare(settings.stageLayout.value, 1, "a stored layout is kept")
    }

    function test_forced_phone_takes_the_mobile_defaults_too() {
        const settings = createSettings()
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformIOS
        Platform.forcedUIMode = Platform.UIMode.UIModePhone
        compare(settings.allowDownstreamCutOff.value, true)
        compare(settings.darkTheme.value, true)
        compare(settings.stageLayout.value, 1)
        Platform.forcedUIMode = Platform.UIMode.UIModeAutomatic
    }

    function test_language_is_the_core_setting() {
        const settings = createSettings()
        verify(settings.language)
        compare(settings.language.key, "Language")
        compare(settings.language, App.coreSettings.setting("Language"))
    }

    // Told to bypass loading and saving, the document works on defaults and writes nothing.
    function test_bypass_reads_and_writes_nothing() {
        KorvantaTestHelper.writeSettingsFile(fileName, "[General]\nDarkTheme=true\n")
        KorvantaTestHelper.setSettingsBypass(true)
        const settings = createSettings()
        compare(settings.darkTheme.value, false)
        settings.fullTabNavigation.value = false
        settings.destroy()
        wait(1300)
        compare(writesOf(fileName), 0)
        compare(KorvantaTestHelper.settingsFileKeys(fileName), ["DarkTheme"])
    }
}
