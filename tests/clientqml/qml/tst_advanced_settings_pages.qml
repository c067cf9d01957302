import QtQuick
import QtTest
import Korvanta.Components.AdvancedSettings

// The categories of the settings window: the menu's order, each entry showing its own page, and
// the check boxes of the pages writing their app settings.
TestCase {
    id: testCase
    name: "AdvancedSettingsPages"
    when: windowShown

    // The main window as the settings window sees it: the chosen category and the app settings.
    QtObject {
        id: app

        property int advancedSettingsPanel: 0
        property QtObject pttKeyRecorderHelper: null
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
        }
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
        compare(names, ["advancedSettingsMenuGeneral", "advancedSettingsMenuAppearance",
                        "advancedSettingsMenuAccessibility", "advancedSettingsMenuNetwork",
                        "advancedSettingsMenuHelp", "advancedSettingsMenuAbout"])
        compare(texts, ["General", "Appearance", "Accessibility", "Network", "Help", "About korvanta"])
    }

    function test_entryShowsItsPage_data() {
        return [
            { tag: "General", entry: "advancedSettingsMenuGeneral", category: Category.General, page: "settingsGeneral" },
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
            { tag: "Audio", category: Category.Audio },
            { tag: "Video", category: Category.Video }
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
              setting: "showSpectatorsOnSidebar", text: "Show spectators in Participant list" }
        ]
    }

    function test_checkBoxesWriteTheirSettings(data) {
        app.advancedSettingsPanel = data.category
        const window = openWindow()
        tryVerify(() => !!window.pageLoader.item)
        const box = findChild(window.pageLoader.item, data.box)
        verify(box)
        verify(box.visible)
        compare(box.text, data.text)
        verify(!box.checked)
        // With the mouse (the box toggles, then clicks) and with a key (it only clicks).
        mouseClick(box)
        compare(app.settings[data.setting].value, true)
        verify(box.checked)
        box.clicked()
        compare(app.settings[data.setting].value, false)
        verify(!box.checked)
        box.clicked()
        compare(app.settings[data.setting].value, true)
        verify(box.checked)
        mouseClick(box)
        compare(app.settings[data.setting].value, false)
        verify(!box.checked)
        // A change from elsewhere shows on the box.
        app.settings[data.setting].value = true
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
}
