import QtQuick
import QtQuick.Templates as T
import QtTest
import Quintel
import Quintel.Controls

// The focus inspector's rows, freeze, pure and retain modes, its marker and title, its escaped
// texts; the QA checker's four checks and its report; the window's switchable overlays and the
// redraw enforcer; the tint rectangles and the crosshair.
Item {
    id: root
    width: 400
    height: 300

    Rectangle { id: first; objectName: "first"; width: 50; height: 20; activeFocusOnTab: true }
    Rectangle { id: second; objectName: "second"; y: 30; width: 50; height: 20; activeFocusOnTab: true }
    Item { id: spare; objectName: "<img src='http://example.com/x.png'>"; property string _: "<b>debug</b>" }

    Component { id: afiComponent; AFIInsight {} }
    Component { id: qaComponent; QuintelQA { updateRate: 40 } }
    Component { id: fpsComponent; FPS {} }

    Component {
        id: windowComponent
        QuintelWindowBase {
            width: 240
            height: 160
            visible: true
            Rectangle { objectName: "focusable"; x: 30; y: 20; width: 60; height: 25; activeFocusOnTab: true }
            readonly property Item overlay: T.Overlay.overlay
        }
    }

    Component {
        id: tintComponent
        Item {
            property alias sibling: sibling
            property alias onSibling: onSibling
            property alias onParent: onParent
            width: 200
            height: 100
            Rectangle { id: sibling; x: 30; y: 40; width: 70; height: 20 }
            DebugRectangle { id: onSibling; target: sibling; showSize: true }
            DebugRectangle { id: onParent }
        }
    }

    Component {
        id: geometryComponent
        Item {
            property alias overlay: overlay
            width: 80
            height: 50
            GeometryDebugOverlay { id: overlay }
        }
    }

    Component {
        id: crosshairComponent
        Crosshair { width: 100; height: 60; lineWidth: 2 }
    }

    TestCase {
        name: "DebugOverlays"
        when: windowShown

        function cleanup() {
            QuintelDebug.loadAFIDebugger = false
            QuintelDebug.runQuintelQA = false
            QuintelDebug.debugLayoutBounds = false
            QuintelDebug.debugOverlayOpacity = 0.3
        }

        function openInspector() {
            QuintelDebug.loadAFIDebugger = true
            var afi = createTemporaryObject(afiComponent, root)
            tryVerify(function () { return afi.item !== null })
            return afi.item
        }

        function rowCount(tracker) {
            return tracker.logBuffer.split("<tr>").length - 1
        }

        function test_offByDefault() {
            var afi = createTemporaryObject(afiComponent, root)
            verify(!afi.active)
            compare(afi.item, null)
        }

        function test_rowsFreezePureRetain() {
            var tracker = openInspector()
            verify(!tracker.hasLogEntries)
            first.forceActiveFocus()
            tryVerify(function () { return tracker.activeFocusItem === first })
            verify(tracker.hasLogEntries)
            // The focus row and one row per ancestor.
            verify(rowCount(tracker) > 1)
            verify(tracker.logOutput.indexOf("<tr bgcolor='DarkSlateGrey'>") === 0)

            tracker.pure = true
            verify(!tracker.hasLogEntries)
            second.forceActiveFocus()
            tryVerify(function () { return tracker.activeFocusItem === second })
            compare(rowCount(tracker), 1)

            tracker.freeze = true
            first.forceActiveFocus()
            wait(50)
            compare(tracker.activeFocusItem, second)
            compare(rowCount(tracker), 1)
            tracker.freeze = false
            compare(tracker.activeFocusItem, first)

            tracker.retain = true
            second.forceActiveFocus()
            tryVerify(function () { return tracker.activeFocusItem === second })
            first.forceActiveFocus()
            tryVerify(function () { return tracker.activeFocusItem === first })
            compare(rowCount(tracker), 2)
        }

        function test_titleAndMarker() {
            var tracker = openInspector()
            var outputWindow = null
            for (var i = 0; i < tracker.data.length; ++i) {
                if (tracker.data[i].windowFlagStaysOnTop !== undefined)
                    outputWindow = tracker.data[i]
            }
            verify(outputWindow !== null)
            tracker.freeze = true
            tracker.pure = true
            verify(outputWindow.title.indexOf("(Frozen) (Pure) AFI-Insight is watching: ") === 0)

            tracker.pure = false
            tracker.freeze = false
            first.forceActiveFocus()
            tryVerify(function () { return tracker.hasLogEntries })
            var link = "marker://" + JSON.stringify({ x: 0, y: 0, width: 50, height: 20 })
            tracker.activateLink(link)
            compare(tracker.markerRect, Qt.rect(0, 0, 50, 20))
            tracker.activateLink(link)
            compare(tracker.markerRect, Qt.rect(0, 0, 0, 0))
            tracker.activateLink("other://{\"x\":1}")
            compare(tracker.markerRect, Qt.rect(0, 0, 0, 0))
        }

        // A participant's name in an item's texts adds no markup to the log.
        function test_itemTextsAreEscaped() {
            var tracker = openInspector()
            var cells = tracker.composeItemTableData(spare, "#333", "")
            verify(cells.indexOf("<img") < 0, cells)
            verify(cells.indexOf("&lt;img src=&#39;http://example.com/x.png&#39;&gt;") >= 0, cells)
            verify(cells.indexOf("&lt;b&gt;debug&lt;/b&gt;") >= 0, cells)
            verify(cells.indexOf("<a style='color:#fff;text-decoration: none;' href='marker://") >= 0)
            verify(cells.indexOf("<td style='text-align: center;' bgcolor='#222'>-</td>") >= 0)
        }

        Component {
            id: issuesComponent
            Item {
                width: 200
                height: 100
                Rectangle { width: 10; height: 10; Accessible.role: Accessible.Button }
                Rectangle { width: 10; height: 10; Accessible.role: Accessible.Button; Accessible.name: "<b>Bold</b>" }
                Text { text: "tr_leave_room" }
                Button { width: 20; height: 20 }
            }
        }

        function test_qaChecksAndReport() {
            var content = createTemporaryObject(issuesComponent, root)
            QuintelDebug.runQuintelQA = true
            var qa = createTemporaryObject(qaComponent, root)
            ignoreWarning(/QuintelQA collected a new issue: accessible .*accessible name label missing/)
            ignoreWarning(/QuintelQA collected a new issue: accessible name .*HTML tag contamination/)
            ignoreWarning(/QuintelQA collected a new issue: localization .*translation missing/)
            ignoreWarning(/QuintelQA collected a new issue: button .*label or tooltip missing/)
            tryVerify(function () {
                var count = 0
                for (var key in qa.accumulatedIssues)
                    ++count
                return count === 4
            })
            wait(120)
            ignoreWarning(/^. accessible \|/)
            ignoreWarning(/^. accessible name \|/)
            ignoreWarning(/^. localization \|/)
            ignoreWarning(/^. button \|/)
            ignoreWarning(/^- Issue:.*accessible name label missing/)
            ignoreWarning(/^- Issue:.*HTML tag contamination/)
            ignoreWarning(/^- Issue:.*translation missing/)
            ignoreWarning(/^- Issue:.*label or tooltip missing/)
            ignoreWarning("QuintelQA issues found: 4")
            QuintelDebug.runQuintelQA = false
            compare(qa.accumulatedIssues, null)
            content.destroy()
        }

        function test_qaPassesWithoutIssues() {
            QuintelDebug.runQuintelQA = true
            var qa = createTemporaryObject(qaComponent, root)
            wait(100)
            QuintelDebug.runQuintelQA = false
            compare(qa.accumulatedIssues, null)
        }

        function test_fpsColours_data() {
            return [
                { tag: "15", fps: 15, color: Qt.rgba(1, 0, 0, 1) },
                { tag: "37", fps: 37, color: Qt.rgba(0.5, 0.5, 0, 1) },
                { tag: "60", fps: 60, color: Qt.rgba(0.5, 0.5, 0.5, 1) },
                { tag: "80", fps: 80, color: Qt.rgba(1, 0, 1, 1) }
            ]
        }

        function test_fpsColours(data) {
            var fps = createTemporaryObject(fpsComponent, root)
            compare(fps.colorFor(data.fps), data.color)
        }

        function openWindow() {
            var window = createTemporaryObject(windowComponent, root)
            window.requestActivate()
            tryVerify(function () { return window.active })
            return window
        }

        // The window's overlay loader whose loaded item has the given member.
        function overlayWith(window, member) {
            var loaders = overlayLoaders(window)
            for (var i = 0; i < loaders.length; ++i) {
                if (loaders[i].item && loaders[i].item[member] !== undefined)
                    return loaders[i]
            }
            return null
        }

        function overlayLoaders(window) {
            var loaders = []
            var items = window.overlay.children
            for (var i = 0; i < items.length; ++i) {
                if (items[i].sourceComponent !== undefined && items[i].z === 999)
                    loaders.push(items[i])
            }
            return loaders
        }

        function test_windowOverlaysLoadAndUnload() {
            var window = openWindow()
            // Focus inspector, focus overlay, frame-rate overlay and QA checker, all unloaded by
            // default.
            var loaders = overlayLoaders(window)
            compare(loaders.length, 4)
            for (var i = 0; i < loaders.length; ++i)
                compare(loaders[i].item, null)

            window.showAFIOverlay = true
            var afi = overlayWith(window, "focusItem")
            verify(afi !== null)
            compare(afi.width, window.width)
            compare(afi.height, window.height)
            var focusable = window.contentItem.children[0]
            focusable.forceActiveFocus()
            tryCompare(afi.item, "focusItem", focusable)
            var crosshair = afi.item.children[0]
            tryCompare(crosshair, "x", 30)
            compare(crosshair.y, 20)
            compare(crosshair.width, 60)
            compare(crosshair.height, 25)
            compare(crosshair.lineWidth, 1)
            verify(overlayWith(window, "value") === null)

            window.showFPSOverlay = true
            var fps = overlayWith(window, "value")
            verify(fps !== null)
            compare(fps.x, Platform.mobileDeviceUtils.safeArea.marginLeft)
            compare(fps.y, Platform.mobileDeviceUtils.safeArea.marginTop)

            window.showAFIOverlay = false
            compare(afi.item, null)
            verify(fps.item !== null)
            window.showFPSOverlay = false
            compare(fps.item, null)
        }

        function test_redrawEnforcerTurnsWhileSwitchedOn() {
            var window = openWindow()
            var enforcer = null
            var items = window.overlay.children
            for (var i = 0; i < items.length; ++i) {
                if (items[i].sourceComponent === undefined && items[i].width === 1 && items[i].opacity === 0)
                    enforcer = items[i]
            }
            verify(enforcer !== null)
            verify(!enforcer.visible)
            var still = enforcer.rotation
            window.enableRedrawEnforcer = true
            verify(enforcer.visible)
            var frames = 0
            window.frameSwapped.connect(function () { ++frames })
            // Nothing else changes in the window, so every frame is the enforcer's doing.
            tryVerify(function () { return frames >= 5 })
            tryVerify(function () { return enforcer.rotation !== still })
            window.enableRedrawEnforcer = false
            verify(!enforcer.visible)
            var stopped = enforcer.rotation
            wait(100)
            compare(enforcer.rotation, stopped)
        }

        function test_debugRectangleOpacity_data() {
            return [
                { tag: "library default", opacity: 0.3, max: 1, expected: 0.3 },
                { tag: "raised", opacity: 0.6, max: 1, expected: 0.6 },
                { tag: "capped by maxOpacity", opacity: 0.6, max: 0.1, expected: 0.1 },
                { tag: "below the cap", opacity: 0.2, max: 0.5, expected: 0.2 }
            ]
        }

        function test_debugRectangleOpacity(data) {
            QuintelDebug.debugOverlayOpacity = data.opacity
            var holder = createTemporaryObject(tintComponent, root)
            holder.onSibling.maxOpacity = data.max
            var tint = holder.onSibling.item.children[0]
            fuzzyCompare(tint.opacity, data.expected, 1e-6)
            // The border stays opaque.
            compare(holder.onSibling.item.children[1].opacity, 1)
        }

        function test_debugRectangleGeometryAndColour() {
            var holder = createTemporaryObject(tintComponent, root)
            var onSibling = holder.onSibling
            compare(Qt.rect(onSibling.x, onSibling.y, onSibling.width, onSibling.height), Qt.rect(30, 40, 70, 20))
            var onParent = holder.onParent
            compare(Qt.rect(onParent.x, onParent.y, onParent.width, onParent.height), Qt.rect(0, 0, 200, 100))
            verify(Qt.colorEqual(onSibling.item.children[0].color, "red"))
            compare(onSibling.item.children[2].text, "70x20")
            verify(!onParent.item.children[2].visible)

            onSibling.color = "orange"
            onSibling.index = 4
            verify(Qt.colorEqual(onSibling.item.children[0].color, "purple"))
            onSibling.index = 9
            verify(Qt.colorEqual(onSibling.item.children[0].color, "orange"))
            verify(Qt.colorEqual(onSibling.item.children[1].border.color, "orange"))

            holder.sibling.visible = false
            verify(!onSibling.item.children[0].visible)
            onSibling.show = false
            compare(onSibling.item, null)
        }

        function test_geometryOverlayFollowsLayoutBounds() {
            var holder = createTemporaryObject(geometryComponent, root)
            compare(holder.overlay.item, null)
            QuintelDebug.debugLayoutBounds = true
            verify(holder.overlay.item !== null)
            compare(holder.overlay.width, 80)
            compare(holder.overlay.height, 50)
            QuintelDebug.debugLayoutBounds = false
            compare(holder.overlay.item, null)
        }

        // Each tick is centred on the middle of its edge and crosses it, half in and half out.
        function test_crosshairGeometry() {
            var crosshair = createTemporaryObject(crosshairComponent, root)
            compare(crosshair.color, Qt.rgba(0, 0, 0, 0))
            compare(crosshair.border.width, 2)
            compare(crosshair.border.color, Qt.rgba(1, 0, 1, 1))
            var expected = [
                Qt.rect(49, -10, 2, 20), Qt.rect(49, 50, 2, 20),
                Qt.rect(-10, 29, 20, 2), Qt.rect(90, 29, 20, 2)
            ]
            compare(crosshair.children.length, 4)
            for (var i = 0; i < expected.length; ++i) {
                var tick = crosshair.children[i]
                compare(Qt.rect(tick.x, tick.y, tick.width, tick.height), expected[i], "tick " + i)
                compare(tick.color, Qt.rgba(1, 0, 1, 1))
            }
            crosshair.length = 10
            crosshair.crosshairColor = "red"
            compare(Qt.rect(crosshair.children[3].x, crosshair.children[3].y,
                            crosshair.children[3].width, crosshair.children[3].height), Qt.rect(95, 29, 10, 2))
            verify(Qt.colorEqual(crosshair.children[0].color, "red"))
        }
    }
}
