import QtQuick
import QtTest
import Quintel
import Quintel.Accessibility
import Korvanta
import Korvanta.Components
import Korvanta.UIKit
import Korvanta.Util

// The accessibility page and the keyboard shortcut list: how a key combination reads on each
// system and in German, which groups and shortcuts each system lists, and that every choice of the
// page writes its setting.
TestCase {
    id: testCase
    name: "AccessibilitySettings"
    width: 480
    height: 900
    visible: true
    when: windowShown

    component FakeSetting: QtObject {
        property var value
    }

    // The main window as far as the accessibility pages reach it.
    QtObject {
        id: app

        readonly property QtObject settings: QtObject {
            readonly property FakeSetting language: FakeSetting { value: "en" }
            readonly property FakeSetting fullTabNavigation: FakeSetting { value: true }
            readonly property FakeSetting fontScaleFactor: FakeSetting { value: 1 }
            readonly property FakeSetting fontScaleFactorChat: FakeSetting { value: -1 }
            readonly property FakeSetting a11yEnableUserJoinLeaveAnnouncements: FakeSetting { value: true }
            readonly property FakeSetting a11yIncludeDirectMessageContent: FakeSetting { value: false }
            readonly property FakeSetting a11yIncludeHandRaiseReadout: FakeSetting { value: true }
            readonly property FakeSetting a11yReadActiveSpeakerName: FakeSetting { value: false }
            readonly property FakeSetting a11yIncludeGroupMessageContent: FakeSetting { value: false }
            readonly property FakeSetting a11yIncludeTranscriptionMessageLiveReadout: FakeSetting { value: false }
            readonly property FakeSetting a11yTheme: FakeSetting { value: false }
            readonly property FakeSetting enableResponsiveTabs: FakeSetting { value: true }
            readonly property FakeSetting enableKeyboardShortcuts: FakeSetting { value: true }
        }
        readonly property FontScaleModelInterface fontScaleModelInterface: FontScaleModelInterface {}
        readonly property QtObject uiFeatureAccessManager: QtObject {
            id: features
            property bool featureMiniWindowAvailable: true
        }
        readonly property QtObject analytics: QtObject {
            property bool appUsageEventsEnabled: false
            function trackAppEvent(name, properties) {}
            function trackPageView(name, properties, url) {}
        }
        readonly property QtObject developerShortcuts: null
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    Component {
        id: shortcutItemComponent
        ListItemKeyboardShortcut {
            width: 400
            text: "Microphone on/off"
        }
    }

    Component {
        id: accessibilityPageComponent
        ListSubViewAccessibilitySettings {}
    }

    Component {
        id: shortcutsPageComponent
        ListSubViewKeyboardShortcuts {}
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    function init() {
        const s = app.settings
        s.language.value = "en"
        s.fullTabNavigation.value = true
        s.fontScaleFactor.value = 1
        s.fontScaleFactorChat.value = -1
        s.a11yEnableUserJoinLeaveAnnouncements.value = true
        s.a11yIncludeDirectMessageContent.value = false
        s.a11yIncludeHandRaiseReadout.value = true
        s.a11yReadActiveSpeakerName.value = false
        s.a11yIncludeGroupMessageContent.value = false
        s.a11yIncludeTranscriptionMessageLiveReadout.value = false
        s.a11yTheme.value = false
        s.enableResponsiveTabs.value = true
        s.enableKeyboardShortcuts.value = true
        features.featureMiniWindowAvailable = true
    }

    function cleanup() {
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformOff
        Platform.forcedUIMode = Platform.UIMode.UIModeAutomatic
        QuintelAccessibility.enableShortcuts = true
    }

    function shown(item) {
        return item !== null && item.visible && item.width > 0 && item.height > 0
    }

    // Clicks the item once it shows and no accordion around it is still growing.
    function clickWhenShown(root, name) {
        tryVerify(function () { return shown(findChild(root, name)) }, 5000, name + " shows")
        const item = findChild(root, name)
        tryVerify(function () {
            for (let i = item; i; i = i.parent) {
                if (i.heightAnimation && i.heightAnimation.running)
                    return false
            }
            return true
        }, 5000, name + " at rest")
        if (item.parent)
            waitForItemPolished(item.parent)
        mouseClick(item)
    }

    function openAccordion(root, name) {
        tryVerify(function () { return shown(findChild(root, name)) }, 5000, name + " shows")
        const accordion = findChild(root, name)
        accordion.open()
        tryVerify(function () {
            return accordion.expanded && !(accordion.heightAnimation && accordion.heightAnimation.running)
        }, 5000, name + " opened")
        return accordion
    }

    function loadedPage(component) {
        const page = createTemporaryObject(component, holder, { active: true })
        tryVerify(function () { return page.item !== null })
        return page
    }

    // The object names of the rows a list shows, top to bottom.
    function shownRows(column, prefixes) {
        const names = []
        const visit = function (item) {
            const children = item.children
            for (let i = 0; children && i < children.length; ++i) {
                const child = children[i]
                if (!child.visible)
                    continue
                const name = String(child.objectName || "")
                if (prefixes.some(function (p) { return name.indexOf(p) === 0 }))
                    names.push(name)
                else
                    visit(child)
            }
        }
        visit(column)
        return names
    }

    function test_shortcutLabel_data() {
        const windows = Platform.ForcedPlatform.ForcedPlatformWindows
        const linux = Platform.ForcedPlatform.ForcedPlatformLinux
        const macOS = Platform.ForcedPlatform.ForcedPlatformMacOS
        const web = Platform.ForcedPlatform.ForcedPlatformWasm
        return [
            { tag: "windows: two entries", platform: windows, shortcut: ["Ctrl+A", "F5"], label: "Ctrl+A or F5" },
            { tag: "linux: two entries", platform: linux, shortcut: ["Ctrl+P", "Ctrl+1"], label: "Ctrl+P or Ctrl+1" },
            { tag: "macOS: command key", platform: macOS, shortcut: ["Ctrl+A", "F5"], label: "⌘+A or F5" },
            { tag: "macOS: every entry", platform: macOS, shortcut: ["Ctrl+P", "Ctrl+1"], label: "⌘+P or ⌘+1" },
            { tag: "macOS: meta and ctrl", platform: macOS, shortcut: ["Meta+Ctrl+F"], label: "Ctrl+⌘+F" },
            { tag: "macOS: option", platform: macOS, shortcut: ["Alt+F"], label: "Option+F" },
            { tag: "macOS: shift stays", platform: macOS, shortcut: ["Ctrl+Shift+X"], label: "⌘+Shift+X" },
            { tag: "web: as on windows", platform: web, shortcut: ["Ctrl+A", "F5"], label: "Ctrl+A or F5" },
            { tag: "web: alt stays", platform: web, shortcut: ["Alt+F"], label: "Alt+F" },
            { tag: "plus key", platform: linux, shortcut: ["Ctrl++"], label: "Ctrl and +" },
            { tag: "minus key", platform: linux, shortcut: ["Ctrl+-"], label: "Ctrl and -" },
            { tag: "macOS: plus key", platform: macOS, shortcut: ["Ctrl++"], label: "⌘ and +" },
            { tag: "german: strg", platform: windows, language: "de", shortcut: ["Ctrl+A", "F5"], label: "Strg+A or F5" },
            { tag: "german: strg in every entry", platform: linux, language: "de", shortcut: ["Ctrl+G", "Ctrl+2"],
              label: "Strg+G or Strg+2" },
            { tag: "german macOS: command key first", platform: macOS, language: "de", shortcut: ["Ctrl+A"], label: "⌘+A" },
            // Each entry reads on its own: a plus key or a Meta key in a later entry leaves the
            // earlier ones alone.
            { tag: "plus key after another entry", platform: linux, shortcut: ["Ctrl+A", "Ctrl++"],
              label: "Ctrl+A or Ctrl and +" },
            { tag: "macOS: meta entry before a ctrl entry", platform: macOS, shortcut: ["Meta+Ctrl+F", "Ctrl+X"],
              label: "Ctrl+⌘+F or ⌘+X" },
            { tag: "no shortcut", platform: linux, shortcut: [], label: "" },
        ]
    }

    function test_shortcutLabel(data) {
        Platform.forcedPlatform = data.platform
        app.settings.language.value = data.language || "en"
        const item = createTemporaryObject(shortcutItemComponent, holder, { shortcut: data.shortcut })
        compare(item.label, data.label)
        compare(item.labelText.text, data.label, "the label is what the row shows")
        compare(item.Accessible.name, "Microphone on/off: " + data.label)
    }

    // Only the platform of a browser can say it runs on macOS; there only Ctrl changes.
    function test_shortcutLabelInABrowserOnMacOS() {
        const item = createTemporaryObject(shortcutItemComponent, holder)
        compare(item.formatShortcut(["Ctrl+A", "F5"], false, true, false, "and", "or"), "⌘+A or F5")
        compare(item.formatShortcut(["Alt+F", "Meta+Ctrl+F"], false, true, false, "and", "or"), "Alt+F or Meta+⌘+F")
        compare(item.formatShortcut(["Ctrl++"], false, true, true, "und", "oder"), "⌘ und +")
    }

    // The label follows the language and the platform while it shows.
    function test_shortcutLabelFollowsLanguageAndPlatform() {
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformLinux
        const item = createTemporaryObject(shortcutItemComponent, holder, { shortcut: ["Ctrl+A", "F5"] })
        compare(item.label, "Ctrl+A or F5")
        app.settings.language.value = "de"
        compare(item.label, "Strg+A or F5")
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformMacOS
        compare(item.label, "⌘+A or F5")
    }

    function test_shortcutListGroups_data() {
        const all = [
            "keyboardShortcutCategory_tr_cat_stage_primary_menu",
            "keyboardShortcut_microphoneMuteToggle", "keyboardShortcut_cameraMenuToggle",
            "keyboardShortcut_mediaShareMenuToggle", "keyboardShortcut_coffeeBreakToggle",
            "keyboardShortcutCategory_tr_cat_stage_secondary_menu",
            "keyboardShortcut_sidebarParticipantToggle", "keyboardShortcut_sidebarGroupChatToggle",
            "keyboardShortcut_sidebarTranscriptionToggle", "keyboardShortcut_sidebarToolboxToggle",
            "keyboardShortcut_sidebarSettingsToggle", "keyboardShortcut_sidebarRoomlistToggle",
            "keyboardShortcut_exitRoom", "keyboardShortcut_windowAdvancedSettings",
            "keyboardShortcutCategory_tr_cat_stage_tool_menu",
            "keyboardShortcut_raiseHandToggle", "keyboardShortcut_searchToggle", "keyboardShortcut_stageLayoutToggle",
            "keyboardShortcutCategory_tr_cat_a11y",
            "keyboardShortcut_interfaceSizeIncrease", "keyboardShortcut_interfaceSizeDecrease",
            "keyboardShortcut_readActiveSpeakerNameToggle",
            "keyboardShortcutCategory_tr_cat_window",
            "keyboardShortcut_windowFullScreenToggleSequence", "keyboardShortcut_windowTopMostToggleSequence",
            "keyboardShortcut_miniWindowToggle",
            "keyboardShortcutCategory_tr_cat_extras",
            "keyboardShortcut_copyChatHistory", "keyboardShortcut_regionShareWindowToggle",
            "keyboardShortcut_themeToggle", "keyboardShortcut_languageToggle",
        ]
        const without = function (names) {
            return all.filter(function (n) { return names.indexOf(n) < 0 })
        }
        return [
            { tag: "linux", platform: Platform.ForcedPlatform.ForcedPlatformLinux, miniWindow: true, rows: all },
            { tag: "linux without the mini window", platform: Platform.ForcedPlatform.ForcedPlatformLinux,
              miniWindow: false, rows: without(["keyboardShortcut_miniWindowToggle"]) },
            { tag: "macOS", platform: Platform.ForcedPlatform.ForcedPlatformMacOS, miniWindow: true, rows: all },
            // A browser has one window and no screen reader support of ours.
            { tag: "web", platform: Platform.ForcedPlatform.ForcedPlatformWasm, miniWindow: true,
              rows: without(["keyboardShortcut_readActiveSpeakerNameToggle", "keyboardShortcutCategory_tr_cat_window",
                             "keyboardShortcut_windowFullScreenToggleSequence",
                             "keyboardShortcut_windowTopMostToggleSequence", "keyboardShortcut_miniWindowToggle",
                             "keyboardShortcut_regionShareWindowToggle"]) },
        ]
    }

    function test_shortcutListGroups(data) {
        Platform.forcedPlatform = data.platform
        features.featureMiniWindowAvailable = data.miniWindow
        const page = loadedPage(shortcutsPageComponent)
        compare(page.title, "Keyboard shortcuts")
        const column = findChild(page, "listSubViewKeyboardShortcutsColumn")
        compare(shownRows(column, ["keyboardShortcutCategory_", "keyboardShortcut_"]), data.rows)
        compare(findChild(page, "keyboardShortcutsDevelopment").active, false, "development shortcuts in developer mode only")
    }

    // Each row shows what its shortcut does and the combinations the handlers listen to.
    function test_shortcutListTexts_data() {
        return [
            { tag: "microphone", name: "microphoneMuteToggle", text: "Microphone on/off", label: "Ctrl+A or F5" },
            { tag: "settings", name: "sidebarSettingsToggle", text: "Show/hide settings", label: "Ctrl+O or Ctrl+5" },
            { tag: "advanced settings", name: "windowAdvancedSettings", text: "Show advanced settings", label: "Ctrl+," },
            { tag: "larger", name: "interfaceSizeIncrease", text: "Increase font size", label: "Ctrl and +" },
            { tag: "smaller", name: "interfaceSizeDecrease", text: "Decrease font size", label: "Ctrl and -" },
            { tag: "stay on top", name: "windowTopMostToggleSequence",
              text: "Show selected window above all windows on/off", label: "Alt+F" },
            { tag: "language", name: "languageToggle", text: "Switch language", label: "Ctrl+Shift+L" },
        ]
    }

    function test_shortcutListTexts(data) {
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformLinux
        const page = loadedPage(shortcutsPageComponent)
        const row = findChild(page, "keyboardShortcut_" + data.name)
        compare(row.text, data.text)
        compare(row.label, data.label)
        compare(row.shortcut, UserShortcuts[data.name])
        compare(findChild(page, "keyboardShortcutCategory_tr_cat_a11y").text, "Accessibility")
    }

    function test_accessibilityGroups_data() {
        const all = ["listItemNavigationScheme", "listItemFontSizeInterface", "listItemFontSizeChat",
                     "listItemScreenReaderAnnouncements", "accessibilitySetting_a11yTheme",
                     "accessibilitySetting_enableResponsiveTabs", "accessibilitySetting_enableKeyboardShortcuts",
                     "listItemEnterKeyboardShortcuts"]
        return [
            { tag: "linux", platform: Platform.ForcedPlatform.ForcedPlatformLinux, shortcuts: true, rows: all },
            { tag: "shortcuts off in the library", platform: Platform.ForcedPlatform.ForcedPlatformLinux,
              shortcuts: false, rows: all.slice(0, 7) },
            { tag: "web", platform: Platform.ForcedPlatform.ForcedPlatformWasm, shortcuts: true,
              rows: ["listItemNavigationScheme", "listItemFontSizeInterface", "listItemFontSizeChat",
                     "accessibilitySetting_a11yTheme", "accessibilitySetting_enableResponsiveTabs"] },
            { tag: "phone", platform: Platform.ForcedPlatform.ForcedPlatformAndroid, phone: true, shortcuts: true,
              rows: ["listItemFontSizeInterface", "listItemFontSizeChat", "listItemScreenReaderAnnouncements",
                     "accessibilitySetting_a11yTheme"] },
        ]
    }

    function test_accessibilityGroups(data) {
        Platform.forcedPlatform = data.platform
        if (data.phone)
            Platform.forcedUIMode = Platform.UIMode.UIModePhone
        QuintelAccessibility.enableShortcuts = data.shortcuts
        const page = loadedPage(accessibilityPageComponent)
        compare(page.title, "Accessibility")
        const list = findChild(page, "listAccessibilitySettings")
        compare(shownRows(list, ["listItem", "accessibilitySetting_"]), data.rows)
    }

    function test_enterKeyboardShortcuts() {
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformLinux
        const page = loadedPage(accessibilityPageComponent)
        const spy = createTemporaryObject(spyComponent, testCase, { target: page, signalName: "goToKeyboardShortcuts" })
        const entry = findChild(page, "listItemEnterKeyboardShortcuts")
        compare(entry.text, "Available shortcuts")
        compare(String(entry.icon.source), "", "the entry has no icon here")
        clickWhenShown(page, "listItemEnterKeyboardShortcuts")
        compare(spy.count, 1)
    }

    function test_switchesInvertTheirSetting_data() {
        return [
            { tag: "accessible theme", setting: "a11yTheme" },
            { tag: "responsive tabs", setting: "enableResponsiveTabs" },
            { tag: "keyboard shortcuts", setting: "enableKeyboardShortcuts" },
        ]
    }

    function test_switchesInvertTheirSetting(data) {
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformLinux
        const page = loadedPage(accessibilityPageComponent)
        const name = "accessibilitySetting_" + data.setting
        const before = app.settings[data.setting].value
        compare(findChild(page, name).checked, before)
        clickWhenShown(page, name)
        compare(app.settings[data.setting].value, !before)
        compare(findChild(page, name).checked, !before)
        clickWhenShown(page, name)
        compare(app.settings[data.setting].value, before)
    }

    function test_announcementsInvertTheirSetting_data() {
        return [
            { tag: "join and leave", setting: "a11yEnableUserJoinLeaveAnnouncements",
              text: "Participant has entered or left the room" },
            { tag: "direct messages", setting: "a11yIncludeDirectMessageContent",
              text: "Read out the content of private messages" },
            { tag: "raised hands", setting: "a11yIncludeHandRaiseReadout", text: "Participant has raised their hand" },
            { tag: "active speaker", setting: "a11yReadActiveSpeakerName", text: "Read active speaker name" },
            { tag: "group messages", setting: "a11yIncludeGroupMessageContent",
              text: "Read out content of group messages" },
            { tag: "transcriptions", setting: "a11yIncludeTranscriptionMessageLiveReadout",
              text: "Read out the content of transcriptions continuously" },
        ]
    }

    function test_announcementsInvertTheirSetting(data) {
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformLinux
        const page = loadedPage(accessibilityPageComponent)
        const accordion = openAccordion(page, "listItemScreenReaderAnnouncements")
        compare(accordion.description, "Configuration of alerts during the meeting")
        const name = "accessibilitySetting_" + data.setting
        const box = findChild(accordion, name)
        compare(box.text, data.text)
        const before = app.settings[data.setting].value
        compare(box.checked, before)
        clickWhenShown(accordion, name)
        compare(app.settings[data.setting].value, !before)
        compare(box.checked, !before)
    }

    function test_navigationScheme() {
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformLinux
        const page = loadedPage(accessibilityPageComponent)
        const accordion = openAccordion(page, "listItemNavigationScheme")
        compare(accordion.description, "Tab navigation")
        verify(findChild(accordion, "listItemNavigationSchemeFullTab").checked)
        clickWhenShown(accordion, "listItemNavigationSchemeSmart")
        compare(app.settings.fullTabNavigation.value, false)
        compare(accordion.description, "Tab-arrow navigation")
        verify(findChild(accordion, "listItemNavigationSchemeSmart").checked)
        verify(!findChild(accordion, "listItemNavigationSchemeFullTab").checked)
        clickWhenShown(accordion, "listItemNavigationSchemeFullTab")
        compare(app.settings.fullTabNavigation.value, true)
    }

    function test_fontScales_data() {
        return [
            { tag: "interface 150%", accordion: "listItemFontSizeInterface", setting: "fontScaleFactor",
              choice: "listItemFontSizeInterface_150", value: 1.5, description: "150%" },
            // 1.35 × 100 is not exactly 135 in floating point.
            { tag: "interface 135%", accordion: "listItemFontSizeInterface", setting: "fontScaleFactor",
              choice: "listItemFontSizeInterface_135", value: 1.35, description: "135%" },
            { tag: "chat 200%", accordion: "listItemFontSizeChat", setting: "fontScaleFactorChat",
              choice: "listItemFontSizeChat_200", value: 2, description: "200%" },
            { tag: "chat 120%", accordion: "listItemFontSizeChat", setting: "fontScaleFactorChat",
              choice: "listItemFontSizeChat_120", value: 1.2, description: "120%" },
        ]
    }

    function test_fontScales(data) {
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformLinux
        const page = loadedPage(accessibilityPageComponent)
        const accordion = openAccordion(page, data.accordion)
        const special = data.setting === "fontScaleFactor" ? "Default" : "Automatic"
        const specialChoice = data.setting === "fontScaleFactor" ? "listItemFontSizeInterface_100"
                                                                 : "listItemFontSizeChat_automatic"
        compare(accordion.description, special)
        verify(findChild(accordion, specialChoice).checked)
        clickWhenShown(accordion, data.choice)
        compare(app.settings[data.setting].value, data.value)
        compare(accordion.description, data.description)
        verify(findChild(accordion, data.choice).checked)
        verify(!findChild(accordion, specialChoice).checked)
        clickWhenShown(accordion, specialChoice)
        compare(accordion.description, special)
    }

    // The choices name themselves, the default first.
    function test_fontScaleChoices() {
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformLinux
        const page = loadedPage(accessibilityPageComponent)
        const ui = openAccordion(page, "listItemFontSizeInterface")
        compare(["100", "120", "135", "150"].map(function (v) {
            return findChild(ui, "listItemFontSizeInterface_" + v).text
        }), ["Default", "120%", "135%", "150%"])
        const chat = findChild(page, "listItemFontSizeChat")
        compare(["automatic", "120", "150", "200"].map(function (v) {
            return findChild(chat, "listItemFontSizeChat_" + v).text
        }), ["Automatic", "120%", "150%", "200%"])
    }
}
