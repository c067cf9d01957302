import QtQuick
import QtTest
import qtvexo 1.0
import KorvantaTest 1.0
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons
import Korvanta
import Korvanta.Util
import Korvanta.Components.Stage
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The stage's status chips: which chip of the tool menu shows when, what the loudspeaker, layout
// and popped-out media chips do, the notification chips' counts ("99+" above 99), the raised
// hands' share, and the sidebar flap with its 500 ms linger.
TestCase {
    id: testCase
    name: "StageChips"
    width: 900
    height: 400
    visible: true
    when: windowShown

    // The main window as the chips read it.
    QtObject {
        id: app
        property QtObject uiFeatureAccessManager: QtObject {
            id: features
            property bool featureUserCountIndicationAvailable: false
            property bool featureRoomSubroomsListAvailable: false
            property bool featureSpectatorIndicationAvailable: false
            property bool featureHostToolsAvailable: false
            property bool featureStageLayoutSelectionAvailable: false
            property bool featureHandRaiseAvailable: false
            property bool featureStageReactionsAvailable: false
            property bool featurePlatformSearchAvailable: false
        }
        property QtObject settings: QtObject {
            id: settings
            property QtObject alwaysShowSpeakerStatus: QtObject { property bool value: false }
            property QtObject showReactionControlInMainMenu: QtObject { property bool value: false }
            property QtObject stageLayout: QtObject { property int value: StageLayout.Layout.GalleryView }
        }
        property QtObject settingsDev: QtObject {
            property QtObject showAudioCpuUsage: QtObject { property bool value: false }
        }
        property int activeStageLayout: StageLayout.Layout.GalleryView
        property QtObject userProxyModel: QtObject { property int size: 0 }
        property QtObject spectatorUtilities: QtObject { property int spectatorCount: 0 }
        property QtObject stageNotificationManager: QtObject {
            property int raisedHandNotificationCount: 0
            property int waitingRoomUsersNotificationCount: 0
        }
        property QtObject userMediaSelector: QtObject {
            property bool mediaAvailable: mediaCount > 0
            property int mediaCount: 0
        }
        property bool mediaWindowPoppedOut: false
        property QtObject currentRoom: null
        property QtObject currentPlatformRoom: null
        property bool slimWindowMode: false
        property bool updateAvailable: false
        property QtObject selfUser: null
        property QtObject helpers: QtObject {
            property var toggled: []
            property var advancedSettings: []
            function toggleUserHandState(user) { toggled.push(user) }
            function showAdvancedSettings(category) { advancedSettings.push(category) }
        }
        property QtObject contentPanelManager: QtObject {
            property var calls: []
            function toggleContentTypeGroup(group) { calls.push("group " + group) }
            function toggleContentType(type) { calls.push("type " + type) }
        }
        property QtObject analytics: QtObject {
            property var events: []
            function trackAppEvent(name) { events.push(name) }
            function trackUsageEvent(name) { events.push(name) }
        }
        property int popoutRequests: 0
        property int restoreRequests: 0
        function showPopoutMediaView() { ++popoutRequests }
        function restoreAndRaiseMediaViewPopout() { ++restoreRequests }
    }

    QtObject {
        id: fakeAudio
        property bool muteOutput: false
        property int outputState: AudioDeviceManager.Open
        property real volumeOutputModifier: 1
        readonly property real volumeOutputModifierMin: 0
        function getCPU() { return 0.25 }
    }

    Component {
        id: menuComponent
        ToolMenu {
            audioDeviceManager: fakeAudio
            productionBuild: true
            multipleWindows: true
            developerMode: false
        }
    }

    Component { id: usersChip; NotificationChipRoomUsers {} }
    Component { id: spectatorsChip; NotificationChipRoomSpectators {} }
    Component { id: waitingChip; NotificationChipWaitingRoomUsers {} }
    Component { id: handsChip; NotificationChipRaisedHands {} }

    Component {
        id: flapComponent
        SidebarFlap {
            x: 400
            y: 100
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    // A binding that fails in these documents fails the test.
    function initTestCase() {
        failOnWarning(new RegExp("Korvanta/Components/(Stage/)"))
    }

    function init() {
        for (const name of ["featureUserCountIndicationAvailable", "featureRoomSubroomsListAvailable",
                            "featureSpectatorIndicationAvailable", "featureHostToolsAvailable",
                            "featureStageLayoutSelectionAvailable", "featureHandRaiseAvailable",
                            "featureStageReactionsAvailable", "featurePlatformSearchAvailable"])
            features[name] = false
        app.selfUser = null
        settings.alwaysShowSpeakerStatus.value = false
        settings.showReactionControlInMainMenu.value = false
        settings.stageLayout.value = StageLayout.Layout.GalleryView
        app.settingsDev.showAudioCpuUsage.value = false
        app.activeStageLayout = StageLayout.Layout.GalleryView
        app.userProxyModel.size = 0
        app.spectatorUtilities.spectatorCount = 0
        app.stageNotificationManager.raisedHandNotificationCount = 0
        app.stageNotificationManager.waitingRoomUsersNotificationCount = 0
        app.userMediaSelector.mediaCount = 0
        app.mediaWindowPoppedOut = false
        app.slimWindowMode = false
        app.updateAvailable = false
        app.helpers.toggled = []
        app.helpers.advancedSettings = []
        app.contentPanelManager.calls = []
        app.analytics.events = []
        app.popoutRequests = 0
        app.restoreRequests = 0
        fakeAudio.muteOutput = false
        fakeAudio.outputState = AudioDeviceManager.Open
        fakeAudio.volumeOutputModifier = 1
        App.clientService.coffeeBreak = false
    }

    function cleanupTestCase() {
        App.clientService.coffeeBreak = false
    }

    function makeMenu(properties) {
        const menu = createTemporaryObject(menuComponent, testCase, properties || {})
        verify(menu)
        return menu
    }

    // A chip that shows, after its fade; loader chips exist only while active.
    function chipShows(menu, objectName) {
        const chip = findChild(menu, objectName)
        return chip !== null && chip.visible && chip.opacity === 1
    }

    function test_chipVisibility_data() {
        return [
            { tag: "participants: off", chip: "toolMenuChipParticipants", shown: false },
            { tag: "participants", chip: "toolMenuChipParticipants", features: ["featureUserCountIndicationAvailable"],
              shown: true },
            { tag: "spectators", chip: "toolMenuChipSpectators", features: ["featureSpectatorIndicationAvailable"],
              shown: true },
            { tag: "host tools: off", chip: "toolMenuChipHostTools", shown: false },
            { tag: "host tools", chip: "toolMenuChipHostTools", features: ["featureHostToolsAvailable"], shown: true },
            { tag: "layout: off", chip: "toolMenuChipLayout", shown: false },
            { tag: "layout", chip: "toolMenuChipLayout", features: ["featureStageLayoutSelectionAvailable"], shown: true },
            { tag: "hand", chip: "toolMenuChipHand", features: ["featureHandRaiseAvailable"], shown: true },
            { tag: "hand: in the main menu instead", chip: "toolMenuChipHand", features: ["featureHandRaiseAvailable"],
              handInMainMenu: true, shown: false },
            { tag: "hand: coffee break", chip: "toolMenuChipHand", features: ["featureHandRaiseAvailable"],
              coffeeBreak: true, shown: false },
            { tag: "hand: no hand raising", chip: "toolMenuChipHand", shown: false },
            { tag: "reactions: off", chip: "toolMenuChipReaction", shown: false },
            { tag: "reactions", chip: "toolMenuChipReaction", features: ["featureStageReactionsAvailable"], shown: true },
            { tag: "search: off", chip: "toolMenuChipSearch", shown: false },
            { tag: "search", chip: "toolMenuChipSearch", features: ["featurePlatformSearchAvailable"], shown: true },
            { tag: "update: production build", chip: "toolMenuChipUpdate", updateAvailable: true, shown: false },
            { tag: "update: test build", chip: "toolMenuChipUpdate", updateAvailable: true,
              menu: { productionBuild: false }, shown: true },
            { tag: "update: none available", chip: "toolMenuChipUpdate", menu: { productionBuild: false },
              shown: false },
            { tag: "audio load: setting outside developer mode", chip: "toolMenuChipAudioLoad", audioLoad: true,
              shown: false },
            { tag: "audio load: developer mode", chip: "toolMenuChipAudioLoad", audioLoad: true,
              menu: { developerMode: true }, shown: true },
        ]
    }

    function test_chipVisibility(data) {
        for (const name of (data.features || []))
            features[name] = true
        settings.showReactionControlInMainMenu.value = !!data.handInMainMenu
        App.clientService.coffeeBreak = !!data.coffeeBreak
        app.updateAvailable = !!data.updateAvailable
        app.settingsDev.showAudioCpuUsage.value = !!data.audioLoad
        const menu = makeMenu(data.menu)
        tryVerify(function () { return chipShows(menu, data.chip) === data.shown }, 2000,
                  data.chip + " should " + (data.shown ? "" : "not ") + "show")
    }

    function test_participantsAndSpectatorsChips() {
        features.featureUserCountIndicationAvailable = true
        app.userProxyModel.size = 7
        app.spectatorUtilities.spectatorCount = 0
        const menu = makeMenu()
        const participants = findChild(menu, "toolMenuChipParticipants")
        const spectators = findChild(menu, "toolMenuChipSpectators")
        compare(participants.text, "7")
        compare(participants.Accessible.name, "Room information 7 Participants")
        compare(participants.Accessible.description, "Press to open List of participants")
        compare(spectators.Accessible.name, "Room information 0 Spectators")
        // Informing only until the subroom list is available.
        verify(!participants.enabled)
        features.featureRoomSubroomsListAvailable = true
        verify(participants.enabled)
        mouseClick(participants)
        compare(app.contentPanelManager.calls, ["group 0"])
        // The eye turns to the danger colour while there are spectators.
        verify(!Qt.colorEqual(spectators.iconColor, DesignTokens.colorIconFeedbackDanger))
        app.spectatorUtilities.spectatorCount = 3
        verify(Qt.colorEqual(spectators.iconColor, DesignTokens.colorIconFeedbackDanger))
        compare(spectators.text, "3")
    }

    function test_layoutChipTogglesTheStoredLayout_data() {
        return [
            { tag: "gallery to speaker", stored: StageLayout.Layout.GalleryView, active: StageLayout.Layout.GalleryView,
              next: StageLayout.Layout.SpeakerView, text: "Switch to speaker view" },
            { tag: "speaker to gallery", stored: StageLayout.Layout.SpeakerView, active: StageLayout.Layout.SpeakerView,
              next: StageLayout.Layout.GalleryView, text: "Switch to gallery view" },
            // The text follows the layout on screen, the click the stored setting.
            { tag: "waiting room shown, speaker stored", stored: StageLayout.Layout.SpeakerView,
              active: StageLayout.Layout.WaitingRoom, next: StageLayout.Layout.GalleryView, text: "Switch to speaker view" },
            { tag: "waiting room stored", stored: StageLayout.Layout.WaitingRoom, active: StageLayout.Layout.GalleryView,
              next: StageLayout.Layout.SpeakerView, text: "Switch to speaker view" },
        ]
    }

    function test_layoutChipTogglesTheStoredLayout(data) {
        features.featureStageLayoutSelectionAvailable = true
        settings.stageLayout.value = data.stored
        app.activeStageLayout = data.active
        const menu = makeMenu()
        const chip = findChild(menu, "toolMenuChipLayout")
        compare(chip.text, data.text)
        tryVerify(function () { return chip.visible && chip.width > 0 })
        mouseClick(chip)
        compare(settings.stageLayout.value, data.next)
    }

    function test_handChip() {
        features.featureHandRaiseAvailable = true
        KorvantaTestHelper.clearUsers(App.userModel)
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "me", self: true }))
        app.selfUser = App.userModel.getUserById("me")
        const menu = makeMenu()
        const chip = findChild(menu, "toolMenuChipHand")
        compare(chip.text, "Raise hand")
        verify(!chip.checked)
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "me", self: true, handState: UserHandState.Raised }))
        compare(chip.text, "Lower hand")
        verify(chip.checked)
        tryVerify(function () { return chip.visible && chip.width > 0 })
        mouseClick(chip)
        compare(app.helpers.toggled.length, 1)
        compare(app.helpers.toggled[0], app.selfUser)
    }

    function test_speakerChipState_data() {
        return [
            { tag: "open, audible, setting off: hidden", always: false, muted: false, open: true, volume: 1,
              show: false, checked: false, iconOff: false, clickable: true },
            { tag: "setting on", always: true, muted: false, open: true, volume: 1,
              show: true, checked: false, iconOff: false, clickable: true },
            { tag: "muted with the setting off", always: false, muted: true, open: true, volume: 1,
              show: true, checked: true, iconOff: true, clickable: true },
            { tag: "silent: open at the lowest volume", always: false, muted: false, open: true, volume: 0,
              show: true, checked: false, iconOff: true, clickable: true },
            { tag: "lowest volume while closed is not silent", always: false, muted: false, open: false, volume: 0,
              show: false, checked: false, iconOff: false, clickable: false },
            { tag: "muted while closed: shown, not clickable", always: false, muted: true, open: false, volume: 1,
              show: true, checked: true, iconOff: true, clickable: false },
            { tag: "a volume that is no number counts as audible", always: false, muted: false, open: true,
              volume: NaN, show: false, checked: false, iconOff: false, clickable: true },
        ]
    }

    function test_speakerChipState(data) {
        const state = StageArithmetic.speakerChipState(data.always, data.muted, data.open, data.volume, 0)
        compare(state.show, data.show)
        compare(state.checked, data.checked)
        compare(state.iconOff, data.iconOff)
        compare(state.warning, data.muted)
        compare(state.clickable, data.clickable)
    }

    // The chip's click mutes and unmutes only while the output is open.
    function test_speakerChipMutes() {
        const menu = makeMenu()
        const chip = findChild(menu, "toolMenuChipSpeaker")
        verify(!chip.show)
        fakeAudio.muteOutput = true
        verify(chip.show)
        compare(chip.text, "Unmute audio output")
        compare(chip.icon.source, Icons.iconVolumeOff)
        compare(chip.type, ComponentStyle.ButtonType.Warning)
        tryVerify(function () { return chip.visible && chip.width > 0 })
        mouseClick(chip)
        verify(!fakeAudio.muteOutput)
        settings.alwaysShowSpeakerStatus.value = true
        compare(chip.text, "Mute audio output")
        compare(chip.icon.source, Icons.iconVolumeUp)
        fakeAudio.outputState = AudioDeviceManager.Closed
        mouseClick(chip)
        verify(!fakeAudio.muteOutput)
        fakeAudio.outputState = AudioDeviceManager.Open
        mouseClick(chip)
        verify(fakeAudio.muteOutput)
    }

    function test_poppedOutMediaChip_data() {
        return [
            { tag: "one window only", windows: false, poppedOut: true, layout: StageLayout.Layout.GalleryView,
              media: 1, slim: true, shown: false },
            { tag: "popped out, speaker layout", windows: true, poppedOut: true, layout: StageLayout.Layout.SpeakerView,
              media: 1, slim: false, shown: true },
            { tag: "speaker layout, not popped out", windows: true, poppedOut: false,
              layout: StageLayout.Layout.SpeakerView, media: 2, slim: true, shown: false },
            { tag: "slim gallery with media", windows: true, poppedOut: false, layout: StageLayout.Layout.GalleryView,
              media: 2, slim: true, shown: true },
            { tag: "wide gallery with media", windows: true, poppedOut: false, layout: StageLayout.Layout.GalleryView,
              media: 2, slim: false, shown: false },
            { tag: "slim gallery without media", windows: true, poppedOut: false, layout: StageLayout.Layout.GalleryView,
              media: 0, slim: true, shown: false },
        ]
    }

    function test_poppedOutMediaChip(data) {
        app.mediaWindowPoppedOut = data.poppedOut
        app.activeStageLayout = data.layout
        app.userMediaSelector.mediaCount = data.media
        app.slimWindowMode = data.slim
        const menu = makeMenu({ multipleWindows: data.windows })
        const chip = findChild(menu, "toolMenuChipPoppedOutMedia")
        compare(chip.show, data.shown)
        if (!data.shown)
            return
        compare(chip.text, data.media > 0 ? String(data.media) : "")
        compare(chip.checked, data.media > 0)
        compare(chip.Accessible.name, "Show shared content")
        tryVerify(function () { return chip.visible && chip.width > 0 })
        mouseClick(chip)
        compare(app.restoreRequests, data.poppedOut ? 1 : 0)
        compare(app.popoutRequests, data.poppedOut ? 0 : 1)
    }

    function test_searchChipTracksItsUse() {
        features.featurePlatformSearchAvailable = true
        const menu = makeMenu()
        const chip = findChild(menu, "toolMenuChipSearch")
        tryVerify(function () { return chip.visible && chip.width > 0 })
        mouseClick(chip)
        compare(app.analytics.events, ["PlatformSearch"])
    }

    function test_hostToolsChipOpensItsMenu() {
        features.featureHostToolsAvailable = true
        const menu = makeMenu()
        const chip = findChild(menu, "toolMenuChipHostTools")
        tryVerify(function () { return chip.visible && chip.width > 0 })
        compare(chip.text, "Host tools")
        mouseClick(chip)
        const hostTools = findChild(menu, "hostToolsMenu")
        tryVerify(function () { return hostTools.isOpen })
        verify(chip.checked)
        compare(hostTools.behavior.attached.target, chip)
        compare(app.analytics.events, ["HostTools"])
        hostTools.close()
        tryVerify(function () { return !hostTools.isOpen && !chip.checked })
    }

    // The menu holds the room's feature switches; a management entry closes it before it acts.
    function test_hostToolsMenuHoldsTheRoomFeatures() {
        features.featureHostToolsAvailable = true
        app.selfUser = createTemporaryQmlObject("import QtQuick; QtObject { property bool admin: true }", testCase)
        const menu = makeMenu()
        const chip = findChild(menu, "toolMenuChipHostTools")
        tryVerify(function () { return chip.visible && chip.width > 0 })
        mouseClick(chip)
        const hostTools = findChild(menu, "hostToolsMenu")
        tryVerify(function () { return hostTools.isOpen })
        const roomFeatures = findChild(hostTools, "hostToolsRoomFeatures")
        verify(roomFeatures)
        verify(findChild(roomFeatures, "roomFeature_raiseHands"))
        const copy = findChild(roomFeatures, "manageRoomCopyAttendanceList")
        tryVerify(function () { return copy.visible && copy.height > 0 })
        mouseClick(copy)
        tryVerify(function () { return !hostTools.isOpen })
    }

    // With one window only, the spectators' settings are the settings panel; with several, the
    // advanced settings window's appearance page (category 3).
    function test_spectatorsChipOpensTheSpectatorsSettings_data() {
        return [
            { tag: "one window", windows: false, panels: ["type " + ContentPanelManager.ContentPanel.Settings],
              categories: [] },
            { tag: "several windows", windows: true, panels: [], categories: [3] },
        ]
    }

    function test_spectatorsChipOpensTheSpectatorsSettings(data) {
        features.featureSpectatorIndicationAvailable = true
        features.featureRoomSubroomsListAvailable = true
        const menu = makeMenu({ multipleWindows: data.windows })
        const chip = findChild(menu, "toolMenuChipSpectators")
        tryVerify(function () { return chip.visible && chip.width > 0 })
        mouseClick(chip)
        compare(app.contentPanelManager.calls, data.panels)
        compare(app.helpers.advancedSettings, data.categories)
    }

    function test_audioLoadChipReadsTheLoad() {
        app.settingsDev.showAudioCpuUsage.value = true
        const menu = makeMenu({ developerMode: true })
        const chip = findChild(menu, "toolMenuChipAudioLoad")
        compare(chip.text, "Audio CPU usage")
        tryCompare(chip, "text", "Audio CPU 0.25", 3000)
    }

    function test_notificationChipCounts_data() {
        return [
            { tag: "users: none", component: usersChip, set: function (n) { app.userProxyModel.size = n }, count: 0,
              visible: false, text: "0" },
            { tag: "users: 1", component: usersChip, set: function (n) { app.userProxyModel.size = n }, count: 1,
              visible: true, text: "1" },
            { tag: "users: 99", component: usersChip, set: function (n) { app.userProxyModel.size = n }, count: 99,
              visible: true, text: "99" },
            { tag: "users: 100", component: usersChip, set: function (n) { app.userProxyModel.size = n }, count: 100,
              visible: true, text: "99+" },
            { tag: "spectators: 250", component: spectatorsChip,
              set: function (n) { app.spectatorUtilities.spectatorCount = n }, count: 250, visible: true, text: "99+" },
            { tag: "waiting users: 100", component: waitingChip,
              set: function (n) { app.stageNotificationManager.waitingRoomUsersNotificationCount = n }, count: 100,
              visible: true, text: "99+" },
            { tag: "waiting users: 5", component: waitingChip,
              set: function (n) { app.stageNotificationManager.waitingRoomUsersNotificationCount = n }, count: 5,
              visible: true, text: "5" },
            { tag: "raised hands: 120", component: handsChip,
              set: function (n) { app.stageNotificationManager.raisedHandNotificationCount = n }, count: 120,
              visible: true, text: "99+" },
        ]
    }

    function test_notificationChipCounts(data) {
        data.set(data.count)
        const chip = createTemporaryObject(data.component, testCase)
        verify(chip)
        compare(chip.count, data.count)
        compare(chip.visible, data.visible)
        compare(chip.textItem.text, data.text)
    }

    function test_notificationChipStyles() {
        const styles = [[usersChip, 0], [spectatorsChip, 3], [waitingChip, 3], [handsChip, 2]]
        for (const [component, style] of styles) {
            const chip = createTemporaryObject(component, testCase)
            compare(chip.style, style, chip.objectName)
        }
    }

    function test_raisedHandsShare_data() {
        return [
            { tag: "no users counted", hands: 2, users: 0, text: "0%" },
            { tag: "nothing at all", hands: 0, users: 0, text: "0%" },
            { tag: "one of four", hands: 1, users: 4, text: "25%" },
            { tag: "one of three", hands: 1, users: 3, text: "33%" },
            { tag: "two of three", hands: 2, users: 3, text: "67%" },
            { tag: "all", hands: 5, users: 5, text: "100%" },
        ]
    }

    function test_raisedHandsShare(data) {
        app.stageNotificationManager.raisedHandNotificationCount = data.hands
        app.userProxyModel.size = data.users
        const chip = createTemporaryObject(handsChip, testCase)
        compare(chip.tooltipText, data.text)
    }

    function test_raisedHandsShareOfMissingNumbers() {
        compare(StageArithmetic.raisedHandsPercent(NaN, 5), 0)
        compare(StageArithmetic.raisedHandsPercent(3, undefined), 0)
        compare(StageArithmetic.raisedHandsPercent(3, Infinity), 0)
    }

    function makeFlap() {
        const flap = createTemporaryObject(flapComponent, testCase)
        verify(flap)
        return flap
    }

    function test_flapLingersAfterItShowed() {
        const flap = makeFlap()
        verify(!flap.shown)
        flap.show = true
        verify(flap.shown)
        const control = findChild(flap, "sidebarFlapControl")
        tryVerify(function () { return flap.background.x === 0 })
        verify(control.visible)
        const start = Date.now()
        flap.show = false
        verify(flap.shown)
        tryVerify(function () { return !flap.shown }, 5000)
        const waited = Date.now() - start
        verify(waited >= 500, "hid after " + waited + " ms")
        tryVerify(function () { return !control.visible })
        // Shown again, the next hide waits again.
        flap.show = true
        flap.show = false
        verify(flap.shown)
        tryVerify(function () { return !flap.shown }, 5000)
    }

    function test_flapHidesAtOnceWhenDisabled() {
        const flap = makeFlap()
        flap.show = true
        flap.enabled = false
        verify(!flap.shown)
        flap.enabled = true
        verify(flap.shown)
        flap.visible = false
        flap.show = false
        verify(!flap.shown)
    }

    function test_flapStaysWhileThePointerIsNear() {
        const flap = makeFlap()
        flap.show = true
        // Left of the flap, inside its hover area.
        mouseMove(testCase, flap.x - flap.width / 2, flap.y + flap.height / 2)
        flap.show = false
        verify(flap.shown)
        verify(flap.wantsToShow)
        const start = Date.now()
        mouseMove(testCase, 10, 10)
        verify(!flap.wantsToShow)
        verify(flap.shown)
        tryVerify(function () { return !flap.shown }, 5000)
        const waited = Date.now() - start
        verify(waited >= 500, "hid " + waited + " ms after the pointer left")
    }

    function test_flapClickAndChevron() {
        const flap = makeFlap()
        const spy = createTemporaryObject(spyComponent, testCase, { target: flap, signalName: "clicked" })
        const chevron = findChild(flap, "sidebarFlapChevron")
        compare(chevron.name, Icons.iconChevronLeft)
        flap.expandIcon = false
        compare(chevron.name, Icons.iconChevronRight)
        flap.show = true
        tryVerify(function () { return flap.background.x === 0 })
        // Only the left half takes the click.
        mouseClick(flap, flap.width * 0.75, flap.height / 2)
        compare(spy.count, 0)
        mouseClick(flap, flap.width * 0.25, flap.height / 2)
        compare(spy.count, 1)
    }
}
