import QtQuick
import QtTest
import qtvexo 1.0
import Quintel
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Components.AdvancedSettings
import Korvanta.Style.Tokens
import Korvanta.Util

// The categories of the settings window: the menu's order, each entry showing its own page, the
// check boxes of the pages writing their settings, the theme choice of the appearance page, the
// push-to-talk key of the audio page and the quality selects of the video page.
TestCase {
    id: testCase
    name: "AdvancedSettingsPages"
    when: windowShown

    // The main window as the settings window sees it: the chosen category and the app settings.
    QtObject {
        id: app

        property int advancedSettingsPanel: 0
        property var fontScaleModelInterface: FontScaleModelInterface {}
        property QtObject helpers: QtObject { property string localeAboutText: "Legal <b>notice</b>" }
        readonly property alias pttKeyRecorderHelper: recorder
        property QtObject shortcutsMain: QtObject { property bool enabled: true }
        property QtObject uiFeatureAccessManager: QtObject {
            id: features
            property bool featureMiniWindowAvailable: true
        }
        property QtObject settings: QtObject {
            property QtObject experimentalFeatures: QtObject { property var value: false }
            property QtObject enableMiniWindowOnAppMinimize: QtObject { property var value: false }
            property QtObject showSpectatorsOnSidebar: QtObject { property var value: false }
            property QtObject darkTheme: QtObject { property var value: false }
            property QtObject a11yTheme: QtObject { property var value: false }
            property QtObject darkStageOnly: QtObject { property var value: false }
            property QtObject language: QtObject { property var value: "en" }
            property QtObject fontScaleFactor: QtObject { property var value: 1 }
            property QtObject fontScaleFactorChat: QtObject { property var value: -1 }
            property QtObject notificationStyle: QtObject { property var value: 2 }
            property QtObject pushToTalk: QtObject { property var value: false }
            property QtObject pushToTalkKeys: QtObject { property var value: [Qt.Key_Control] }
            property QtObject autoActivateMic: QtObject { property var value: false }
            property QtObject alwaysShowSpeakerStatus: QtObject { property var value: false }
            property QtObject mirrorLocalVideo: QtObject { property var value: false }
            property QtObject enableVideoPostProcessing: QtObject { property var value: false }
            property QtObject screenShareQuality: QtObject { property var value: "medium" }
            property QtObject actionCamQuality: QtObject { property var value: "medium" }
        }
        property QtObject settingsAudioInputDevice: QtObject {
            property QtObject enableDenoiser: QtObject { property var value: false }
            property QtObject levelVAD: QtObject { property var value: 0.3 }
        }
        property QtObject settingsAudioOutputDevice: QtObject {
            property QtObject levelVolume: QtObject { property var value: 1 }
        }
        property QtObject audio: QtObject {
            function registerInput() {}
            function unregisterInput() {}
            function registerOutput() {}
            function unregisterOutput() {}
            function registerDecibelUpdates() {}
            function unregisterDecibelUpdates() {}
        }
        // The qualities in force follow their settings, as the video controller binds them.
        property QtObject video: QtObject {
            property real faceVideoAspectRatio: 4 / 3
            property var selectedFaceVideoCameraCaptureDevice: null
            property var cameraDeviceProxyModel: null
            property QtObject screenQuality: QtObject { property string quality: app.settings.screenShareQuality.value }
            property QtObject actionCamQuality: QtObject { property string quality: app.settings.actionCamQuality.value }
        }
    }

    PTTKeyRecorderHelper {
        id: recorder
        canEnableRecording: true
    }

    Component {
        id: windowComponent
        WindowAdvancedSettings {}
    }

    function init() {
        app.advancedSettingsPanel = 0
        features.featureMiniWindowAvailable = true
        app.settings.experimentalFeatures.value = false
        app.settings.enableMiniWindowOnAppMinimize.value = false
        app.settings.showSpectatorsOnSidebar.value = false
        app.settings.darkTheme.value = false
        app.settings.a11yTheme.value = false
        app.settings.language.value = "en"
        app.settings.fontScaleFactor.value = 1
        app.settings.fontScaleFactorChat.value = -1
        app.settings.notificationStyle.value = 2
        app.settings.darkStageOnly.value = false
        app.settings.pushToTalk.value = false
        app.settings.autoActivateMic.value = false
        app.settings.alwaysShowSpeakerStatus.value = false
        app.settings.mirrorLocalVideo.value = false
        app.settings.enableVideoPostProcessing.value = false
        app.settings.screenShareQuality.value = "medium"
        app.settings.actionCamQuality.value = "medium"
        app.settingsAudioInputDevice.enableDenoiser.value = false
        if (recorder.enabled)
            recorder.cancel()
    }

    // The page of the category `category`, once the window has loaded it.
    function openPage(category) {
        app.advancedSettingsPanel = category
        const window = openWindow()
        // Laid out once the window has its size.
        tryVerify(() => !!window.pageLoader.item && window.pageLoader.item.width > 0)
        return window.pageLoader.item
    }

    // The entry `name` of the menu of `select`, which is opened for it.
    function menuEntry(select, name) {
        if (!select.isOpen)
            select.selectMenu.open()
        tryVerify(() => select.isOpen)
        return findChild(select.selectMenu.menuItems, name)
    }

    function openWindow() {
        const window = createTemporaryObject(windowComponent, testCase)
        verify(window)
        tryVerify(() => window.visible)
        return window
    }

    function test_menuOrder() {
        const window = openWindow()
        const column = findChild(window.contentItem, "advancedSettingsMenuGeneral").parent
        const names = []
        const texts = []
        for (let i = 0; i < column.children.length; ++i) {
            const entry = column.children[i]
            if (entry.visible && entry.objectName.indexOf("advancedSettingsMenu") === 0) {
                names.push(entry.objectName)
                texts.push(entry.text)
            }
        }
        compare(names, ["advancedSettingsMenuGeneral", "advancedSettingsMenuAudio", "advancedSettingsMenuVideo",
                        "advancedSettingsMenuAppearance", "advancedSettingsMenuAccessibility",
                        "advancedSettingsMenuNetwork", "advancedSettingsMenuHelp", "advancedSettingsMenuAbout"])
        compare(texts, ["General", "Audio", "Video", "Appearance", "Accessibility", "Network", "Help",
                        "About korvanta"])
    }

    function test_entryShowsItsPage_data() {
        return [
            { tag: "General", entry: "advancedSettingsMenuGeneral", category: Category.General, page: "settingsGeneral" },
            { tag: "Audio", entry: "advancedSettingsMenuAudio", category: Category.Audio, page: "settingsAudio" },
            { tag: "Video", entry: "advancedSettingsMenuVideo", category: Category.Video, page: "settingsVideo" },
            { tag: "Appearance", entry: "advancedSettingsMenuAppearance", category: Category.Appearance,
              page: "settingsAppearance" },
            { tag: "Accessibility", entry: "advancedSettingsMenuAccessibility", category: Category.Accessibility,
              page: "settingsAccessibility" },
            { tag: "Help", entry: "advancedSettingsMenuHelp", category: Category.Help, page: "settingsHelp" },
            { tag: "About", entry: "advancedSettingsMenuAbout", category: Category.About, page: "settingsAbout" }
        ]
    }

    function test_entryShowsItsPage(data) {
        app.advancedSettingsPanel = Category.Network
        const window = openWindow()
        const entry = findChild(window.contentItem, data.entry)
        verify(entry)
        verify(!entry.checked)
        entry.clicked()
        compare(app.advancedSettingsPanel, data.category)
        verify(entry.checked)
        const loader = findChild(window.contentItem, "advancedSettingsPageLoader")
        tryVerify(() => loader.item && loader.item.objectName === data.page)
        verify(!findChild(window.contentItem, "advancedSettingsMenuNetwork").checked)
    }

    function test_categoriesWithoutAPageShowTheFirst_data() {
        return [
            { tag: "past the last", category: Category.About + 1 },
            { tag: "negative", category: -1 }
        ]
    }

    function test_categoriesWithoutAPageShowTheFirst(data) {
        app.advancedSettingsPanel = data.category
        const window = openWindow()
        compare(window.panel, Category.General)
        tryVerify(() => window.pageLoader.item && window.pageLoader.item.objectName === "settingsGeneral")
    }

    function test_checkBoxesWriteTheirSettings_data() {
        return [
            { tag: "experimental features", category: Category.General, box: "checkBoxExperimentalFeatures",
              setting: "experimentalFeatures", text: "Enable experimental features" },
            { tag: "mini window", category: Category.General, box: "checkBoxMiniWindowOnMinimize",
              setting: "enableMiniWindowOnAppMinimize", text: "Show mini window when minimized" },
            { tag: "spectators", category: Category.Appearance, box: "checkBoxShowSpectators",
              setting: "showSpectatorsOnSidebar", text: "Show spectators in Participant list" },
            { tag: "push-to-talk", category: Category.Audio, box: "checkBoxPushToTalk",
              setting: "pushToTalk", text: "Enable Push-to-talk" },
            { tag: "microphone on join", category: Category.Audio, box: "checkBoxMicrophoneOnJoin",
              setting: "autoActivateMic", text: "Turn on microphone on join" },
            { tag: "speaker status", category: Category.Audio, box: "checkBoxAlwaysShowSpeakerStatus",
              setting: "alwaysShowSpeakerStatus", text: "Show speaker status" },
            { tag: "noise cancellation", category: Category.Audio, box: "checkBoxNoiseCancellation",
              group: "settingsAudioInputDevice", setting: "enableDenoiser", text: "Noise cancellation" },
            { tag: "mirror", category: Category.Video, box: "checkBoxMirrorLocalVideo",
              setting: "mirrorLocalVideo", text: "Mirror my video for me" },
            { tag: "post-processing", category: Category.Video, box: "checkBoxImproveVideoQuality",
              setting: "enableVideoPostProcessing", text: "Improve video quality" }
        ]
    }

    function test_checkBoxesWriteTheirSettings(data) {
        app.advancedSettingsPanel = data.category
        const window = openWindow()
        tryVerify(() => !!window.pageLoader.item)
        const box = findChild(window.pageLoader.item, data.box)
        const setting = app[data.group || "settings"][data.setting]
        verify(box)
        verify(box.visible)
        compare(box.text, data.text)
        verify(!box.checked)
        // With the mouse (the box toggles, then clicks) and with a key (it only clicks).
        mouseClick(box)
        compare(setting.value, true)
        verify(box.checked)
        box.clicked()
        compare(setting.value, false)
        verify(!box.checked)
        box.clicked()
        compare(setting.value, true)
        verify(box.checked)
        mouseClick(box)
        compare(setting.value, false)
        verify(!box.checked)
        // A change from elsewhere shows on the box.
        setting.value = true
        verify(box.checked)
    }

    function test_miniWindowFollowsItsFeatureFlag() {
        features.featureMiniWindowAvailable = false
        const window = openWindow()
        tryVerify(() => !!window.pageLoader.item)
        const box = findChild(window.pageLoader.item, "checkBoxMiniWindowOnMinimize")
        verify(box)
        verify(!box.visible)
        verify(findChild(window.pageLoader.item, "checkBoxExperimentalFeatures").visible)
        features.featureMiniWindowAvailable = true
        verify(box.visible)
    }

    // A click on a miniature chooses its theme; the accessible theme stays as it was, and the
    // restriction to the meeting room is offered only with the dark theme.
    function test_appearanceChoosesTheTheme() {
        app.settings.a11yTheme.value = true
        const page = openPage(Category.Appearance)
        const light = findChild(page, "clientAppearanceMockLight")
        const dark = findChild(page, "clientAppearanceMockDark")
        const stageOnly = findChild(page, "switchDarkStageOnly")
        verify(light && dark && stageOnly)
        tryVerify(() => light.activeFocus)
        verify(light.selected)
        verify(!dark.selected)
        verify(!stageOnly.visible)
        compare(findChild(page, "settingsAppearanceLightTitle").text, "Light theme")
        compare(findChild(page, "settingsAppearanceDarkTitle").text, "Dark theme")

        mouseClick(dark)
        compare(app.settings.darkTheme.value, true)
        compare(app.settings.a11yTheme.value, true)
        verify(dark.selected)
        verify(!light.selected)
        verify(stageOnly.visible)
        compare(stageOnly.text, "Only in meeting room")

        verify(!stageOnly.checked)
        mouseClick(stageOnly)
        compare(app.settings.darkStageOnly.value, true)
        verify(stageOnly.checked)
        stageOnly.clicked()
        compare(app.settings.darkStageOnly.value, false)
        verify(!stageOnly.checked)

        mouseClick(light)
        compare(app.settings.darkTheme.value, false)
        compare(app.settings.a11yTheme.value, true)
        verify(light.selected)
        verify(!stageOnly.visible)
        // A second click on the chosen theme leaves it chosen.
        mouseClick(light)
        compare(app.settings.darkTheme.value, false)
    }

    // The push-to-talk key shows only while push-to-talk is on; turning it off ends a recording.
    function test_audioPushToTalkKey() {
        const page = openPage(Category.Audio)
        const shortcut = findChild(page, "settingsAudioPushToTalkShortcut")
        const box = findChild(page, "checkBoxPushToTalk")
        verify(shortcut && box)
        verify(!shortcut.visible)
        verify(!findChild(page, "dialogInlinePushToTalkTrust").visible)

        mouseClick(box)
        compare(app.settings.pushToTalk.value, true)
        verify(shortcut.visible)
        tryCompare(shortcut, "opacity", 1)
        compare(findChild(page, "settingsAudioPushToTalkShortcutTitle").text, "Push-to-talk shortcut")
        compare(shortcut.width, page.rightColumn.width)
        // Off this platform no trust is needed: the inline question stays hidden.
        verify(!findChild(page, "dialogInlinePushToTalkTrust").visible)

        recorder.enabled = true
        verify(recorder.enabled)
        mouseClick(box)
        compare(app.settings.pushToTalk.value, false)
        verify(!recorder.enabled)
        verify(!shortcut.visible)
    }

    // The muted link shows while the output is muted, and a click on it lifts the mute.
    function test_audioMutedLink() {
        const manager = App.audioDeviceManager
        verify(manager)
        const before = manager.muteOutput
        manager.muteOutput = false
        const page = openPage(Category.Audio)
        const link = findChild(page, "linkSpeakerMuted")
        verify(link)
        verify(!link.visible)
        manager.muteOutput = true
        verify(link.visible)
        compare(link.linkText, "(muted)")
        link.clicked(null)
        compare(manager.muteOutput, false)
        verify(!link.visible)
        manager.muteOutput = before
    }

    function test_videoQualitySelects_data() {
        return [
            { tag: "screen share", select: "selectScreenShareQuality", item: "selectScreenShareQualityItem_",
              setting: "screenShareQuality", qualities: ["low", "medium"], names: ["Reduced", "Normal"] },
            { tag: "second camera", select: "selectActionCamQuality", item: "selectActionCamQualityItem_",
              setting: "actionCamQuality", qualities: ["low", "medium", "high"], names: ["480p", "720p", "1080p"] }
        ]
    }

    // Each entry writes its quality; the checked entry, the text and the icon follow the quality
    // in force, the icon turning warning-coloured and mirrored for the low one.
    function test_videoQualitySelects(data) {
        const page = openPage(Category.Video)
        const select = findChild(page, data.select)
        verify(select)
        verify(select.enabled)
        for (let i = 0; i < data.qualities.length; ++i) {
            const quality = data.qualities[i]
            const entry = menuEntry(select, data.item + quality)
            verify(entry, quality)
            compare(entry.text, data.names[i])
            entry.clicked(null)
            compare(app.settings[data.setting].value, quality)
            verify(entry.checked)
            for (let j = 0; j < data.qualities.length; ++j) {
                if (j !== i)
                    verify(!menuEntry(select, data.item + data.qualities[j]).checked)
            }
            compare(select.primaryText.text, data.names[i])
            const low = quality === "low"
            compare(select.leadingIcon.transform[0].angle, low ? 180 : 0)
            verify(Qt.colorEqual(select.colorIcon, low ? DesignTokens.colorFeedbackWarningDark1 : DesignTokens.colorIconSecondary))
        }
    }

    function test_videoCameraWithoutCameras() {
        const page = openPage(Category.Video)
        const camera = findChild(page, "selectDeviceCamera")
        verify(camera)
        verify(!camera.enabled)
        compare(camera.primaryText.text, "No camera connected")
        verify(!findChild(page, "settingsVideoCameraPreviewLoader").active)
    }

    // The help page's two cards share the row, the first one focused.
    function test_helpCards() {
        const page = openPage(Category.Help)
        const first = findChild(page, "helpCardFirstSteps")
        const second = findChild(page, "helpCardKorvantaInDetail")
        verify(first && second)
        tryVerify(() => first.activeFocus)
        compare(first.text, "First steps")
        compare(first.desc, "Everything you need to know on how to participate in a meeting.")
        compare(second.text, "korvanta in detail")
        compare(second.desc, "Everything about features and setting of the software.")
        const expected = page.leftColumn.width / 2 - DesignTokens.sizeSpacingXSmall / 2
        compare(first.width, expected)
        compare(second.width, expected)
        compare(second.x - first.x, expected + DesignTokens.sizeSpacingXSmall)
        compare(findChild(page, "settingsHelpTechnicalSupportBox").height, 140)
        const logs = findChild(page, "checkBoxDebugLogs")
        compare(logs.enabled, !App.specialDeployChannel)
    }

    // The about page: the version focused, the text its click copies, the legal notice and links.
    function test_aboutPage() {
        const page = openPage(Category.About)
        const version = findChild(page, "settingsAboutVersion")
        verify(version)
        tryVerify(() => version.activeFocus)
        compare(findChild(page, "settingsAboutVersionText").text, "Version " + App.appInfo.version)
        compare(page.clipboardText, "korvanta " + App.appInfo.version + " (env:" + App.appInfo.environment + ") ("
                + QuintelUtils.getOSInfo() + ")")
        const logo = findChild(page, "settingsAboutLogo")
        compare(logo.width, 134)
        compare(logo.height, 28)
        compare(findChild(page, "settingsAboutLegalNotice").text, "Legal <b>notice</b>")
        compare(findChild(page, "settingsAboutLicenses").linkText, "Licenses")
        compare(findChild(page, "settingsAboutPrivacy").linkText, "Privacy Policy Statement")
        compare(findChild(page, "settingsAboutTerms").linkText, "Terms and Conditions")
        // The links sit at the foot of the page, below the legal notice.
        const links = findChild(page, "settingsAboutLinks")
        verify(links.mapToItem(page, 0, 0).y > findChild(page, "settingsAboutLegalNotice").mapToItem(page, 0, 0).y)
    }

    function test_pageSelects_data() {
        return [
            { tag: "language", select: "selectLanguage", item: "selectLanguageItem_", setting: "language",
              values: ["de", "en"], names: ["Deutsch", "English"] },
            { tag: "notification sounds", select: "selectNotificationStyle", item: "selectNotificationStyleItem_",
              setting: "notificationStyle", values: [0, 1, 2], names: ["Off", "Discreet", "Normal"] },
            { tag: "interface font size", category: Category.Accessibility, select: "selectFontSizeInterface",
              item: "selectFontSizeInterfaceItem_", setting: "fontScaleFactor", values: [1.5, 1.2, 1],
              keys: [150, 120, 100], names: ["150%", "120%", "Default"] },
            { tag: "chat font size", category: Category.Accessibility, select: "selectFontSizeChat",
              item: "selectFontSizeChatItem_", setting: "fontScaleFactorChat", values: [2, -1],
              keys: [200, "automatic"], names: ["200%", "Automatic"] }
        ]
    }

    // Each entry writes its value; the checked entry and the shown text follow the setting.
    function test_pageSelects(data) {
        const page = openPage(data.category !== undefined ? data.category : Category.General)
        const select = findChild(page, data.select)
        verify(select)
        for (let i = 0; i < data.values.length; ++i) {
            const entry = menuEntry(select, data.item + (data.keys ? data.keys[i] : data.values[i]))
            verify(entry, String(data.values[i]))
            compare(entry.text, data.names[i])
            entry.clicked(null)
            compare(app.settings[data.setting].value, data.values[i])
            verify(entry.checked)
            compare(select.primaryText.text, data.names[i])
        }
    }

    function test_generalFocusAndUpdateChannel() {
        const page = openPage(Category.General)
        const language = findChild(page, "selectLanguage")
        tryVerify(() => language.activeFocus)
        const notifications = findChild(page, "selectNotificationStyle")
        app.settings.notificationStyle.value = 0
        compare(String(notifications.leadingIcon.source), String(Icons.iconNotificationsOff))
        app.settings.notificationStyle.value = 1
        compare(String(notifications.leadingIcon.source), String(Icons.iconNotificationsActive))
        const channel = findChild(page, "selectUpdateChannel")
        compare(channel.enabled, !App.specialDeployChannel && App.updatesAllowed !== false)
        if (App.specialDeployChannel)
            compare(channel.primaryText.text, App.specialDeployChannel)
        else if (App.updatesAllowed === false)
            compare(channel.primaryText.text, "Updates not available")
    }
}
