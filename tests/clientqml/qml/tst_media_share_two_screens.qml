import QtQuick
import QtTest
import qtvexo
import Korvanta.Style.Tokens
import Korvanta.Components
import Korvanta.Components.Stage.MediaShare

// With two screens (the right one at a device pixel ratio of 2): numbered screens, one index
// window per screen placed in its corner, the hovered screen's window highlighted; and the region
// frame capturing one pixel further in on the high-resolution screen.
TestCase {
    id: testCase
    name: "MediaShareTwoScreens"
    visible: true
    when: windowShown
    width: 800
    height: 600

    VideoDeviceFilterProxyModel {
        id: screenModel
        sourceModel: App.videoDeviceManager
        allowedTypes: [VideoDeviceInfo.Screen]
    }

    QtObject {
        id: app
        property bool regionSelectionWindowOpen: true
        property int raised: 0
        function raiseAndActivateWindow() { ++raised }
        property QtObject settings: QtObject {
            property QtObject layoutTypeScreenShareMenu: QtObject { property var value: 0 }
            property QtObject layoutGridItemWidthScreenShareMenu: QtObject { property var value: 296 }
            property QtObject captureRegionRect: QtObject { id: storedRect; property var value: undefined }
        }
        property QtObject video: QtObject {
            id: fakeVideo
            property bool regionCaptureSupported: true
            property bool flatScreenCaptureSupported: false
            property bool multiScreenCaptureSupported: true
            property bool screenInputPossible: true
            property bool enableScreenInput: false
            readonly property bool mediaShareInputEnabled: enableScreenInput
            property var screenCaptureDeviceProxyModel: screenModel
            readonly property int screenCaptureDeviceCount: screenModel.size
            property QtObject screenCapture: QtObject {
                id: fakeCapture
                property var device: null
                property rect captureRegion
                property int captureRegionScreen: -1
                property bool freezeCapture: false
            }
            function toggleMediaDeviceInput(device) { return true }
            function stopAndResetMediaInput() {}
            function stopRegionShare() {}
        }
    }

    Component {
        id: stackComponent
        StackViewMediaShare {}
    }

    Component {
        id: loaderComponent
        ScreenIndexInfoLoader {}
    }

    Component {
        id: regionComponent
        RegionSelectWindow {}
    }

    function test_screensAreNumbered() {
        compare(Qt.application.screens.length, 2)
        const stack = createTemporaryObject(stackComponent, testCase)
        stack.push(stack.screenPage, false)
        const page = stack.screenPage.item
        verify(page)
        tryVerify(function () {
            const found = []
            const collect = function (item) {
                if (item.objectName === "videoDeviceName")
                    found.push(item.text)
                for (let c = 0; c < item.children.length; ++c)
                    collect(item.children[c])
            }
            collect(page)
            found.sort()
            return JSON.stringify(found) === JSON.stringify(["Screen 1", "Screen 2"])
        }, 3000, "Screen 1 and Screen 2 on the page")
        verify(stack.showScreenIndexInfo)
    }

    // One frameless tool-tip window per screen, 200 ms after it is to show, in the screen's corner.
    function test_indexWindows() {
        const loader = createTemporaryObject(loaderComponent, testCase, { load: true, show: true })
        verify(loader.isAllowedToLoad)
        verify(!loader.item)
        tryVerify(function () { return loader.item !== null }, 3000, "loaded after the delay")
        const windows = loader.item.windows
        compare(windows.count, 2)
        for (let i = 0; i < 2; ++i) {
            const window = windows.objectAt(i)
            const screen = Qt.application.screens[i]
            compare(window.x, screen.virtualX + 16)
            compare(window.y, screen.virtualY + 16)
            verify(window.flags & Qt.ToolTip)
            verify(window.flags & Qt.WindowDoesNotAcceptFocus)
            verify(window.flags & Qt.WindowStaysOnTopHint)
            tryVerify(function () { return window.visible })
            compare(findChild(window.contentItem, "screenIndexInfoNumber").text, String(i + 1))
        }
        tryVerify(function () { return app.raised > 0 }, 3000, "main window raised again")
        loader.highlightIndex = 1
        const panel0 = findChild(windows.objectAt(0).contentItem, "screenIndexInfoPanel")
        const panel1 = findChild(windows.objectAt(1).contentItem, "screenIndexInfoPanel")
        verify(Qt.colorEqual(panel1.color, DesignTokens.colorFeedbackInfoBase))
        verify(!Qt.colorEqual(panel0.color, DesignTokens.colorFeedbackInfoBase))
        loader.show = false
        tryVerify(function () { return !windows.objectAt(0).visible && !windows.objectAt(1).visible })
    }

    function test_regionCaptureOnHighResolutionScreen_data() {
        return [
            { tag: "ratio 1", rect: Qt.rect(100, 100, 400, 300), expected: Qt.rect(110, 139, 380, 251) },
            { tag: "ratio 2", rect: Qt.rect(1100, 100, 400, 300), expected: Qt.rect(1111, 140, 378, 249) }
        ]
    }

    function test_regionCaptureOnHighResolutionScreen(data) {
        storedRect.value = data.rect
        const window = createTemporaryObject(regionComponent, testCase)
        tryCompare(fakeCapture, "captureRegion", data.expected)
    }
}
