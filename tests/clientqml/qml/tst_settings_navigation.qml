import QtQuick
import QtTest
import Quintel
import Korvanta.Components
import Korvanta.UIKit
import Korvanta.Style.Tokens
import KorvantaTest

// The quick settings: the overlay opens and closes on the main window's toggle, always on its first
// page, goes back one page per back key (never on its auto-repeat), closes on a change of the
// application state and on a press beside it, and covers everything on a small screen. The general
// and feature pages' items write their settings.
TestCase {
    id: testCase
    name: "SettingsNavigation"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    component FakeSetting: QtObject {
        property var value
    }

    // The main window as far as the settings pages reach it.
    QtObject {
        id: app

        signal toggleAppStateSettingsSidebar

        readonly property QtObject settings: QtObject {
            readonly property FakeSetting darkTheme: FakeSetting { value: false }
            readonly property FakeSetting a11yTheme: FakeSetting { value: false }
            readonly property FakeSetting darkStageOnly: FakeSetting { value: false }
            readonly property FakeSetting language: FakeSetting { value: "en" }
            readonly property FakeSetting notificationStyle: FakeSetting { value: 2 }
            readonly property FakeSetting allowDownstreamCutOff: FakeSetting { value: false }
            readonly property FakeSetting shareTechnicalAnalytics: FakeSetting { value: true }
            readonly property FakeSetting showReactionControlInMainMenu: FakeSetting { value: false }
            readonly property FakeSetting enableMiniWindowOnAppMinimize: FakeSetting { value: false }
            readonly property FakeSetting enableReactionEffects: FakeSetting { value: true }
            readonly property FakeSetting userColorCodes: FakeSetting { value: false }
            readonly property FakeSetting highlightOnBreakUsers: FakeSetting { value: false }
            readonly property FakeSetting speakerViewSortSelfFirst: FakeSetting { value: false }
            readonly property FakeSetting showSpectatorsOnSidebar: FakeSetting { value: false }
            readonly property FakeSetting enableNextGenVirtualBackground: FakeSetting { value: false }
            readonly property FakeSetting enablePlatformRoomListTreeViewFeaturePreview: FakeSetting { value: false }
            readonly property FakeSetting macScreenShareWithAudio: FakeSetting { value: false }
        }
        readonly property QtObject uiFeatureAccessManager: QtObject {
            property bool featureUpdateChannelsAvailable: false
            property bool featureMiniWindowAvailable: true
            property bool featureDownstreamCutOffAvailable: true
        }
        readonly property QtObject screenBreakpointHelper: QtObject {
            id: breakpoints
            property bool isSmallScreen: false
        }
        readonly property QtObject analytics: QtObject {
            property bool appUsageEventsEnabled: false
            property bool enableSidebarActivationEvents: false
            property bool enabled: true
            function trackAppEvent(name, properties) {}
            function trackPageView(name, properties, url) {}
        }
        readonly property QtObject video: QtObject {
            readonly property QtObject screenCapture: QtObject {
                id: screenCapture
                property bool isAudioCaptureAvailable: false
            }
        }
        readonly property QtObject helpers: QtObject {
            id: helpers
            property int advancedSettingsShown: 0
            function showAdvancedSettings() { advancedSettingsShown += 1 }
        }
    }

    // Stands in for the application state, whose every change closes the overlay.
    QtObject {
        id: fakeAppState
        signal stateChanged()
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    Component {
        id: overlayComponent
        OverlaySidebarSettings {
            anchors.fill: parent
            appState: fakeAppState
        }
    }

    Component {
        id: generalPageComponent
        ListSubViewGeneralSettings {}
    }

    Component {
        id: featurePageComponent
        ListSubViewGeneralFeatureSettings {}
    }

    Component {
        id: previewPageComponent
        ListSubViewFeaturePreviews {}
    }

    Component {
        id: rootPageComponent
        ListSubViewSettings {}
    }

    Component {
        id: focusTargetComponent
        Rectangle {
            objectName: "focusTarget"
            width: 40
            height: 40
            focus: true
            activeFocusOnTab: true
        }
    }

    function init() {
        breakpoints.isSmallScreen = false
        screenCapture.isAudioCaptureAvailable = false
        const s = app.settings
        s.darkTheme.value = false
        s.a11yTheme.value = false
        s.darkStageOnly.value = false
        s.language.value = "en"
        s.notificationStyle.value = 2
        s.allowDownstreamCutOff.value = false
        s.showReactionControlInMainMenu.value = false
        s.enableMiniWindowOnAppMinimize.value = false
        s.enableReactionEffects.value = true
        s.userColorCodes.value = false
        s.highlightOnBreakUsers.value = false
        s.speakerViewSortSelfFirst.value = false
        s.showSpectatorsOnSidebar.value = false
        s.enableNextGenVirtualBackground.value = false
        s.enablePlatformRoomListTreeViewFeaturePreview.value = false
        s.macScreenShareWithAudio.value = false
    }

    function shown(item) {
        return item !== null && item.visible && item.width > 0 && item.height > 0
    }

    function page(overlay, name) {
        return findChild(overlay, name)
    }

    // The page shows with its content loaded, no longer sliding.
    function pageShown(overlay, name) {
        const p = page(overlay, name)
        const stack = overlay.panel.stackView
        return p !== null && p.visible && p.item !== null && p.height > 0 && stack !== null
               && stack.isAnimationFinished
    }

    function makeOverlay() {
        return createTemporaryObject(overlayComponent, holder)
    }

    function openOverlay(overlay) {
        app.toggleAppStateSettingsSidebar()
        verify(overlay.isOpen)
        tryVerify(function () { return pageShown(overlay, "listSubViewSettings") }, 5000, "the first page shows")
        // Slid in completely.
        tryVerify(function () { return overlay.panel.closedPct === 0 })
    }

    // Clicks the item once it shows and its column has placed it.
    function clickWhenShown(root, name) {
        tryVerify(function () { return shown(findChild(root, name)) }, 5000, name + " shows")
        const item = findChild(root, name)
        if (item.parent)
            waitForItemPolished(item.parent)
        // An accordion around it that grows or shrinks moves it.
        tryVerify(function () {
            for (let i = item; i; i = i.parent) {
                if (i.heightAnimation && i.heightAnimation.running)
                    return false
            }
            return true
        }, 5000, name + " at rest")
        mouseClick(item)
    }

    function test_reopeningShowsTheFirstPage() {
        const overlay = makeOverlay()
        verify(!overlay.isOpen)
        verify(!overlay.panel.visible)
        verify(!overlay.panel.load, "nothing loads while the panel is hidden")

        openOverlay(overlay)
        clickWhenShown(overlay, "listItemEnterSubViewGeneralSettings")
        tryVerify(function () { return pageShown(overlay, "listSubViewGeneralSettings") })
        verify(!page(overlay, "listSubViewSettings").visible)
        clickWhenShown(overlay, "listItemEnterGeneralFeatureSettings")
        tryVerify(function () { return pageShown(overlay, "listSubViewGeneralFeatureSettings") })

        app.toggleAppStateSettingsSidebar()
        verify(!overlay.isOpen)
        tryVerify(function () { return !overlay.panel.visible }, 5000, "slides out and hides")

        openOverlay(overlay)
        verify(!page(overlay, "listSubViewGeneralSettings").visible)
        verify(!page(overlay, "listSubViewGeneralFeatureSettings").visible)
        compare(page(overlay, "listSubViewGeneralFeatureSettings").item, null, "a page left holds nothing")
        compare(overlay.panel.stackView.currentIndex, 0)
    }

    function test_backKeyPopsOnePageAndIgnoresAutoRepeat() {
        const overlay = makeOverlay()
        openOverlay(overlay)
        clickWhenShown(overlay, "listItemEnterSubViewGeneralSettings")
        tryVerify(function () { return pageShown(overlay, "listSubViewGeneralSettings") })
        clickWhenShown(overlay, "listItemEnterGeneralFeatureSettings")
        tryVerify(function () { return pageShown(overlay, "listSubViewGeneralFeatureSettings") })
        const stack = overlay.panel.stackView
        compare(stack.currentIndex, 2)

        verify(KorvantaTestHelper.sendAutoRepeatKeyPress(testCase.Window.window, Qt.Key_Escape))
        compare(stack.currentIndex, 2, "an automatic repeat does nothing")

        keyClick(Qt.Key_Escape)
        compare(stack.currentIndex, 1, "one press pops exactly one page")
        tryVerify(function () { return pageShown(overlay, "listSubViewGeneralSettings") })
        keyClick(Qt.Key_Escape)
        compare(stack.currentIndex, 0)
        tryVerify(function () { return pageShown(overlay, "listSubViewSettings") })
        verify(overlay.isOpen)

        // On the first page the back key closes the overlay.
        keyClick(Qt.Key_Escape)
        verify(!overlay.isOpen)
    }

    function test_applicationStateChangeCloses() {
        const overlay = makeOverlay()
        openOverlay(overlay)
        fakeAppState.stateChanged()
        verify(!overlay.isOpen)
        tryVerify(function () { return !overlay.panel.visible })
        compare(overlay.showModalOverlay, false)
        // A change while closed leaves it closed.
        fakeAppState.stateChanged()
        verify(!overlay.isOpen)
    }

    function test_focusReturnsAfterClosing() {
        const target = createTemporaryObject(focusTargetComponent, holder)
        target.forceActiveFocus()
        verify(target.activeFocus)
        const overlay = makeOverlay()
        openOverlay(overlay)
        verify(!target.activeFocus, "the panel takes the focus")
        app.toggleAppStateSettingsSidebar()
        tryVerify(function () { return !overlay.panel.visible })
        tryVerify(function () { return target.activeFocus }, 5000, "the focus is back where it was")
    }

    // A state change that closes the overlay usually also replaces the view that had the focus.
    function test_focusItemGoneBeforeClosing() {
        const target = createTemporaryObject(focusTargetComponent, holder)
        target.forceActiveFocus()
        const overlay = makeOverlay()
        openOverlay(overlay)
        target.destroy()
        tryVerify(function () { return findChild(holder, "focusTarget") === null })
        fakeAppState.stateChanged()
        tryVerify(function () { return !overlay.panel.visible })
        verify(!overlay.isOpen)
        // Opened again, it works as before.
        openOverlay(overlay)
        verify(overlay.panel.visible)
    }

    function test_layout_data() {
        return [
            { tag: "large screen", small: false },
            { tag: "small screen", small: true },
        ]
    }

    function test_layout(data) {
        breakpoints.isSmallScreen = data.small
        const overlay = makeOverlay()
        openOverlay(overlay)
        const panel = overlay.panel
        const outside = findChild(overlay, "overlaySidebarSettingsOutsideArea")
        compare(overlay.isSmallScreenLayout, data.small)
        compare(overlay.showModalOverlay, !data.small)
        compare(outside.enabled, !data.small, "a press beside the panel applies only beside it")
        compare(panel.enableDropShadow, !data.small)
        compare(findChild(page(overlay, "listSubViewSettings"), "listSubViewHeader").visible, data.small,
                "the first page's title bar shows on a small screen only")
        if (data.small) {
            compare(panel.x, 0)
            compare(panel.y, 0)
            compare(panel.width, overlay.width)
            compare(panel.height, overlay.height)
            compare(panel.radius, 0)
        } else {
            compare(panel.width, 408)
            compare(panel.x + panel.width, overlay.width - DesignTokens.sizeSpacingSmall,
                    "a small margin from the right edge")
            verify(panel.y > 0)
            // A press beside the panel closes it.
            mouseClick(overlay, 20, overlay.height / 2)
            verify(!overlay.isOpen)
        }
    }

    // With nothing loaded an automatically sized page has no height; loaded it takes its content's.
    function test_autoSizedPageWithoutContentHasNoHeight() {
        const p = createTemporaryObject(generalPageComponent, holder, { autoSizeHeight: true })
        compare(p.item, null)
        compare(p.height, 0)
        p.active = true
        tryVerify(function () { return p.item !== null && p.height > 0 })
        p.active = false
        compare(p.height, 0)
    }

    function test_rootPageEntriesAndFooter() {
        const p = createTemporaryObject(rootPageComponent, holder, { active: true })
        const spies = {}
        for (const signalName of ["goToGeneralSettings", "goToFeaturePreviews"])
            spies[signalName] = createTemporaryObject(spyComponent, testCase, { target: p, signalName: signalName })
        clickWhenShown(p, "listItemEnterSubViewGeneralSettings")
        clickWhenShown(p, "listItemEnterSubViewFeaturePreviews")
        compare(spies.goToGeneralSettings.count, 1)
        compare(spies.goToFeaturePreviews.count, 1)
        compare(findChild(p, "listSubViewHeader").visible, false)
        compare(findChild(p, "listItemEnterSubViewDeveloperSettings").visible, false, "only in developer mode")
        compare(findChild(p, "listItemUpdateChannel").visible, false, "only with the update-channel feature")
        if (Platform.osSupportsMultiWindow) {
            clickWhenShown(p, "buttonShowAllSettings")
            compare(helpers.advancedSettingsShown, 1)
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    // The dark theme and the accessible theme exclude each other; turning the dark theme off again
    // brings back an accessible theme that was on.
    function test_darkThemeSwitch_data() {
        return [
            { tag: "accessible theme was on", a11y: true },
            { tag: "accessible theme was off", a11y: false },
        ]
    }

    function test_darkThemeSwitch(data) {
        const p = createTemporaryObject(rootPageComponent, holder, { active: true })
        app.settings.a11yTheme.value = data.a11y
        clickWhenShown(p, "listItemSwitchDarkTheme")
        compare(app.settings.darkTheme.value, true)
        compare(app.settings.a11yTheme.value, false)
        verify(findChild(p, "listItemSwitchDarkTheme").checked)
        clickWhenShown(p, "listItemSwitchDarkTheme")
        compare(app.settings.darkTheme.value, false)
        compare(app.settings.a11yTheme.value, data.a11y)
        verify(!findChild(p, "listItemSwitchDarkTheme").checked)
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

    // The light choice turns the accessible theme off; "only in the meeting room" is offered with
    // the dark theme.
    function test_appearanceChoices() {
        const p = createTemporaryObject(generalPageComponent, holder, { active: true })
        const accordion = openAccordion(p, "listItemAppearanceSettings")
        verify(!findChild(accordion, "listItemAppearanceDarkStageOnly").visible)
        clickWhenShown(accordion, "listItemAppearanceDark")
        compare(app.settings.darkTheme.value, true)
        verify(findChild(accordion, "listItemAppearanceDark").checked)
        verify(!findChild(accordion, "listItemAppearanceLight").checked)
        clickWhenShown(accordion, "listItemAppearanceDarkStageOnly")
        compare(app.settings.darkStageOnly.value, true)

        app.settings.a11yTheme.value = true
        verify(!findChild(accordion, "listItemAppearanceDark").checked, "the accessible theme is neither")
        verify(!findChild(accordion, "listItemAppearanceLight").checked)
        clickWhenShown(accordion, "listItemAppearanceLight")
        compare(app.settings.darkTheme.value, false)
        compare(app.settings.a11yTheme.value, false)
        verify(findChild(accordion, "listItemAppearanceLight").checked)
        tryVerify(function () { return !findChild(accordion, "listItemAppearanceDarkStageOnly").visible })
    }

    function test_languageAndNotificationChoices() {
        const p = createTemporaryObject(generalPageComponent, holder, { active: true })
        const language = openAccordion(p, "listItemLanguageSelection")
        compare(language.description, "English")
        clickWhenShown(language, "listItemLanguage_de")
        compare(app.settings.language.value, "de")
        compare(language.description, "Deutsch", "the description follows the setting at once")
        verify(findChild(language, "listItemLanguage_de").checked)
        verify(!findChild(language, "listItemLanguage_en").checked)
        language.close()
        tryVerify(function () { return !language.heightAnimation || !language.heightAnimation.running })

        const sounds = openAccordion(p, "listItemNotificationSounds")
        verify(findChild(sounds, "listItemNotificationStyle_2").checked)
        clickWhenShown(sounds, "listItemNotificationStyle_0")
        compare(app.settings.notificationStyle.value, 0)
        verify(String(sounds.icon.source).length > 0)
        verify(findChild(sounds, "listItemNotificationStyle_0").checked)
        verify(!findChild(sounds, "listItemNotificationStyle_2").checked)
    }

    function test_generalPageSwitches() {
        const p = createTemporaryObject(generalPageComponent, holder, { active: true })
        const spy = createTemporaryObject(spyComponent, testCase, { target: p, signalName: "goToGeneralFeatureSettings" })
        clickWhenShown(p, "listItemEnterGeneralFeatureSettings")
        compare(spy.count, 1)
        clickWhenShown(p, "listItemSwitchReduceBandwidth")
        compare(app.settings.allowDownstreamCutOff.value, true)
        const analytics = openAccordion(p, "listItemShareAnalyticsData")
        verify(findChild(analytics, "listItemShareAnalyticsSwitch").checked, "shows whether analytics are on")
        clickWhenShown(analytics, "listItemShareAnalyticsSwitch")
        compare(app.settings.shareTechnicalAnalytics.value, false)
    }

    function test_featureSwitchesInvertTheirSetting_data() {
        return [
            { tag: "raise hand", setting: "showReactionControlInMainMenu" },
            { tag: "mini window", setting: "enableMiniWindowOnAppMinimize" },
            { tag: "confetti", setting: "enableReactionEffects" },
            { tag: "colour codes", setting: "userColorCodes" },
            { tag: "on break", setting: "highlightOnBreakUsers" },
            { tag: "self first", setting: "speakerViewSortSelfFirst" },
            { tag: "spectators", setting: "showSpectatorsOnSidebar" },
        ]
    }

    function test_featureSwitchesInvertTheirSetting(data) {
        const p = createTemporaryObject(featurePageComponent, holder, { active: true })
        const name = "featureSetting_" + data.setting
        const before = app.settings[data.setting].value
        clickWhenShown(p, name)
        compare(app.settings[data.setting].value, !before)
        compare(findChild(p, name).checked, !before)
        clickWhenShown(p, name)
        compare(app.settings[data.setting].value, before)
    }

    // A preview the system cannot run stays listed while it is on, so that it can be switched off;
    // the virtual backgrounds without machine-learning support count as off and are not listed.
    function test_previewVisibility_data() {
        return [
            { tag: "tree view", setting: "enablePlatformRoomListTreeViewFeaturePreview", on: false, shown: true },
            { tag: "sound sharing unsupported, off", setting: "macScreenShareWithAudio", on: false, shown: false },
            { tag: "sound sharing unsupported, on", setting: "macScreenShareWithAudio", on: true, shown: true },
            { tag: "sound sharing supported", setting: "macScreenShareWithAudio", on: false, shown: true,
              audioCapture: true },
        ]
    }

    function test_previewVisibility(data) {
        screenCapture.isAudioCaptureAvailable = data.audioCapture === true
        app.settings[data.setting].value = data.on
        const p = createTemporaryObject(previewPageComponent, holder, { active: true })
        tryVerify(function () { return findChild(p, "featurePreview_" + data.setting) !== null })
        const preview = findChild(p, "featurePreview_" + data.setting)
        compare(preview.visible, data.shown)
        if (data.shown) {
            clickWhenShown(p, "featurePreview_" + data.setting)
            compare(app.settings[data.setting].value, !data.on)
        }
    }

    function test_virtualBackgroundPreviewNeedsMachineLearning() {
        app.settings.enableNextGenVirtualBackground.value = true
        const p = createTemporaryObject(previewPageComponent, holder, { active: true })
        tryVerify(function () { return findChild(p, "featurePreview_enableNextGenVirtualBackground") !== null })
        const preview = findChild(p, "featurePreview_enableNextGenVirtualBackground")
        compare(preview.checked, preview.availableOnPlatform)
        compare(preview.visible, preview.availableOnPlatform)
    }
}
