import QtQuick
import QtTest
import qtvexo 1.0
import KorvantaTest 1.0
import Quintel
import Quintel.Accessibility
import Korvanta.Style.Tokens
import Korvanta
import Korvanta.Util

// The client's real main window, created as the program creates it, with the runner's
// application object (outside any room): its rules for the title, the test-build channel, the
// toolbox texts, the dark theme and the stage layout, and what it binds and publishes.
TestCase {
    id: testCase

    name: "MainWindow"
    when: windowShown

    property var mainWindow: null

    function initTestCase() {
        // Nothing is stored, so creating the window must not warn about the stored map.
        failOnWarning(new RegExp("stored key navigation map"))
        const component = Qt.createComponent("qrc:/qt/qml/Korvanta/Main.qml")
        compare(component.status, Component.Ready, component.errorString())
        mainWindow = component.createObject(null)
        verify(mainWindow)
        tryVerify(function () { return mainWindow.mainWindowStartupComplete })
    }

    function cleanupTestCase() {
        if (mainWindow)
            mainWindow.destroy()
    }

    function test_windowTitleFromItsParts_data() {
        const plain = { stockBrandingDisabled: false, displayName: "" }
        const acme = { stockBrandingDisabled: false, displayName: "Acme" }
        const unbranded = { stockBrandingDisabled: true, displayName: "" }
        const unbrandedAcme = { stockBrandingDisabled: true, displayName: "Acme" }
        return [
            { tag: "product alone", parts: { productName: "korvanta" }, title: "korvanta" },
            { tag: "company without display name", parts: { productName: "korvanta", company: plain },
              title: "korvanta" },
            { tag: "company", parts: { productName: "korvanta", company: acme }, title: "korvanta \u2013 Acme" },
            { tag: "stock branding off, no name, channel only",
              parts: { productName: "korvanta", company: unbranded, channelSuffix: " (public preview abcd-345)" },
              title: " (public preview abcd-345)" },
            { tag: "stock branding off with name and room",
              parts: { productName: "korvanta", company: unbrandedAcme, roomName: "Room A" },
              title: "Acme \u2013 Room A" },
            { tag: "room in the lobby", parts: { productName: "korvanta", roomName: "Room A" },
              title: "korvanta \u2013 Room A" },
            { tag: "room, waiting room", parts: { productName: "korvanta", roomName: "Room A", inWaitingRoom: true },
              title: "korvanta \u2013 Room A Waiting room" },
            { tag: "subroom wins over the waiting room",
              parts: { productName: "korvanta", roomName: "Room A", subroomName: "Group 2", inWaitingRoom: true },
              title: "korvanta \u2013 Room A Group 2" },
            { tag: "no room: subroom and waiting room ignored",
              parts: { productName: "korvanta", subroomName: "Group 2", inWaitingRoom: true }, title: "korvanta" },
            { tag: "channel after the room",
              parts: { productName: "korvanta", roomName: "Room A", channelSuffix: " (public preview x)" },
              title: "korvanta \u2013 Room A (public preview x)" }
        ]
    }

    function test_windowTitleFromItsParts(data) {
        compare(mainWindow.windowTitleFor(data.parts), data.title)
    }

    // Outside a room the title is the product and the build's own channel suffix, and it is the
    // accessible name of the window's content.
    function test_titleOfTheRunningClient() {
        const expected = App.appInfo.productDisplayName + mainWindow.getSpecialDeploymentChannelId()
        compare(mainWindow.getWindowTitle(), expected)
        compare(mainWindow.title, expected)
        compare(mainWindow.contentItem.Accessible.name, expected)
        compare(mainWindow.contentItem.Accessible.description, "Main window")
    }

    function test_specialDeploymentChannel_data() {
        return [
            { tag: "none", channel: "", build: 12345, suffix: "" },
            { tag: "production testing", channel: "production-testing/abcdef12", build: 12345,
              suffix: " (public preview abcd-345)" },
            { tag: "short build number", channel: "production-testing/abcdef12", build: 999,
              suffix: " (public preview abcd-0)" },
            { tag: "short id", channel: "production-testing/ab1", build: 1000, suffix: " (public preview ab1-000)" },
            { tag: "upper-case id is kept whole", channel: "production-testing/ABCD", build: 12345,
              suffix: " (public preview production-testing/ABCD)" },
            { tag: "other channel", channel: "nightly", build: 12345, suffix: " (public preview nightly)" }
        ]
    }

    function test_specialDeploymentChannel(data) {
        compare(mainWindow.specialDeploymentChannelSuffix(data.channel, data.build), data.suffix)
    }

    function test_toolboxText_data() {
        return [
            { tag: "missing, production", source: "tr_open_whiteboard", translated: "tr_open_whiteboard",
              production: true, text: "Open Whiteboard" },
            { tag: "missing, development", source: "tr_open_whiteboard", translated: "tr_open_whiteboard",
              production: false, text: "[dev] Open Whiteboard" },
            { tag: "translated", source: "tr_open_whiteboard", translated: "Whiteboard öffnen", production: false,
              text: "Whiteboard öffnen" },
            { tag: "not a key", source: "Reticulate", translated: "Reticulate", production: false, text: "Reticulate" },
            { tag: "one word", source: "tr_splines", translated: "tr_splines", production: true, text: "Splines" }
        ]
    }

    function test_toolboxText(data) {
        compare(mainWindow.toolboxTextFor(data.source, data.translated, data.production), data.text)
    }

    // The toolbox catalogue has no such key: the words, marked as this build's kind demands.
    function test_toolboxTranslationInTheClient() {
        const words = "Open Whiteboard"
        compare(mainWindow.getToolboxTranslation("tr_open_whiteboard"),
                App.appInfo.isProductionBuild ? words : "[dev] " + words)
    }

    function test_darkThemeState_data() {
        return [
            { tag: "off", dark: false, stageOnly: false, view: AppState.Stage, result: false },
            { tag: "off, stage only", dark: false, stageOnly: true, view: AppState.Stage, result: false },
            { tag: "on", dark: true, stageOnly: false, view: AppState.Home, result: true },
            { tag: "stage only, home", dark: true, stageOnly: true, view: AppState.Home, result: false },
            { tag: "stage only, stage", dark: true, stageOnly: true, view: AppState.Stage, result: true }
        ]
    }

    function test_darkThemeState(data) {
        compare(mainWindow.darkThemeStateFor(data.dark, data.stageOnly, data.view), data.result)
    }

    function test_stageLayout_data() {
        return [
            { tag: "waiting alone", waiting: true, count: 1, stored: StageLayout.SpeakerView,
              layout: StageLayout.WaitingRoom },
            { tag: "waiting with someone", waiting: true, count: 2, stored: StageLayout.SpeakerView,
              layout: StageLayout.SpeakerView },
            { tag: "in room, speaker", waiting: false, count: 1, stored: StageLayout.SpeakerView,
              layout: StageLayout.SpeakerView },
            { tag: "in room, gallery", waiting: false, count: 5, stored: StageLayout.GalleryView,
              layout: StageLayout.GalleryView },
            { tag: "unknown stored value", waiting: false, count: 5, stored: 7, layout: StageLayout.GalleryView }
        ]
    }

    function test_stageLayout(data) {
        compare(mainWindow.stageLayoutFor(data.waiting, data.count, data.stored), data.layout)
    }

    // Outside a room: the gallery, no toolbox data, the screen saver allowed.
    function test_stateOutsideARoom() {
        compare(mainWindow.preferredStageLayout, StageLayout.GalleryView)
        compare(mainWindow.activeStageLayout, StageLayout.GalleryView)
        compare(mainWindow.currentRoom, null)
        compare(mainWindow.selfUser, null)
        compare(App.toolboxManager.enabled, false)
        compare(App.systemUtilities.screensaverSuppressed, false)
        compare(QuintelViewState.state, App.appState.viewState)
        compare(QuintelUtils.themeHasDarkBackground, DesignTokens.isDarkTheme)
        compare(mainWindow.updateAvailable, false)
        compare(mainWindow.platformSupportsNetworkCheck, true)
    }

    // The keyboard control is the content's first child, so the window's focus fallback lands
    // on it; the view switcher, which names the current view, is its navigation target.
    function test_keyboardControlAndViewLabel() {
        const control = mainWindow.keyboardControl
        compare(control.objectName, "App KeyboardControl")
        compare(mainWindow.contentItem.children[0], control)
        compare(control.keyboardNavigationTarget.objectName, "appStateViews")
        compare(control.keyboardNavigationTarget, mainWindow.appStateViews)
        compare(control.width, mainWindow.width)
        verify(control.keyboardNavigationTarget.viewStateName.length > 0)
    }

    // Each setting reaches the native object or library singleton the window binds it to, and
    // its default comes back with the setting's reset.
    function test_settingsReachTheirTargets_data() {
        const custom = [[Qt.Key_W], [Qt.Key_S], [Qt.Key_A], [Qt.Key_D], [Qt.Key_Return], [Qt.Key_Escape],
                        [Qt.Key_Menu]]
        return [
            { tag: "dark theme", name: "darkTheme", value: true, target: "tokens", property: "darkTheme" },
            { tag: "accessible theme", name: "a11yTheme", value: true, target: "tokens", property: "accessibleTheme" },
            { tag: "no gradients in the accessible theme", name: "a11yTheme", value: true, target: "config",
              property: "disableGradientEffects" },
            { tag: "light theme variant", name: "lightThemeVariant", value: 1, target: "tokens",
              property: "lightThemeVariant" },
            { tag: "font family", name: "fontFamily", value: "DejaVu Sans", target: "font",
              property: "fontFamilyOverride" },
            { tag: "font scale", name: "fontScaleFactor", value: 1.35, target: "font", property: "fontScaleFactor" },
            { tag: "tab navigation", name: "fullTabNavigation", value: false, target: "a11y",
              property: "fullTabNavigation" },
            { tag: "shortcuts", name: "enableKeyboardShortcuts", value: false, target: "a11y",
              property: "enableShortcuts" },
            { tag: "key map", name: "keyNavigationMap", value: JSON.stringify(custom), target: "a11y",
              property: "keyNavigationMap", expected: custom },
            { tag: "downstream cut-off", name: "allowDownstreamCutOff", value: true, target: "features",
              property: "allowDownstreamCutOff" },
            { tag: "screen share sound", name: "macScreenShareWithAudio", value: true, target: "features",
              property: "macScreenShareWithAudio" },
            { tag: "redraw enforcer", name: "enableRedrawEnforcer", value: true, target: "window",
              property: "enableRedrawEnforcer" },
            { tag: "frame-rate overlay", name: "showFPSOverlay", value: true, target: "window",
              property: "showFPSOverlay" },
            { tag: "speaker view", name: "stageLayout", value: StageLayout.SpeakerView, target: "window",
              property: "preferredStageLayout" },
            { tag: "active layout follows", name: "stageLayout", value: StageLayout.SpeakerView, target: "window",
              property: "activeStageLayout" },
            { tag: "focus inspector", name: "showAFIInsight", dev: true, value: true, target: "debug",
              property: "loadAFIDebugger" },
            { tag: "layout bounds", name: "debugLayoutBounds", dev: true, value: true, target: "debug",
              property: "debugLayoutBounds" },
            { tag: "focus overlay", name: "showAFIOverlay", dev: true, value: true, target: "window",
              property: "showAFIOverlay" }
        ]
    }

    function test_settingsReachTheirTargets(data) {
        const targets = { tokens: DesignTokens, config: QuintelConfig, font: SystemFont, a11y: QuintelAccessibility,
                          features: App.featureManager, window: mainWindow, debug: QuintelDebug }
        const target = targets[data.target]
        const setting = (data.dev ? mainWindow.settingsDev : mainWindow.settings)[data.name]
        verify(setting, data.name)
        const before = JSON.stringify(target[data.property])
        setting.value = data.value
        compare(JSON.stringify(target[data.property]), JSON.stringify(data.expected !== undefined ? data.expected
                                                                                                  : data.value))
        setting.reset()
        compare(JSON.stringify(target[data.property]), before)
    }

    // A corrupt stored map gives the library's default map, with one warning.
    function test_corruptKeyNavigationMap() {
        const setting = mainWindow.settings.keyNavigationMap
        ignoreWarning(new RegExp("stored key navigation map"))
        failOnWarning(new RegExp("stored key navigation map"))
        setting.value = "[[16777235],"
        compare(JSON.stringify(QuintelAccessibility.keyNavigationMap),
                JSON.stringify(QuintelAccessibility.quintelDefaultKeyNavigationMap))
        compare(QuintelAccessibility.keyUp.length, 1)
        setting.reset()
    }

    // Dark theme only on the stage: outside it the light tokens stay.
    function test_darkStageOnlyOutsideTheStage() {
        verify(App.appState.viewState !== AppState.Stage)
        mainWindow.settings.darkTheme.value = true
        mainWindow.settings.darkStageOnly.value = true
        compare(mainWindow.getDarkThemeState(), false)
        compare(DesignTokens.darkTheme, false)
        mainWindow.settings.darkStageOnly.reset()
        compare(DesignTokens.darkTheme, true)
        compare(QuintelUtils.themeHasDarkBackground, true)
        mainWindow.settings.darkTheme.reset()
        compare(DesignTokens.darkTheme, false)
    }

    // The window shortcuts take the user's sequences; start-up marks the session as not yet
    // ended cleanly.
    function test_windowShortcutsAndStartup() {
        compare(ShortcutGlobals.windowFullScreenToggleSequence, UserShortcuts.windowFullScreenToggleSequence)
        compare(ShortcutGlobals.windowTopMostToggleSequence, UserShortcuts.windowTopMostToggleSequence)
        verify(ShortcutGlobals.windowFullScreenToggleSequence.length > 0)
        compare(mainWindow.settings.cleanAppUiShutdown.value, false)
        verify(mainWindow.analytics)
    }

    function addUser(fields) {
        // Quintel's Object type hides the JavaScript Object here.
        const user = { subroomId: "lobby" }
        for (const key in fields)
            user[key] = fields[key]
        verify(KorvantaTestHelper.updateUser(App.userModel, user))
    }

    // Alone in the waiting room the stage shows the waiting room; with company the chosen layout.
    function test_waitingRoomLayoutFollowsTheUsers() {
        addUser({ id: "self", self: true, inWaitingRoom: true })
        compare(mainWindow.selfUserIsInWaitingRoom, true)
        compare(mainWindow.preferredStageLayout, StageLayout.WaitingRoom)
        compare(mainWindow.activeStageLayout, StageLayout.WaitingRoom)
        addUser({ id: "other", inWaitingRoom: true })
        compare(mainWindow.userProxyModelWithSpectators.size, 2)
        compare(mainWindow.preferredStageLayout, StageLayout.GalleryView)
        KorvantaTestHelper.clearUsers(App.userModel)
        compare(mainWindow.selfUserIsInWaitingRoom, false)
        compare(mainWindow.preferredStageLayout, StageLayout.GalleryView)
    }

    // The raised-hands queue of the self user's subroom: positions from 1 in the order raised.
    function test_raisedHandQueuePositions() {
        addUser({ id: "self", self: true })
        addUser({ id: "first", handState: UserHandState.Raised, handStateChangeTime: 1000 })
        addUser({ id: "second", handState: UserHandState.Raised, handStateChangeTime: 2000 })
        addUser({ id: "elsewhere", subroomId: "group-b", handState: UserHandState.Raised, handStateChangeTime: 500 })
        addUser({ id: "lowered", handState: UserHandState.Lowered })
        const hands = mainWindow.raisedHandsProxyModelAll
        tryCompare(hands, "raisedHandCount", 2)
        compare(hands.getUserQueuePosition(App.userModel.getUserById("first")), 1)
        compare(hands.getUserQueuePosition(App.userModel.getUserById("second")), 2)
        compare(hands.getUserQueuePosition(App.userModel.getUserById("elsewhere")), -1)
        compare(hands.getUserQueuePosition(App.userModel.getUserById("lowered")), -1)
        compare(hands.getUserQueuePosition(null), -1)
        compare(mainWindow.raisedHandsProxyModelWithoutSelf.raisedHandCount, 2)
        KorvantaTestHelper.clearUsers(App.userModel)
    }
}
