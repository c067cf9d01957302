import QtQuick
import QtTest
import qtvexo
import Korvanta.Style.Tokens
import Korvanta.Components
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The region share frame: where its capture lies, its states and keys, the whiteboard's strokes
// on real canvases, where a new or stored frame goes, and what its end does to the share.
TestCase {
    id: testCase
    name: "RegionWindow"
    visible: true
    when: windowShown
    width: 400
    height: 300

    // The main window as the region window reads it.
    QtObject {
        id: app
        property bool regionSelectionWindowOpen: true
        property QtObject video: QtObject {
            id: fakeVideo
            property bool enableScreenInput: false
            property int resets: 0
            property int regionStops: 0
            property QtObject screenCapture: QtObject {
                id: fakeCapture
                property rect captureRegion: Qt.rect(0, 0, 0, 0)
                property int captureRegionScreen: -1
                property bool freezeCapture: false
            }
            function stopAndResetMediaInput() {
                ++resets
                enableScreenInput = false
                app.regionSelectionWindowOpen = false
            }
            function stopRegionShare() {
                ++regionStops
                enableScreenInput = false
            }
        }
        property QtObject settings: QtObject {
            property QtObject captureRegionRect: QtObject {
                id: storedRect
                property var value: undefined
            }
        }
        property QtObject audio: QtObject {
            property bool isMediaSharingWithAudio: false
        }
    }

    // Its property turns null once the object is gone.
    QtObject {
        id: watcher
        property QtObject watched: null
    }

    Component {
        id: windowComponent
        RegionSelectWindow {}
    }

    Component {
        id: overlayComponent
        DrawOverlay {
            width: 200
            height: 120
            lineWidth: 10
            drawColor: "#ff0000"
        }
    }

    function init() {
        fakeVideo.enableScreenInput = false
        fakeVideo.resets = 0
        fakeVideo.regionStops = 0
        fakeCapture.freezeCapture = false
        app.regionSelectionWindowOpen = true
        storedRect.value = Qt.rect(100, 80, 500, 300)
    }

    function createWindow() {
        const window = createTemporaryObject(windowComponent, testCase)
        verify(window)
        tryVerify(function () { return window.visible })
        return window
    }

    function test_captureArea_data() {
        return [
            { tag: "title bar, ratio 1", x: 100, y: 50, w: 400, h: 300, title: 32, dpr: 1,
              expected: { x: 110, y: 89, width: 380, height: 251 } },
            { tag: "title bar, ratio 2: one more pixel each side", x: 100, y: 50, w: 400, h: 300, title: 32, dpr: 2,
              expected: { x: 111, y: 90, width: 378, height: 249 } },
            { tag: "title bar hidden", x: 0, y: 0, w: 300, h: 150, title: 0, dpr: 1,
              expected: { x: 10, y: 10, width: 280, height: 130 } },
            { tag: "ratio 1.5 counts as high", x: 0, y: 0, w: 300, h: 150, title: 32, dpr: 1.5,
              expected: { x: 11, y: 40, width: 278, height: 99 } },
            { tag: "too small never negative", x: 5, y: 5, w: 10, h: 20, title: 32, dpr: 1,
              expected: { x: 15, y: 44, width: 0, height: 0 } }
        ]
    }

    function test_captureArea(data) {
        compare(StageArithmetic.regionCaptureArea(data.x, data.y, data.w, data.h, data.title, data.dpr), data.expected)
    }

    function test_shareState_data() {
        return [
            { tag: "not sharing", sharing: false, changing: false, frozen: false, expected: "stopped" },
            { tag: "not sharing, moved", sharing: false, changing: true, frozen: false, expected: "stopped" },
            { tag: "not sharing, paused left over", sharing: false, changing: false, frozen: true, expected: "stopped" },
            { tag: "sharing", sharing: true, changing: false, frozen: false, expected: "started" },
            { tag: "sharing, moved", sharing: true, changing: true, frozen: false, expected: "paused" },
            { tag: "sharing, paused", sharing: true, changing: false, frozen: true, expected: "paused" },
            { tag: "sharing, paused and moved", sharing: true, changing: true, frozen: true, expected: "paused" }
        ]
    }

    function test_shareState(data) {
        compare(StageArithmetic.regionShareState(data.sharing, data.changing, data.frozen), data.expected)
    }

    // Points on a horizontal line, 10 px apart from x = 20.
    function line(count) {
        const points = []
        for (let i = 0; i < count; ++i)
            points.push({ x: 20 + 10 * i, y: 50 })
        return points
    }

    function test_smoothing_data() {
        return [
            { tag: "1 point: dot", count: 1, dot: { x: 20, y: 50, radius: 2 } },
            { tag: "3 points: dot at their mean", count: 3, dot: { x: 30, y: 50, radius: 2 } },
            { tag: "6 points: still a dot at the first mean", count: 6, dot: { x: 30, y: 50, radius: 2 } },
            { tag: "7 points: one curve to the last mean", count: 7,
              start: { x: 30, y: 50 }, curves: [{ cx: 60, cy: 50, x: 80, y: 50 }] },
            { tag: "12 points: midpoints, then the last", count: 12,
              start: { x: 30, y: 50 }, curves: [{ cx: 60, cy: 50, x: 75, y: 50 }, { cx: 90, cy: 50, x: 120, y: 50 }] }
        ]
    }

    function test_smoothing(data) {
        const shape = StageArithmetic.smoothStroke(line(data.count), 4)
        if (data.dot) {
            compare(shape.dot, data.dot)
            verify(!shape.curves)
        } else {
            verify(!shape.dot)
            compare(shape.start, data.start)
            compare(shape.curves, data.curves)
        }
    }

    function test_smoothingOfNothing() {
        compare(StageArithmetic.smoothStroke([], 4), null)
    }

    function test_geometry_data() {
        const screens = [{ x: 0, y: 0, width: 1000, height: 800 }, { x: 1000, y: 0, width: 1000, height: 800 }]
        return [
            { tag: "stored on the second screen", stored: { x: 1200, y: 100, width: 400, height: 300 }, screens: screens,
              expected: { x: 1200, y: 100, width: 400, height: 300, fromStore: true } },
            { tag: "grown to the minimum", stored: { x: 10, y: 10, width: 100, height: 50 }, screens: screens,
              expected: { x: 10, y: 10, width: 300, height: 150, fromStore: true } },
            { tag: "25 px left on screen is enough", stored: { x: -375, y: 0, width: 400, height: 300 }, screens: screens,
              expected: { x: -375, y: 0, width: 400, height: 300, fromStore: true } },
            { tag: "24 px is not", stored: { x: -376, y: 0, width: 400, height: 300 }, screens: screens,
              expected: { x: 300, y: 240, width: 400, height: 320, fromStore: false } },
            { tag: "far off screen", stored: { x: 90000, y: 90000, width: 400, height: 300 }, screens: screens,
              expected: { x: 300, y: 240, width: 400, height: 320, fromStore: false } },
            { tag: "empty", stored: { x: 0, y: 0, width: 0, height: 0 }, screens: screens,
              expected: { x: 300, y: 240, width: 400, height: 320, fromStore: false } },
            { tag: "NaN", stored: { x: NaN, y: 0, width: 400, height: 300 }, screens: screens,
              expected: { x: 300, y: 240, width: 400, height: 320, fromStore: false } },
            { tag: "none stored", stored: undefined, screens: screens,
              expected: { x: 300, y: 240, width: 400, height: 320, fromStore: false } },
            { tag: "small screen keeps the minimum", stored: null, screens: [{ x: 0, y: 0, width: 500, height: 300 }],
              expected: { x: 100, y: 75, width: 300, height: 150, fromStore: false } }
        ]
    }

    function test_geometry(data) {
        compare(StageArithmetic.regionWindowGeometry(data.stored, data.screens, 300, 150, 25), data.expected)
    }

    function test_windowSetUpAndCapture() {
        const window = createWindow()
        compare(window.x, 100)
        compare(window.y, 80)
        compare(window.width, 500)
        compare(window.height, 300)
        verify(window.windowFlagStaysOnTop)
        verify(window.windowFlagNoDropShadow)
        // The capture follows the frame: 10 px inside, 39 px below the top.
        const dpr = window.devicePixelRatio > 1 ? 1 : 0
        compare(fakeCapture.captureRegion, Qt.rect(110 + dpr, 119 + dpr, 480 - 2 * dpr, 251 - 2 * dpr))
        compare(fakeCapture.captureRegionScreen, window.screenIndex)
        window.x = 150
        tryCompare(fakeCapture.captureRegion, "x", 160 + dpr)
        compare(storedRect.value.x, 150)
        verify(window.title.indexOf(" - Share screen region") > 0, window.title)
    }

    function test_unusableStoredGeometryWarns() {
        storedRect.value = Qt.rect(NaN, 0, 400, 300)
        ignoreWarning(/region window: stored geometry unusable/)
        const window = createWindow()
        verify(window.width >= 300 && window.height >= 150)
    }

    function test_states_data() {
        return [
            { tag: "stopped", sharing: false, frozen: false, text: "Share screen region",
              color: "colorFeedbackInfoBase", cutout: false, freeze: false },
            { tag: "started", sharing: true, frozen: false, text: "Region is being shared",
              color: "colorFeedbackDangerDark1", cutout: true, freeze: false },
            { tag: "paused by the user", sharing: true, frozen: true, text: "Paused",
              color: "colorFeedbackWarningBase", cutout: true, freeze: true }
        ]
    }

    function test_states(data) {
        const window = createWindow()
        fakeVideo.enableScreenInput = data.sharing
        window.captureFrozen = data.frozen
        const status = findChild(window.contentItem, "regionSelectWindowStatusText")
        compare(status.text, data.text)
        const frame = findChild(window.contentItem, "regionSelectWindowFrame")
        verify(Qt.colorEqual(frame.border.color, window.stateColor))
        verify(Qt.colorEqual(window.stateColor, DesignTokens[data.color]), data.color)
        compare(window.inputCutoutEnabled, data.cutout)
        compare(fakeCapture.freezeCapture, data.freeze)
        compare(findChild(window.contentItem, "regionSelectWindowTint").visible, !data.sharing)
        compare(findChild(window.contentItem, "regionSelectWindowPauseButton").visible, data.sharing)
        compare(window.captureFrozenDueToGeometryChanges, false)
    }

    function test_shareButtonStarts() {
        const window = createWindow()
        const button = findChild(window.contentItem, "regionSelectWindowShareButton")
        verify(button.activeFocus)
        mouseClick(button)
        verify(fakeVideo.enableScreenInput)
        compare(window.inputCutout, Qt.rect(10, 39, 480, 251))
    }

    function test_movingPausesOnlyThePicture() {
        const window = createWindow()
        fakeVideo.enableScreenInput = true
        // A press on the frame's title bar starts a move.
        mousePress(window.contentItem, 200, 20)
        tryVerify(function () { return window.moving })
        compare(window.captureState, "paused")
        verify(window.captureFrozenDueToGeometryChanges)
        verify(fakeCapture.freezeCapture)
        compare(window.inputCutoutEnabled, false)
        mouseRelease(window.contentItem, 200, 20)
        tryVerify(function () { return !window.moving })
        compare(window.captureState, "started")
        verify(!fakeCapture.freezeCapture)
        // Paused by the user, a move keeps the pause and is no pause of its own.
        window.captureFrozen = true
        mousePress(window.contentItem, 200, 20)
        tryVerify(function () { return window.moving })
        compare(window.captureState, "paused")
        compare(window.captureFrozenDueToGeometryChanges, false)
        mouseRelease(window.contentItem, 200, 20)
        compare(window.captureState, "paused")
    }

    function test_keys() {
        const window = createWindow()
        window.requestActivate()
        tryVerify(function () { return window.active })
        // Before sharing the keys do nothing.
        keyClick(Qt.Key_D)
        verify(!window.annotate)
        keyClick(Qt.Key_P)
        verify(!window.captureFrozen)
        fakeVideo.enableScreenInput = true
        keyClick(Qt.Key_P)
        verify(window.captureFrozen)
        keyClick(Qt.Key_P)
        verify(!window.captureFrozen)
        // Colours only in whiteboard mode.
        keyClick(Qt.Key_3)
        verify(Qt.colorEqual(window.drawColor, "#ff1744"))
        keyClick(Qt.Key_D)
        verify(window.annotate)
        compare(window.inputCutoutEnabled, false)
        const colours = ["#ff1744", "#14cc73", "#fb8b24", "#28acff"]
        for (let i = 4; i >= 1; --i) {
            keyClick(Qt.Key_0 + i)
            verify(Qt.colorEqual(window.drawColor, colours[i - 1]), "key " + i)
        }
        verify(findChild(window.contentItem, "regionSelectWindowColor0").visible)
        // In whiteboard mode a click inside the frame draws; C takes the drawing away.
        mouseClick(window.drawOverlay, 40, 40)
        tryCompare(window.drawOverlay, "strokeCount", 1)
        keyClick(Qt.Key_C)
        compare(window.drawOverlay.strokeCount, 0)
        mouseClick(window.drawOverlay, 40, 40)
        tryCompare(window.drawOverlay, "strokeCount", 1)
        // Leaving whiteboard mode erases the drawing.
        keyClick(Qt.Key_D)
        verify(!window.annotate)
        compare(window.drawOverlay.strokeCount, 0)
        compare(window.inputCutoutEnabled, true)
    }

    function test_stopSharingKeepsTheWindow() {
        const window = createWindow()
        fakeVideo.enableScreenInput = true
        window.annotate = true
        window.captureFrozen = true
        const stop = findChild(window.contentItem, "regionSelectWindowStopButton")
        compare(stop.text, "Stop sharing")
        mouseClick(stop)
        compare(fakeVideo.regionStops, 1)
        compare(fakeVideo.resets, 0)
        verify(!window.annotate)
        verify(!window.captureFrozen)
        compare(stop.text, "Close")
        verify(app.regionSelectionWindowOpen)
    }

    // The user's close resets the prepared share; a window that the loader deletes after the flag
    // was cleared (another share was chosen) leaves the new share alone.
    function test_teardown_data() {
        return [
            { tag: "closed by the user before sharing", userClose: true, flagCleared: false, resets: 1 },
            { tag: "destroyed after the flag was cleared", userClose: false, flagCleared: true, resets: 0 },
            { tag: "destroyed while still meant to be open", userClose: false, flagCleared: false, resets: 1 }
        ]
    }

    function test_teardown(data) {
        const window = windowComponent.createObject(testCase)
        tryVerify(function () { return window.visible })
        if (data.userClose) {
            mouseClick(findChild(window.contentItem, "regionSelectWindowStopButton"))
            compare(fakeVideo.resets, 1)
        }
        if (data.flagCleared)
            app.regionSelectionWindowOpen = false
        watcher.watched = window
        window.destroy()
        tryVerify(function () { return watcher.watched === null })
        compare(fakeVideo.resets, data.resets)
    }

    function pixelIsRed(image, x, y) {
        const c = image.pixel(x, y)
        return c.r > 0.8 && c.g < 0.2 && c.b < 0.2 && c.a > 0.8
    }

    function drawStroke(overlay, count) {
        const points = line(count)
        mousePress(overlay, points[0].x, points[0].y)
        for (let i = 1; i < points.length; ++i)
            mouseMove(overlay, points[i].x, points[i].y, -1, Qt.LeftButton)
        mouseRelease(overlay, points[points.length - 1].x, points[points.length - 1].y)
    }

    // 6 points (x = 20 … 70) draw a dot at their first mean (30, 50); 7 points a line from 30 to 80.
    function test_strokePixels_data() {
        return [
            { tag: "6 points: a dot", count: 6, red: [[30, 50]], clear: [[45, 50], [55, 50]] },
            { tag: "7 points: a curve", count: 7, red: [[30, 50], [55, 50], [78, 50]], clear: [[55, 40], [100, 50]] }
        ]
    }

    function test_strokePixels(data) {
        const overlay = createTemporaryObject(overlayComponent, testCase)
        drawStroke(overlay, data.count)
        tryVerify(function () {
            const image = grabImage(overlay)
            return data.red.every(function (p) { return pixelIsRed(image, p[0], p[1]) })
        }, 5000, "stroke painted")
        const image = grabImage(overlay)
        data.clear.forEach(function (p) { verify(!pixelIsRed(image, p[0], p[1]), "clear at " + p) })
        compare(overlay.strokePoints.length, 0)
        // A second stroke keeps the first; clear() takes both.
        overlay.clear()
        tryVerify(function () { return !pixelIsRed(grabImage(overlay), 30, 50) }, 5000, "cleared")
    }

    function test_rightClickPoints() {
        const overlay = createTemporaryObject(overlayComponent, testCase)
        mouseClick(overlay, 100, 60, Qt.RightButton)
        const pointer = findChild(overlay, "drawPointerDot")
        verify(pointer)
        compare(pointer.parent.targetX, 100)
        compare(pointer.parent.targetY, 60)
        compare(overlay.strokePoints.length, 0)
    }
}
