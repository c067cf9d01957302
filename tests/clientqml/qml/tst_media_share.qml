import QtQuick
import QtTest
import qtvexo
import Korvanta.Components
import Korvanta.Components.Stage.MediaShare
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The media share menu over a stand-in video controller and sound capture: which kinds of share
// the root page offers, what a click hands to the controller and when the menu closes, the sound
// rules, the full-screen warning, and the screen index windows (one screen here: none).
TestCase {
    id: testCase
    name: "MediaShare"
    visible: true
    when: windowShown
    width: 800
    height: 600

    VideoDeviceFilterProxyModel {
        id: screenModel
        sourceModel: App.videoDeviceManager
        allowedTypes: [VideoDeviceInfo.Screen]
    }
    VideoDeviceFilterProxyModel {
        id: regionModel
        sourceModel: App.videoDeviceManager
        allowedTypes: [VideoDeviceInfo.Region]
    }

    QtObject {
        id: app
        property bool regionSelectionWindowOpen: false
        property QtObject settings: QtObject {
            property QtObject showFullScreenShareInfo: QtObject { id: fullScreenInfo; property var value: true }
            property QtObject showAppAudioShareInfo: QtObject { property var value: true }
            property QtObject macScreenShareWithAudio: QtObject { property var value: false }
            property QtObject layoutTypeScreenShareMenu: QtObject { property var value: 0 }
            property QtObject layoutGridItemWidthScreenShareMenu: QtObject { property var value: 296 }
            property QtObject layoutTypeAppShareMenu: QtObject { property var value: 0 }
            property QtObject layoutGridItemWidthAppShareMenu: QtObject { property var value: 184 }
            property QtObject layoutTypeSecondCamShareMenu: QtObject { property var value: 0 }
            property QtObject layoutGridItemWidthSecondCamShareMenu: QtObject { property var value: 296 }
        }
        property QtObject audio: QtObject {
            property QtObject systemAudioCapture: QtObject {
                id: fakeCapture
                property bool isFeatureAvailable: true
                property int typeForApplicationSharing: SystemAudioCapture.SingleApplication
                property int typeForScreenSharing: SystemAudioCapture.NoApplication
                property int typeForRegionSharing: SystemAudioCapture.NoApplication
                property int typeForActionCamSharing: SystemAudioCapture.NoApplication
                property bool allowedToShareAudio: true
                property bool mixesOthers: false
                property var calls: []
                function startSystemCapture() { calls = calls.concat(["system"]) }
                function startApplicationCapture(index) { calls = calls.concat(["application " + index]) }
                function stopCapture() { calls = calls.concat(["stop"]) }
                function processIsAllowedToShareAudio(id) { return allowedToShareAudio }
                function processMayIncludeSoundFromOtherProcesses(id) { return mixesOthers }
            }
        }
        property QtObject video: QtObject {
            id: fakeVideo
            property bool regionCaptureSupported: true
            property bool applicationCaptureSupported: true
            property bool flatScreenCaptureSupported: false
            property bool multiScreenCaptureSupported: true
            property bool secondCameraCaptureSupported: true
            property int secondCameraCaptureDeviceCount: 0
            property bool screenInputPossible: true
            property bool actionCamInputPossible: true
            property bool enableScreenInput: false
            property bool enableApplicationInput: false
            property bool enableSecondCamInput: false
            readonly property bool mediaShareInputEnabled: enableScreenInput || enableApplicationInput || enableSecondCamInput
            property var selectedScreenCaptureDevice: null
            property var selectedApplicationCaptureDevice: null
            readonly property int selectedScreenCaptureDeviceType: selectedScreenCaptureDevice
                                                                   ? selectedScreenCaptureDevice.type : VideoDeviceInfo.Invalid
            property var screenCaptureDeviceProxyModel: screenModel
            readonly property int screenCaptureDeviceCount: screenModel.size
            property var applicationCaptureDeviceProxyModel: null
            property var cameraDeviceProxyModel: null
            property QtObject screenCapture: QtObject {
                property var device: null
                property bool isAudioCaptureAvailable: false
                property bool captureAudio: false
            }
            property var toggled: []
            property bool toggleResult: true
            property int resets: 0
            property int screenStarts: 0
            function toggleMediaDeviceInput(device) {
                toggled = toggled.concat([device])
                return toggleResult
            }
            function stopAndResetMediaInput() { ++resets }
            function startScreenInput() { ++screenStarts; enableScreenInput = true }
        }
    }

    Component {
        id: stackComponent
        StackViewMediaShare {}
    }

    Component {
        id: entryComponent
        ListItemMediaShareMenu { width: 260 }
    }

    Component {
        id: soundButtonComponent
        ButtonMediaShareAudioOptions {}
    }

    Component {
        id: dialogComponent
        DialogScreenShareSensitiveInformation {}
    }

    Component {
        id: deviceInfoComponent
        SharableVideoDeviceInfo {}
    }

    Component {
        id: appPageComponent
        MediaShareAppSelection {}
    }

    function init() {
        fakeVideo.regionCaptureSupported = true
        fakeVideo.applicationCaptureSupported = true
        fakeVideo.flatScreenCaptureSupported = false
        fakeVideo.multiScreenCaptureSupported = true
        fakeVideo.secondCameraCaptureSupported = true
        fakeVideo.secondCameraCaptureDeviceCount = 0
        fakeVideo.enableScreenInput = false
        fakeVideo.enableApplicationInput = false
        fakeVideo.enableSecondCamInput = false
        fakeVideo.selectedScreenCaptureDevice = null
        fakeVideo.selectedApplicationCaptureDevice = null
        fakeVideo.screenCapture.device = null
        fakeVideo.screenCapture.captureAudio = false
        fakeVideo.toggled = []
        fakeVideo.toggleResult = true
        fakeVideo.resets = 0
        fakeVideo.screenStarts = 0
        fakeCapture.isFeatureAvailable = true
        fakeCapture.typeForApplicationSharing = SystemAudioCapture.SingleApplication
        fakeCapture.typeForScreenSharing = SystemAudioCapture.NoApplication
        fakeCapture.typeForRegionSharing = SystemAudioCapture.NoApplication
        fakeCapture.allowedToShareAudio = true
        fakeCapture.mixesOthers = false
        fakeCapture.calls = []
        fullScreenInfo.value = true
        app.regionSelectionWindowOpen = false
    }

    function visibleEntries(root) {
        const entries = []
        const column = root.contentItem.children[0]
        for (let i = 0; i < column.children.length; ++i) {
            const child = column.children[i]
            if (child.visible && child.objectName.indexOf("listItemMediaShareMenu") === 0)
                entries.push(child.text + (child.isOfferingSubView ? " >" : ""))
        }
        return entries
    }

    function test_rootEntries_data() {
        return [
            { tag: "desktop: region, application, screens page", flat: false, multi: true, cameras: 0,
              expected: ["Screen region", "Application >", "Screen >"] },
            { tag: "a second camera attached", flat: false, multi: true, cameras: 1,
              expected: ["Screen region", "Application >", "Screen >", "Second camera >"] },
            { tag: "second-camera capture without a camera", flat: false, multi: true, cameras: 0, noApps: true,
              expected: ["Screen region", "Screen >"] },
            { tag: "flat list with one screen: no number", flat: true, multi: false, cameras: 0,
              expected: ["Screen region", "Application >", "Screen"] },
            { tag: "no region capture", flat: false, multi: true, cameras: 0, noRegion: true,
              expected: ["Application >", "Screen >"] }
        ]
    }

    function test_rootEntries(data) {
        fakeVideo.flatScreenCaptureSupported = data.flat
        fakeVideo.multiScreenCaptureSupported = data.multi
        fakeVideo.secondCameraCaptureDeviceCount = data.cameras
        fakeVideo.applicationCaptureSupported = !data.noApps
        fakeVideo.regionCaptureSupported = !data.noRegion
        const stack = createTemporaryObject(stackComponent, testCase)
        compare(visibleEntries(stack.options), data.expected)
        compare(stack.options.displayingFlatFullScreenShareDeviceList, data.flat)
    }

    // The root page hands the device over and always reports a selection; a page entry opens its
    // sub-page instead.
    function test_rootPageToggles() {
        const stack = createTemporaryObject(stackComponent, testCase)
        const selected = signalSpy.createObject(testCase, { target: stack, signalName: "itemSelected" })
        const region = findChild(stack.options, "listItemMediaShareMenu" + VideoDeviceInfo.Region)
        verify(region)
        tryVerify(function () { return region.activeFocus })
        fakeVideo.toggleResult = false
        mouseClick(region)
        compare(fakeVideo.toggled.length, 1)
        compare(fakeVideo.toggled[0].type, VideoDeviceInfo.Region)
        compare(selected.count, 1)
        // The region window open and nothing shared: the entry is highlighted, not checked.
        app.regionSelectionWindowOpen = true
        verify(region.highlight)
        verify(!region.checked)
        fakeVideo.selectedScreenCaptureDevice = fakeVideo.toggled[0]
        fakeVideo.enableScreenInput = true
        verify(region.checked)
        verify(!region.highlight)

        const screens = findChild(stack.options, "listItemMediaShareMenu" + VideoDeviceInfo.Screen)
        mouseClick(screens)
        compare(stack.currentView, stack.screenPage)
        verify(stack.screenPage.active)
        compare(fakeVideo.toggled.length, 1)
        compare(selected.count, 1)
        stack.screenPage.goBack()
        compare(stack.currentView, stack.options)
        verify(!stack.screenPage.active)
    }

    // In a sub-page only a started share closes the menu; the device being shared stops and the
    // menu stays open.
    function test_subPageToggles_data() {
        return [
            { tag: "a new screen starts: menu closes", result: true, selections: 1 },
            { tag: "the shared screen stops: menu stays", result: false, selections: 0 }
        ]
    }

    function test_subPageToggles(data) {
        const stack = createTemporaryObject(stackComponent, testCase)
        const selected = signalSpy.createObject(testCase, { target: stack, signalName: "itemSelected" })
        stack.push(stack.screenPage, false)
        const button = findChild(stack.screenPage.item, "videoDevicePreviewButton")
        verify(button, "a screen on the page")
        compare(findChild(stack.screenPage.item, "videoDeviceName").text, "Screen 1")
        fakeVideo.toggleResult = data.result
        mouseClick(button)
        compare(fakeVideo.toggled.length, 1)
        compare(fakeVideo.toggled[0].type, VideoDeviceInfo.Screen)
        compare(selected.count, data.selections)
        compare(stack.currentView, stack.screenPage)
    }

    function test_subPageGoesBackWithoutCapability() {
        const stack = createTemporaryObject(stackComponent, testCase)
        stack.push(stack.screenPage, false)
        verify(stack.screenPage.item)
        fakeVideo.multiScreenCaptureSupported = false
        compare(stack.currentView, stack.options)
        verify(!stack.screenPage.item)
    }

    function test_gridColumns_data() {
        return [
            { tag: "no model", max: 4, size: -1, expected: { preferred: 4, columns: 4 } },
            { tag: "one screen", max: 4, size: 1, expected: { preferred: 1, columns: 1 } },
            { tag: "as many as the maximum", max: 4, size: 4, expected: { preferred: 4, columns: 4 } },
            { tag: "more than the maximum", max: 4, size: 9, expected: { preferred: 4, columns: 4 } },
            { tag: "empty model", max: 4, size: 0, expected: { preferred: 0, columns: 0 } }
        ]
    }

    function test_gridColumns(data) {
        compare(StageArithmetic.deviceGridColumns(data.max, data.size), data.expected)
    }

    function test_screenEntryNumber_data() {
        return [
            { tag: "one screen", index: 0, count: 1, expected: 0 },
            { tag: "first of two", index: 0, count: 2, expected: 1 },
            { tag: "second of two", index: 1, count: 2, expected: 2 },
            { tag: "no index", index: -1, count: 2, expected: 0 }
        ]
    }

    function test_screenEntryNumber(data) {
        compare(StageArithmetic.screenEntryNumber(data.index, data.count), data.expected)
    }

    // Before a new window is shared with "application sound only": a process that may not share
    // its sound (the client's own window) or may mix others' sound in falls back to no sound.
    function test_applicationSoundRule_data() {
        return [
            { tag: "an ordinary window keeps its sound", allowed: true, mixes: false, same: false,
              expected: SystemAudioCapture.SingleApplication },
            { tag: "own window: no sound", allowed: false, mixes: false, same: false,
              expected: SystemAudioCapture.NoApplication },
            { tag: "a process mixing others: no sound", allowed: true, mixes: true, same: false,
              expected: SystemAudioCapture.NoApplication },
            { tag: "the window already shared is left alone", allowed: false, mixes: true, same: true,
              expected: SystemAudioCapture.SingleApplication },
            { tag: "computer sound is not touched", allowed: false, mixes: true, same: false,
              start: SystemAudioCapture.AllApplications, expected: SystemAudioCapture.AllApplications }
        ]
    }

    function test_applicationSoundRule(data) {
        const device = regionModel.getFirstAvailable() // any device will do as the chosen window
        fakeCapture.typeForApplicationSharing = data.start !== undefined ? data.start : SystemAudioCapture.SingleApplication
        fakeCapture.allowedToShareAudio = data.allowed
        fakeCapture.mixesOthers = data.mixes
        fakeVideo.selectedApplicationCaptureDevice = data.same ? device : null
        const page = createTemporaryObject(appPageComponent, testCase)
        page.toggleShareDevice(device)
        compare(fakeCapture.typeForApplicationSharing, data.expected)
        compare(fakeVideo.toggled.length, 1)
    }

    function test_applicationPageListsWindowsOnlyWhileShown() {
        const saved = App.videoDeviceManager.enableApplicationCaptureDevices
        const page = createTemporaryObject(appPageComponent, testCase)
        page.active = true
        verify(App.videoDeviceManager.enableApplicationCaptureDevices)
        page.active = false
        verify(!App.videoDeviceManager.enableApplicationCaptureDevices)
        App.videoDeviceManager.enableApplicationCaptureDevices = saved
    }

    // The sound choice of a kind of share: stored, and applied at once to a running share.
    function test_soundOptions_data() {
        return [
            { tag: "screen: all computer sound while sharing", view: VideoDeviceSelection.Screen, running: true,
              type: SystemAudioCapture.AllApplications, stored: SystemAudioCapture.AllApplications, calls: ["system"] },
            { tag: "screen: no sound while sharing", view: VideoDeviceSelection.Screen, running: true,
              type: SystemAudioCapture.NoApplication, stored: SystemAudioCapture.NoApplication, calls: ["stop"] },
            { tag: "screen: stored only while not sharing", view: VideoDeviceSelection.Screen, running: false,
              type: SystemAudioCapture.AllApplications, stored: SystemAudioCapture.AllApplications, calls: [] },
            { tag: "screen: one application's sound is refused", view: VideoDeviceSelection.Screen, running: true,
              type: SystemAudioCapture.SingleApplication, stored: SystemAudioCapture.NoApplication, calls: [],
              warning: true },
            { tag: "application: its own sound while sharing", view: VideoDeviceSelection.Application, running: true,
              type: SystemAudioCapture.SingleApplication, stored: SystemAudioCapture.SingleApplication,
              calls: ["application 0"] }
        ]
    }

    function test_soundOptions(data) {
        const button = createTemporaryObject(soundButtonComponent, testCase, { viewType: data.view })
        fakeCapture.typeForApplicationSharing = SystemAudioCapture.NoApplication
        if (data.view === VideoDeviceSelection.Screen)
            fakeVideo.enableScreenInput = data.running
        else
            fakeVideo.enableApplicationInput = data.running
        fakeVideo.screenCapture.device = regionModel.getFirstAvailable()
        if (data.warning)
            ignoreWarning(/selected captureType is not supported for viewType! captureType/)
        button.chooseType(data.type)
        compare(data.view === VideoDeviceSelection.Screen ? fakeCapture.typeForScreenSharing
                                                         : fakeCapture.typeForApplicationSharing, data.stored)
        compare(fakeCapture.calls, data.calls)
    }

    function test_soundMenuEntriesByView_data() {
        return [
            { tag: "application", view: VideoDeviceSelection.Application, application: true },
            { tag: "screen", view: VideoDeviceSelection.Screen, application: false }
        ]
    }

    function test_soundMenuEntriesByView(data) {
        const button = createTemporaryObject(soundButtonComponent, testCase, { viewType: data.view })
        mouseClick(button)
        tryVerify(function () { return button.menu.isOpen })
        compare(findChild(button.menu.panel, "mediaShareSoundApplication").visible, data.application)
        verify(findChild(button.menu.panel, "mediaShareSoundComputer").visible)
        const none = findChild(button.menu.panel, "mediaShareSoundNone")
        verify(none.visible)
        mouseClick(none)
        tryVerify(function () { return !button.menu.isOpen })
    }

    // The loudspeaker of a region entry switches the computer's sound; while the region is
    // shared the capture follows at once.
    function test_regionSoundButton() {
        const entry = createTemporaryObject(entryComponent, testCase, { type: VideoDeviceInfo.Region })
        verify(entry.audioButtonLoader.item)
        verify(!entry.audioButtonLoader.visible)
        entry.checked = true
        verify(entry.audioButtonLoader.visible)
        const button = entry.audioButtonLoader.item
        compare(button.text, "Enable computer sound sharing")
        mouseClick(button)
        compare(fakeCapture.typeForRegionSharing, SystemAudioCapture.AllApplications)
        compare(fakeCapture.calls, ["system"])
        verify(fakeVideo.screenCapture.captureAudio)
        compare(button.text, "Disable computer sound sharing")
        mouseClick(button)
        compare(fakeCapture.typeForRegionSharing, SystemAudioCapture.NoApplication)
        compare(fakeCapture.calls, ["system", "stop"])
        verify(!fakeVideo.screenCapture.captureAudio)
    }

    function test_entryAudioButtonByType_data() {
        return [
            { tag: "region", type: VideoDeviceInfo.Region, sub: false, button: true },
            { tag: "screen shared at once", type: VideoDeviceInfo.Screen, sub: false, button: true },
            { tag: "screen page", type: VideoDeviceInfo.Screen, sub: true, button: false },
            { tag: "application", type: VideoDeviceInfo.Application, sub: true, button: false },
            { tag: "no sound capture", type: VideoDeviceInfo.Region, sub: false, button: false, noCapture: true }
        ]
    }

    function test_entryAudioButtonByType(data) {
        fakeCapture.isFeatureAvailable = !data.noCapture
        const entry = createTemporaryObject(entryComponent, testCase, { type: data.type, isOfferingSubView: data.sub })
        compare(!!entry.audioButtonLoader.item, data.button)
    }

    function test_sharedOnlyAfterSettling() {
        const device = screenModel.getFirstAvailable()
        const info = createTemporaryObject(deviceInfoComponent, testCase, { device: device })
        compare(info.name, "Screen 1")
        fakeVideo.enableScreenInput = true
        fakeVideo.screenCapture.device = device
        verify(info.isSelectedDevice)
        compare(info.isActivelySharedDevice, false)
        tryCompare(info, "isActivelySharedDevice", true)
        fakeVideo.enableScreenInput = false
        compare(info.isActivelySharedDevice, false)
    }

    function test_activelyShared_data() {
        return [
            { tag: "just selected", selected: true, running: true, ms: 99, expected: false },
            { tag: "settled", selected: true, running: true, ms: 100, expected: true },
            { tag: "not running", selected: true, running: false, ms: 500, expected: false },
            { tag: "another device", selected: false, running: true, ms: 500, expected: false }
        ]
    }

    function test_activelyShared(data) {
        compare(StageArithmetic.activelyShared(data.selected, data.running, data.ms), data.expected)
    }

    // Refused with Escape the prepared share is dropped; "Start sharing" starts it and the
    // warning never comes again; Enter does the same.
    function test_fullScreenWarning_data() {
        return [
            { tag: "Escape", action: "escape", starts: 0, resets: 1, info: true },
            { tag: "close button", action: "close", starts: 0, resets: 1, info: true },
            { tag: "Start sharing", action: "start", starts: 1, resets: 0, info: false },
            { tag: "Return", action: "return", starts: 1, resets: 0, info: false }
        ]
    }

    function test_fullScreenWarning(data) {
        const dialog = createTemporaryObject(dialogComponent, testCase)
        dialog.open()
        tryVerify(function () { return dialog.item && dialog.item.isOpen })
        const start = findChild(dialog.item.panel, "buttonScreenShareSensitiveInformationStart")
        compare(start.text, "Start sharing")
        if (data.action === "escape")
            keyClick(Qt.Key_Escape)
        else if (data.action === "return")
            keyClick(Qt.Key_Return)
        else if (data.action === "close")
            mouseClick(findChild(dialog.item.panel, "buttonScreenShareSensitiveInformationClose"))
        else
            mouseClick(start)
        tryVerify(function () { return !dialog.active })
        compare(fakeVideo.screenStarts, data.starts)
        compare(fakeVideo.resets, data.resets)
        compare(fullScreenInfo.value, data.info)
    }

    function test_noIndexWindowsWithOneScreen() {
        compare(Qt.application.screens.length, 1)
        const stack = createTemporaryObject(stackComponent, testCase)
        stack.push(stack.screenPage, false)
        verify(stack.showScreenIndexInfo)
        const loader = createTemporaryQmlObject("import Korvanta.Components.Stage.MediaShare\nScreenIndexInfoLoader { load: true; show: true }", testCase)
        verify(!loader.isAllowedToLoad)
        wait(300) // longer than the load delay: still nothing
        verify(!loader.item)
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }

    Component {
        id: menuComponent
        ContextMenuMediaShare {}
    }

    // The menu closes on a selection and reopens at its root page; "Stop" shows while something
    // is shared and stops it.
    function test_menuClosesOnSelectionAndReopensAtTheRoot() {
        const menu = createTemporaryObject(menuComponent, testCase)
        menu.open()
        tryVerify(function () { return menu.isOpen })
        const stack = menu.stackView
        stack.push(stack.screenPage, false)
        fakeVideo.toggleResult = true
        mouseClick(findChild(stack.screenPage.item, "videoDevicePreviewButton"))
        tryVerify(function () { return !menu.isOpen })
        compare(stack.currentView, stack.options)
        fakeVideo.enableScreenInput = true
        menu.open()
        tryVerify(function () { return menu.isOpen })
        const stop = findChild(menu.panel, "footerMediaShareStopButton")
        verify(stop && stop.visible)
        mouseClick(stop)
        compare(fakeVideo.resets, 1)
        tryVerify(function () { return !menu.isOpen })
    }
}
