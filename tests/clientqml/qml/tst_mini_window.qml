import QtQuick
import QtQuick.Window
import QtTest
import qtvexo 1.0
import Quintel
import Korvanta.Components
import Korvanta.Components.MiniWindow
import Korvanta.Settings
import Korvanta.Models
import KorvantaTest 1.0
import Korvanta.Style.Tokens
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The floating mini window: its control-only mode, where its menus' pop-up windows go, the pause
// before a closed menu opens again, and where a window with a damaged stored place opens.
TestCase {
    id: testCase
    name: "MiniWindow"
    when: windowShown
    width: 400
    height: 300

    // The main window as the mini window reads it.
    QtObject {
        id: app
        readonly property DynSettingsApp settings: DynSettingsApp {}
        property bool showMiniWindow: true
        property int deactivations: 0
        property QtObject uiFeatureAccessManager: QtObject {
            property bool featureMiniWindowAvailable: true
            property bool featureUserCountIndicationAvailable: false
            property bool featureSpectatorIndicationAvailable: false
        }
        property QtObject video: QtObject {
            property bool mediaShareInputEnabled: false
            property QtObject faceCameraModeHandler: null
            property bool hasVideoInputDevices: true
            property QtObject selectedFaceVideoCameraCaptureDevice: null
            property var cameraDeviceProxyModel: ListModel {}
            function setFaceCameraDevice(device) { selectedFaceVideoCameraCaptureDevice = device }
            property int stops: 0
            function stopAndResetMediaInput() {
                ++stops
                mediaShareInputEnabled = false
            }
            property bool screenInputPossible: true
            property real faceVideoAspectRatio: 16 / 9
        }
        property QtObject audio: QtObject {
            property bool inputEnabled: false
            property bool inputIsPTT: false
            property bool inputIsDisabled: false
            property QtObject systemAudioCapture: null
        }
        property QtObject selfUser: null
        property QtObject currentRoom: null
        property QtObject helpers: null
        readonly property UserProxyModelUserMediaSelector userMediaSelectorProxyModel: UserProxyModelUserMediaSelector {}
        property int activations: 0
        function activateMiniWindowMode() { ++activations }
        function deactivateMiniWindowMode() { ++deactivations }
    }

    Item {
        id: button
        x: 40
        y: 20
        width: 60
        height: 40
    }

    Component { id: windowComponent; MiniWindowBase {} }
    Component { id: chipComponent; ToolMenuChipMiniWindow {} }
    Component { id: deviceComponent; QtObject { property string name } }
    Component {
        id: popupLoaderComponent
        WindowMenuPopupLoader {
            sourceComponent: WindowMenuPopup {
                name: "Test menu"
                parentScreen: QuintelUtils.primaryScreen
                targetItem: button
                preferredWidth: 200
                preferredHeight: 120
            }
        }
    }

    function cleanup() {
        KorvantaTestHelper.clearUsers(App.userModel)
        app.settings.miniWindowGeometry.value = Qt.rect(0, 0, 0, 0)
    }

    function addSharers(ids) {
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "self", name: "Self", self: true,
                                                               subroomId: "lobby", audioAllowed: true }))
        for (let i = 0; i < ids.length; ++i)
            verify(KorvantaTestHelper.updateUser(App.userModel, { id: ids[i], name: ids[i], subroomId: "lobby",
                                                                   audioAllowed: true, screenStream: true }))
        tryCompare(app.userMediaSelectorProxyModel, "size", ids.length)
    }

    function screenArea() {
        const geometry = QuintelUtils.primaryScreen.availableGeometry
        return Qt.rect(geometry.x, geometry.y, geometry.width, geometry.height)
    }

    function makeWindow() {
        const window = createTemporaryObject(windowComponent, testCase)
        verify(window)
        tryVerify(function () { return window.windowUtils.windowSettingsRestored })
        return window
    }

    // Narrower than 480 and lower than 168 leaves only the title bar with the controls; 480 wide
    // brings the stage back.
    function test_controlOnlyMode() {
        const window = makeWindow()
        verify(!window.controlOnlyMode)
        compare(window.resizeBorderSize, 20)
        const titleBar = findChild(window.contentItem, "miniWindowTitleBar")
        const fadeOut = findChild(window.contentItem, "miniWindowFadeOut")
        const stage = findChild(window.contentItem, "miniWindowStageContent")
        verify(titleBar && fadeOut && stage)
        compare(titleBar.height, DesignTokens.sizeSpacingMedium + DesignTokens.sizeSpacingXxSmall)

        window.width = 470
        window.height = 160
        tryVerify(function () { return window.width === 470 && window.height === 160 })
        // The size change reaches the bindings with the window's resize notice, a little later.
        tryVerify(function () { return window.controlOnlyMode })
        verify(window.controlsShown)
        verify(!stage.visible)
        verify(!fadeOut.visible)
        verify(!window.statusBar.displayShareStatus)
        compare(window.resizeBorderSize, 10)
        compare(titleBar.height, DesignTokens.sizeSpacingMedium)
        verify(Qt.colorEqual(titleBar.color, DesignTokens.colorBackgroundControlBase))

        window.width = 480
        tryVerify(function () { return window.width === 480 })
        tryVerify(function () { return !window.controlOnlyMode })
        verify(window.statusBar.displayShareStatus)
        compare(window.resizeBorderSize, 20)
        compare(stage.visible, window.onStage)
        compare(titleBar.height, DesignTokens.sizeSpacingMedium + DesignTokens.sizeSpacingXxSmall)
    }

    function test_controlOnlyBounds_data() {
        return [
            { tag: "default size", width: 384, height: 230, controlOnly: false },
            { tag: "narrow and low", width: 470, height: 160, controlOnly: true },
            { tag: "480 wide", width: 480, height: 160, controlOnly: false },
            { tag: "168 high", width: 470, height: 168, controlOnly: false },
            { tag: "smallest", width: 384, height: 112, controlOnly: true },
            { tag: "not a number", width: NaN, height: NaN, controlOnly: true }
        ]
    }

    function test_controlOnlyBounds(data) {
        compare(StageArithmetic.miniWindowControlOnly(data.width, data.height), data.controlOnly)
    }

    // A pop-up goes centred 8 pixels below its button; without room below it goes above; it stays
    // 8 pixels inside the area on every side; a size below one pixel is refused.
    function test_popupPlacement_data() {
        const area = { x: 0, y: 0, width: 1000, height: 800 }
        return [
            { tag: "below, centred", target: { x: 400, y: 100, width: 100, height: 40 }, w: 300, h: 300, area: area,
              expected: { x: 300, y: 148, width: 300, height: 300, valid: true } },
            { tag: "near the bottom: above", target: { x: 400, y: 700, width: 100, height: 40 }, w: 300, h: 300,
              area: area, expected: { x: 300, y: 392, width: 300, height: 300, valid: true } },
            { tag: "near the right edge", target: { x: 950, y: 100, width: 40, height: 40 }, w: 300, h: 200,
              area: area, expected: { x: 692, y: 148, width: 300, height: 200, valid: true } },
            { tag: "near the left edge", target: { x: 0, y: 100, width: 40, height: 40 }, w: 300, h: 200,
              area: area, expected: { x: 8, y: 148, width: 300, height: 200, valid: true } },
            { tag: "no room above either", target: { x: 400, y: 100, width: 100, height: 600 }, w: 300, h: 300,
              area: area, expected: { x: 300, y: 8, width: 300, height: 300, valid: true } },
            { tag: "offset screen", target: { x: 1900, y: 1000, width: 40, height: 40 }, w: 280, h: 100,
              area: { x: 1024, y: 200, width: 900, height: 860 },
              expected: { x: 1636, y: 892, width: 280, height: 100, valid: true } },
            { tag: "empty size", target: { x: 400, y: 100, width: 100, height: 40 }, w: 0, h: 300, area: area,
              expected: { valid: false } },
            { tag: "no area", target: { x: 400, y: 100, width: 100, height: 40 }, w: 300, h: 300, area: null,
              expected: { valid: false } }
        ]
    }

    function test_popupPlacement(data) {
        const geometry = StageArithmetic.miniWindowPopupGeometry(data.target, data.w, data.h, data.area)
        compare(geometry.valid, data.expected.valid)
        if (!data.expected.valid)
            return
        compare(geometry.x, data.expected.x)
        compare(geometry.y, data.expected.y)
        compare(geometry.width, data.expected.width)
        compare(geometry.height, data.expected.height)
    }

    // A real pop-up window takes the computed place at exactly its size, titled with its name.
    function test_popupWindowPlaced() {
        const loader = createTemporaryObject(popupLoaderComponent, testCase)
        verify(loader.open())
        tryVerify(function () { return loader.isOpen && loader.menuPopup.placed })
        const popup = loader.menuPopup
        const topLeft = button.mapToGlobal(0, 0)
        const area = screenArea()
        const expected = StageArithmetic.miniWindowPopupGeometry(
            { x: topLeft.x, y: topLeft.y, width: button.width, height: button.height }, 200, 120,
            { x: area.x, y: area.y, width: area.width, height: area.height })
        compare(popup.x, expected.x)
        compare(popup.y, expected.y)
        compare(popup.width, 200)
        compare(popup.height, 120)
        compare(popup.minimumWidth, popup.maximumWidth)
        verify(popup.windowFlagStaysOnTop)
        verify(popup.title.indexOf("Test menu") === 0)
    }

    // After the pop-up lost the focus (or was closed) it does not open again for 300 ms, then does.
    function test_reopenGuard() {
        const loader = createTemporaryObject(popupLoaderComponent, testCase)
        verify(loader.open())
        tryVerify(function () { return loader.isOpen })
        loader.menuPopup.focusLost()
        const closedAt = Date.now()
        tryVerify(function () { return !loader.isOpen })
        verify(!loader.open())
        loader.toggle()
        verify(!loader.isOpen)
        tryVerify(function () { return loader.open() }, 5000)
        verify(Date.now() - closedAt >= 300)
        tryVerify(function () { return loader.isOpen })

        loader.close()
        const closedAgainAt = Date.now()
        verify(!loader.open())
        tryVerify(function () { return loader.open() }, 5000)
        verify(Date.now() - closedAgainAt >= 300)
    }

    // A stored place that lies off every screen, is empty or not a number gives way to the default
    // place on the main window's screen, with a log record; a usable one is restored.
    function test_storedGeometry_data() {
        return [
            { tag: "off screen", stored: Qt.rect(-20000, -20000, 384, 230), restored: false },
            { tag: "not a number", stored: Qt.rect(NaN, NaN, NaN, NaN), restored: false },
            { tag: "empty", stored: Qt.rect(50, 50, 0, 0), restored: false },
            { tag: "usable", stored: Qt.rect(60, 70, 400, 240), restored: true }
        ]
    }

    function test_storedGeometry(data) {
        app.settings.miniWindowGeometry.value = data.stored
        if (!data.restored)
            ignoreWarning(/stored window geometry is not usable, using the default/)
        const window = makeWindow()
        const area = screenArea()
        if (data.restored) {
            compare(Qt.rect(window.x, window.y, window.width, window.height), data.stored)
            return
        }
        compare(window.width, 384)
        compare(window.height, 230)
        compare(window.x, area.x + DesignTokens.sizeSpacingMedium)
        compare(window.y, area.y + DesignTokens.sizeSpacingMedium)
        verify(window.x >= area.x && window.y >= area.y && window.x + window.width <= area.x + area.width
               && window.y + window.height <= area.y + area.height)
    }

    // The window keeps above the others; on Linux its menu has no way back to the main window.
    function test_windowFlagsAndMenu() {
        const window = makeWindow()
        verify(window.windowFlagStaysOnTop)
        compare(window.width, 384)
        compare(window.height, 230)
        const back = findChild(window.contentItem, "buttonMiniWindowBack")
        verify(back)
        compare(back.visible, !Platform.osLinux)
        compare(window.menu.hasOpenDialogs, false)
    }

    // Entering the control-only mode puts the shown medium aside, leaving it shows it again; a
    // medium chosen in the control-only window grows it to 0.8 of its width, hiding it gives the
    // height back; the last medium ending clears the choice.
    function test_mediaSelectionAcrossControlOnly() {
        addSharers(["ann"])
        const window = makeWindow()
        const media = window.mediaController
        const chip = findChild(window.contentItem, "miniWindowSharedMediaChip")
        verify(chip)
        // Outside a room the title bar is hidden: the chip's own condition is what counts here.
        tryCompare(window.controls, "mediaCount", 1)
        compare(chip.text, "1")
        verify(!media.showMedia)
        chip.clicked()
        verify(media.showMedia)
        compare(media.userMediaSelector.selectedUser.id, "ann")

        window.width = 470
        window.height = 160
        tryVerify(function () { return window.controlOnlyMode })
        verify(!media.showMedia)
        window.width = 480
        tryVerify(function () { return !window.controlOnlyMode })
        verify(media.showMedia)
        compare(media.userMediaSelector.selectedUser.id, "ann")

        chip.clicked()
        verify(!media.showMedia)
        window.width = 470
        tryVerify(function () { return window.controlOnlyMode })
        chip.clicked()
        verify(media.showMedia)
        tryCompare(window, "height", Math.round(0.8 * 470))
        chip.clicked()
        verify(!media.showMedia)
        tryCompare(window, "height", 160)

        chip.clicked()
        verify(media.showMedia)
        KorvantaTestHelper.removeUser(App.userModel, "ann")
        tryVerify(function () { return !media.mediaAvailable })
        verify(!media.showMedia)
    }

    // With two or more media the chip opens the list of them instead; picking one closes it.
    function test_sharedMediaListWithSeveralMedia() {
        addSharers(["ann", "bob"])
        const window = makeWindow()
        const chip = findChild(window.contentItem, "miniWindowSharedMediaChip")
        tryCompare(window.controls, "mediaCount", 2)
        compare(chip.text, "2")
        chip.clicked()
        const loader = window.controls.sharedMediaPopup
        tryVerify(function () { return loader.isOpen })
        verify(window.controls.hasOpenDialogs)
        verify(window.controlsShown)
        const entry = findChild(loader.menuPopup.contentItem, "listItemMediaShare")
        verify(entry)
        entry.select()
        tryVerify(function () { return !loader.isOpen })
        verify(window.mediaController.showMedia)
    }

    // In the speaker layout the thumbnail row shows with three participants, not with two.
    function test_thumbRow_data() {
        return [
            { tag: "two", ids: ["ann"], shown: false },
            { tag: "three", ids: ["ann", "bob"], shown: true }
        ]
    }

    function test_thumbRow(data) {
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "self", name: "Self", self: true,
                                                               subroomId: "lobby", audioAllowed: true,
                                                               videoAllowed: true }))
        for (let i = 0; i < data.ids.length; ++i)
            verify(KorvantaTestHelper.updateUser(App.userModel, { id: data.ids[i], name: data.ids[i],
                                                                   subroomId: "lobby", audioAllowed: true,
                                                                   videoAllowed: true }))
        const window = makeWindow()
        tryCompare(window.speakerLogic, "modelSize", data.ids.length + 1)
        const row = findChild(window.contentItem, "miniWindowThumbRow")
        verify(row)
        compare(row.show, data.shown)
        tryVerify(function () { return window.speakerLogic.speaker !== null })
        compare(findChild(window.contentItem, "miniWindowSpeakerVideo").user, window.speakerLogic.speaker)
    }

    // The menu's closing turns the kept mini window off, else it leaves the mini-window mode.
    function test_closeMiniWindow_data() {
        return [
            { tag: "kept", persistent: true, deactivations: 0 },
            { tag: "mode", persistent: false, deactivations: 1 }
        ]
    }

    function test_closeMiniWindow(data) {
        app.settings.enablePersistentMiniWindow.value = data.persistent
        const window = makeWindow()
        const before = app.deactivations
        window.menu.closeMiniWindow()
        compare(app.deactivations - before, data.deactivations)
        compare(app.settings.enablePersistentMiniWindow.value, false)
    }

    // The tool menu's chip exists only with the feature and switches to the mini window.
    function test_toolMenuChip() {
        const features = app.uiFeatureAccessManager
        features.featureMiniWindowAvailable = false
        const loader = createTemporaryObject(chipComponent, testCase)
        verify(!loader.item)
        features.featureMiniWindowAvailable = true
        tryVerify(function () { return loader.item !== null })
        compare(loader.item.text, "Switch to floating mini window")
        const before = app.activations
        loader.item.clicked()
        compare(app.activations - before, 1)
    }

    // The camera device pop-up lists the cameras as radio entries; a choice selects the camera.
    function test_cameraDevicePopup() {
        const model = app.video.cameraDeviceProxyModel
        model.clear()
        const front = createTemporaryObject(deviceComponent, testCase, { name: "Front" })
        const desk = createTemporaryObject(deviceComponent, testCase, { name: "Desk" })
        model.append({ device: front })
        model.append({ device: desk })
        app.video.selectedFaceVideoCameraCaptureDevice = front
        const window = makeWindow()
        const loader = window.menu.cameraDevicePopup
        verify(loader.open())
        tryVerify(function () { return loader.isOpen })
        verify(window.menu.hasOpenDialogs)
        const popup = loader.menuPopup
        compare(popup.title.indexOf("Selection for camera devices"), 0)
        const entries = []
        tryVerify(function () {
            entries.length = 0
            const panel = findChild(popup.contentItem, "panelWindowMenuPopup")
            const column = panel ? panel.children[0] : null
            for (let i = 0; column && i < column.children.length; ++i) {
                if (column.children[i].objectName === "miniWindowCameraDeviceEntry")
                    entries.push(column.children[i])
            }
            return entries.length === 2
        })
        compare(entries[0].text, "Front")
        verify(entries[0].checked)
        verify(!entries[1].checked)
        tryVerify(function () { return popup.placed })
        entries[1].clicked(null)
        compare(app.video.selectedFaceVideoCameraCaptureDevice, desk)
        verify(entries[1].checked)
        model.clear()
    }

    // While sharing, the share pop-up ends with the stop button; stopping ends the share and closes
    // the pop-up, which then does not open again at once.
    function test_mediaSharePopupStop() {
        app.video.mediaShareInputEnabled = true
        const window = makeWindow()
        const loader = window.menu.mediaSharePopup
        verify(loader.open())
        tryVerify(function () { return loader.isOpen })
        const popup = loader.menuPopup
        const footer = findChild(popup.contentItem, "miniWindowMediaShareFooter")
        verify(footer)
        verify(footer.visible)
        const stop = findChild(footer, "footerMediaShareStopButton")
        const before = app.video.stops
        stop.clicked()
        compare(app.video.stops - before, 1)
        tryVerify(function () { return !loader.isOpen })
        verify(!loader.open())
        app.video.mediaShareInputEnabled = false
    }

    // The share badges: the microphone while it is on (in the warning colour with the muted icon
    // in push-to-talk), the media share while sharing; none in the control-only window.
    function test_shareBadges_data() {
        return [
            { tag: "microphone off", input: false, ptt: false, sharing: false, mic: false, warning: false },
            { tag: "microphone on", input: true, ptt: false, sharing: false, mic: true, warning: false },
            { tag: "push-to-talk", input: true, ptt: true, sharing: false, mic: true, warning: true },
            { tag: "sharing", input: false, ptt: false, sharing: true, mic: false, warning: false }
        ]
    }

    function test_shareBadges(data) {
        app.audio.inputEnabled = data.input
        app.audio.inputIsPTT = data.ptt
        app.video.mediaShareInputEnabled = data.sharing
        const window = makeWindow()
        const mic = findChild(window.contentItem, "indicatorShareStatusMicrophone")
        const share = findChild(window.contentItem, "indicatorShareStatusMediaShare")
        verify(mic && share)
        compare(mic.show, data.mic)
        compare(share.show, data.sharing)
        verify(Qt.colorEqual(mic.background, data.warning ? DesignTokens.colorFeedbackWarningBase
                                                          : DesignTokens.colorFeedbackInfoBase))
        window.width = 470
        window.height = 160
        tryVerify(function () { return window.controlOnlyMode })
        verify(!mic.show)
        verify(!share.show)
        app.audio.inputEnabled = false
        app.audio.inputIsPTT = false
        app.video.mediaShareInputEnabled = false
    }
}
