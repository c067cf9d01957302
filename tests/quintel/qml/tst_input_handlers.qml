import QtQuick
import QtTest
import Quintel
import Quintel.Controls
import QuintelTest

// The small input handlers as a user meets them: the cursor and hover of a cursor area and its
// switch, hovering from the system cursor, one swipe per touch drag, right clicks only.
Item {
    id: root
    width: 400
    height: 300

    Component {
        id: cursorAreaComponent
        Item {
            property alias area: area
            x: 50
            y: 40
            width: 100
            height: 80
            CursorShapeArea {
                id: area
                anchors.fill: parent
                shape: Qt.PointingHandCursor
            }
        }
    }

    Component {
        id: desktopHoverComponent
        DesktopHoverHandler {
            x: 20
            y: 10
            width: 40
            height: 30
            windowPos: Qt.point(100, 50)
        }
    }

    Component {
        id: swipeComponent
        Item {
            property alias handler: handler
            width: 400
            height: 300
            HorizontalSwipeHandler { id: handler }
        }
    }

    Component {
        id: rightClickComponent
        MouseArea {
            property alias area: area
            width: 120
            height: 60
            cursorShape: Qt.PointingHandCursor
            acceptedButtons: Qt.NoButton
            RightClickArea { id: area }
        }
    }

    SignalSpy { id: cursorSpy; target: QuintelUtils; signalName: "cursorPosChanged" }
    SignalSpy { id: leftSpy; signalName: "leftSwipe" }
    SignalSpy { id: rightSpy; signalName: "rightSwipe" }
    SignalSpy { id: clickSpy; signalName: "clicked" }

    TestCase {
        name: "InputHandlers"
        when: windowShown

        function cleanup() {
            Platform.forcedUIMode = Platform.UIMode.UIModeAutomatic
            mouseMove(root, 399, 299)
        }

        // Moves the system cursor and waits until the library's cursor poll has seen it.
        function moveSystemCursor(x, y) {
            var before = cursorSpy.count
            QuintelTestHelper.setCursorPos(x, y)
            tryVerify(function () { return cursorSpy.count > before }, 2000, "cursor poll saw " + x + "," + y)
        }

        function test_cursorArea_data() {
            return [
                { tag: "over, active", x: 60, y: 40, active: true, hover: false, contains: true, shape: Qt.PointingHandCursor },
                { tag: "over, hoverEnabled", x: 60, y: 40, active: true, hover: true, contains: true, shape: Qt.PointingHandCursor },
                { tag: "over, switched off", x: 60, y: 40, active: false, hover: false, contains: false, shape: Qt.ArrowCursor },
                { tag: "beside, active", x: 120, y: 40, active: true, hover: false, contains: false, shape: Qt.ArrowCursor }
            ]
        }

        function test_cursorArea(data) {
            var holder = createTemporaryObject(cursorAreaComponent, root)
            var area = holder.area
            area.hoverEnabled = data.hover
            area.active = data.active
            verify(area.Accessible.ignored)
            verify(!area.activeFocusOnTab)
            mouseMove(holder, data.x, data.y)
            tryCompare(area, "containsMouse", data.contains)
            compare(QuintelTestHelper.windowCursorShape(root.Window.window), data.shape)
        }

        function test_cursorAreaSwitchedOffWhileHovered() {
            var holder = createTemporaryObject(cursorAreaComponent, root)
            var area = holder.area
            mouseMove(holder, 30, 30)
            tryCompare(area, "containsMouse", true)
            compare(QuintelTestHelper.windowCursorShape(root.Window.window), Qt.PointingHandCursor)
            area.active = false
            compare(area.containsMouse, false)
            mouseMove(holder, 31, 30)
            compare(QuintelTestHelper.windowCursorShape(root.Window.window), Qt.ArrowCursor)
            area.active = true
            mouseMove(holder, 32, 30)
            tryCompare(area, "containsMouse", true)
            compare(QuintelTestHelper.windowCursorShape(root.Window.window), Qt.PointingHandCursor)
        }

        // The handler's corner lies at (20, 10) in the scene and (120, 60) on the desktop; the
        // edges count as outside.
        function test_desktopHover_data() {
            return [
                { tag: "inside", x: 130, y: 70, hovered: true },
                { tag: "left edge", x: 120, y: 70, hovered: false },
                { tag: "top edge", x: 130, y: 60, hovered: false },
                { tag: "right edge", x: 160, y: 70, hovered: false },
                { tag: "bottom edge", x: 130, y: 90, hovered: false },
                { tag: "inside, disabled", x: 159, y: 89, hovered: true, disabled: true },
                { tag: "far away", x: 390, y: 290, hovered: false }
            ]
        }

        function test_desktopHover(data) {
            var handler = createTemporaryObject(desktopHoverComponent, root)
            handler.enabled = !data.disabled
            // From a spot on the other side first, so that the result is the cursor's doing.
            moveSystemCursor(data.hovered ? 7 : 140, data.hovered ? 3 : 75)
            compare(handler.hovered, !data.hovered)
            moveSystemCursor(data.x, data.y)
            compare(handler.hovered, data.hovered)
        }

        function test_desktopHoverWaitsForTheCursor() {
            var handler = createTemporaryObject(desktopHoverComponent, root)
            moveSystemCursor(135, 72)
            verify(handler.hovered)
            // Moving the window position alone decides nothing until the cursor moves again.
            handler.windowPos = Qt.point(300, 200)
            verify(handler.hovered)
            moveSystemCursor(136, 72)
            verify(!handler.hovered)
        }

        function test_swipe_data() {
            return [
                { tag: "left", from: 300, to: 60, left: 1, right: 0 },
                { tag: "right", from: 60, to: 300, left: 0, right: 1 }
            ]
        }

        // One continuous drag gives one swipe however many moves it has.
        function test_swipe(data) {
            var holder = createTemporaryObject(swipeComponent, root)
            leftSpy.clear()
            rightSpy.clear()
            leftSpy.target = holder.handler
            rightSpy.target = holder.handler
            var touch = touchEvent(holder)
            touch.press(0, holder, data.from, 150).commit()
            var steps = 8
            for (var i = 1; i <= steps; ++i) {
                // The moves need time between them to have a speed.
                wait(15)
                touch.move(0, holder, data.from + (data.to - data.from) * i / steps, 150).commit()
            }
            touch.release(0, holder, data.to, 150).commit()
            compare(leftSpy.count, data.left)
            compare(rightSpy.count, data.right)
        }

        function test_rightClick_data() {
            return [
                { tag: "right button", button: Qt.RightButton, clicks: 1 },
                { tag: "left button", button: Qt.LeftButton, clicks: 0 },
                { tag: "middle button", button: Qt.MiddleButton, clicks: 0 },
                { tag: "not interactive", button: Qt.RightButton, interactive: false, clicks: 0 },
                { tag: "touch device", button: Qt.RightButton, phone: true, clicks: 0 }
            ]
        }

        function test_rightClick(data) {
            if (data.phone)
                Platform.forcedUIMode = Platform.UIMode.UIModePhone
            var holder = createTemporaryObject(rightClickComponent, root)
            var area = holder.area
            if (data.interactive === false)
                area.interactive = false
            compare(area.width, 120)
            compare(area.height, 60)
            compare(area.cursorShape, Qt.PointingHandCursor)
            compare(area.enabled, !data.phone && data.interactive !== false)
            clickSpy.clear()
            clickSpy.target = area
            mouseClick(holder, 60, 30, data.button)
            compare(clickSpy.count, data.clicks)
        }
    }
}
