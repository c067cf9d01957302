import QtQuick
import QtTest
import Korvanta.Components.QuickSetup
import Korvanta.Style.Tokens

// The quick setup's building blocks: the room cache that outlives the room, the camera preview's
// status order, the headline's accessible name and the grid's two columns.
Item {
    id: root
    width: 1600
    height: 900

    // The main window as the blocks see it: the current room and the video controller.
    QtObject {
        id: app
        property QtObject currentRoom: null
        property QtObject video: QtObject {
            id: video
            property real faceVideoAspectRatio: 0
        }
    }

    Component {
        id: roomComponent
        QtObject {
            property string name
        }
    }

    Component {
        id: cacheComponent
        CachedRoomInfo {}
    }

    // What the camera preview reports.
    Component {
        id: reportComponent
        QtObject {
            property bool cameraAccessDenied: false
            property bool cameraDisabled: false
            property bool noCameraAttached: false
            property bool captureError: false
            property bool invalidFrameSize: false
        }
    }

    Component {
        id: previewComponent
        CameraDevicePreview {
            width: 400
            height: 225
        }
    }

    Component {
        id: titleComponent
        QuickSetupTitle {
            width: 500
        }
    }

    Component {
        id: gridComponent
        GridLayoutQuickSetup {
            columnSpacing: 8
            rowSpacing: 0
        }
    }

    TestCase {
        id: testCase
        name: "QuickSetupBlocks"
        when: windowShown

        function init() {
            app.currentRoom = null
            video.faceVideoAspectRatio = 0
        }

        function room(name) {
            return createTemporaryObject(roomComponent, testCase, { name: name })
        }

        // Each step sets the room ("room": a name, or null for none) and/or the ratio, in order;
        // the cache starts after `before` steps.
        function test_cachedRoomInfo_data() {
            return [
                { tag: "no room, no ratio", before: [], after: [], name: "-", ratio: 0 },
                { tag: "a ratio of 0 is replaced by the first real one without a room", before: [],
                  after: [{ ratio: 0.5625 }], name: "-", ratio: 0.5625 },
                { tag: "without a room a second ratio is not taken", before: [{ ratio: 0.75 }],
                  after: [{ ratio: 0.5625 }], name: "-", ratio: 0.75 },
                { tag: "the room present at creation", before: [{ room: "Demo Room", ratio: 0.5625 }],
                  after: [], name: "Demo Room", ratio: 0.5625 },
                { tag: "a room entered later and its ratio", before: [{ ratio: 0.75 }],
                  after: [{ room: "Demo Room" }, { ratio: 0.5625 }], name: "Demo Room", ratio: 0.5625 },
                { tag: "leaving keeps the last name and ratio",
                  before: [{ room: "Demo Room", ratio: 0.5625 }], after: [{ room: null }, { ratio: 0.75 }],
                  name: "Demo Room", ratio: 0.5625 },
                { tag: "a renamed room", before: [{ room: "Demo Room", ratio: 0.5625 }],
                  after: [{ rename: "Board Room" }], name: "Board Room", ratio: 0.5625 },
            ]
        }

        function apply(steps) {
            for (const step of steps) {
                if (step.room !== undefined)
                    app.currentRoom = step.room === null ? null : room(step.room)
                if (step.rename !== undefined)
                    app.currentRoom.name = step.rename
                if (step.ratio !== undefined)
                    video.faceVideoAspectRatio = step.ratio
            }
        }

        function test_cachedRoomInfo(data) {
            apply(data.before)
            const cache = createTemporaryObject(cacheComponent, testCase)
            verify(cache)
            apply(data.after)
            compare(cache.roomName, data.name)
            fuzzyCompare(cache.faceVideoAspectRatio, data.ratio, 1e-9)
        }

        function test_cachedRoomInfoWithoutVideoController() {
            const saved = app.video
            app.video = null
            app.currentRoom = room("Demo Room")
            const cache = createTemporaryObject(cacheComponent, testCase)
            compare(cache.roomName, "Demo Room")
            compare(cache.faceVideoAspectRatio, 0)
            app.video = saved
        }

        function test_previewStatus_data() {
            return [
                { tag: "nothing reported", report: {}, status: CameraDevicePreview.Status.None, text: "", error: false },
                { tag: "access denied beats all",
                  report: { cameraAccessDenied: true, cameraDisabled: true, noCameraAttached: true, captureError: true },
                  status: CameraDevicePreview.Status.AccessDenied,
                  text: "korvanta is not allowed to access your camera", error: true },
                { tag: "turned off and missing reads turned off",
                  report: { cameraDisabled: true, noCameraAttached: true },
                  status: CameraDevicePreview.Status.Disabled, text: "Camera is turned off", error: false },
                { tag: "missing before a capture error", report: { noCameraAttached: true, captureError: true },
                  status: CameraDevicePreview.Status.NoCamera, text: "No camera connected", error: false },
                { tag: "capture error", report: { captureError: true },
                  status: CameraDevicePreview.Status.CaptureError, text: "The camera isn't responding", error: true },
                { tag: "invalid frame size", report: { invalidFrameSize: true },
                  status: CameraDevicePreview.Status.CaptureError, text: "The camera isn't responding", error: true },
            ]
        }

        function test_previewStatus(data) {
            const report = createTemporaryObject(reportComponent, testCase, data.report)
            const preview = createTemporaryObject(previewComponent, root, { preview: report })
            compare(preview.status, data.status)
            compare(preview.statusText, data.text)
            compare(preview.statusIsError, data.error)
            const label = findChild(preview, "cameraDevicePreviewStatus")
            compare(label.visible, data.text !== "")
            compare(label.text, data.text)
        }

        function test_previewFollowsTheReport() {
            const report = createTemporaryObject(reportComponent, testCase)
            const preview = createTemporaryObject(previewComponent, root, { preview: report })
            report.noCameraAttached = true
            compare(preview.statusText, "No camera connected")
            report.cameraDisabled = true
            compare(preview.statusText, "Camera is turned off")
            report.cameraDisabled = false
            report.noCameraAttached = false
            compare(preview.status, CameraDevicePreview.Status.None)
        }

        function test_previewIsFramed() {
            const preview = createTemporaryObject(previewComponent, root, { radius: 7 })
            const border = findChild(preview, "cameraDevicePreviewContrastBorder")
            verify(border)
            compare(border.radius, 7)
            compare(border.border.width, 1)
            verify(Qt.colorEqual(border.border.color, DesignTokens.colorBackgroundDividerBase))
            verify(Qt.colorEqual(border.color, "transparent"))
            compare(border.width, preview.width)
            compare(border.height, preview.height)
        }

        function test_previewWithoutReportAndHidden() {
            const preview = createTemporaryObject(previewComponent, root, { show: false, preview: null })
            compare(preview.status, CameraDevicePreview.Status.None)
            verify(!preview.visible)
        }

        function test_title() {
            const title = createTemporaryObject(titleComponent, root, { roomName: "Demo Room" })
            compare(title.headline, "You're about to join")
            const headline = findChild(title, "quickSetupHeadline")
            const name = findChild(title, "quickSetupRoomName")
            compare(headline.Accessible.name, "You're about to join: Demo Room")
            compare(headline.Accessible.role, Accessible.Heading)
            verify(headline.activeFocusOnTab)
            compare(name.text, "Demo Room")
            verify(name.Accessible.ignored)
            title.focusHeadline()
            verify(headline.activeFocus)
        }

        // Widths: the grid's width; two columns meet in the middle (left aligned right, right
        // aligned left), 1.2 to 1 by default; each at most the SM breakpoint (576) wide.
        function test_grid_data() {
            return [
                { tag: "two columns 1.2 to 1", width: 888, columns: 2, factor: 1.2, left: 480, right: 400 },
                { tag: "wide face video 1.4 to 1", width: 848, columns: 2, factor: 1.4, left: 490, right: 350 },
                { tag: "both capped at SM", width: 1500, columns: 2, factor: 1.2, left: 576, right: 576 },
                { tag: "one column", width: 400, columns: 1, factor: 1.2, left: 400, right: 400 },
                { tag: "one column capped at SM", width: 900, columns: 1, factor: 1.2, left: 576, right: 576 },
            ]
        }

        function test_grid(data) {
            const grid = createTemporaryObject(gridComponent, root,
                                               { width: data.width, columns: data.columns,
                                                 leftColumnPreferredWidth: data.factor })
            const left = findChild(grid, "quickSetupLeftColumn")
            const right = findChild(grid, "quickSetupRightColumn")
            tryVerify(function () { return left.width > 0 && right.width > 0 })
            fuzzyCompare(left.width, data.left, 1)
            fuzzyCompare(right.width, data.right, 1)
            if (data.columns === 2) {
                compare(left.y, right.y)
                fuzzyCompare(left.x + left.width + grid.columnSpacing, right.x, 1)
                // The pair is centred: spare width lies equally outside both.
                fuzzyCompare(left.x, (data.width - data.left - data.right - grid.columnSpacing) / 2, 1)
            } else {
                verify(right.y >= left.y + left.height)
                fuzzyCompare(left.x + left.width / 2, grid.width / 2, 1)
                fuzzyCompare(right.x + right.width / 2, grid.width / 2, 1)
            }
        }

        function test_gridContentSizesTheColumn() {
            const grid = createTemporaryObject(gridComponent, root, { width: 888 })
            const block = Qt.createQmlObject("import QtQuick; Rectangle { implicitWidth: 100; implicitHeight: 120 }",
                                             grid.leftContent.contentColumnItem)
            verify(block)
            tryCompare(grid.leftContent, "implicitHeight", 120)
            tryVerify(function () { return findChild(grid, "quickSetupLeftColumn").height >= 120 })
        }
    }
}
