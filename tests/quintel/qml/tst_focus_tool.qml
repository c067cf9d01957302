import QtQuick
import QtTest
import Quintel

Item {
    id: root
    width: 400
    height: 300

    Column {
        id: column
        Rectangle { id: first; width: 100; height: 20; activeFocusOnTab: true }
        Item {
            id: container
            width: 100; height: 40
            Rectangle { id: second; width: 100; height: 20; activeFocusOnTab: true
                Rectangle { id: nested; width: 10; height: 10; activeFocusOnTab: true }
            }
        }
        Rectangle { id: hidden; width: 100; height: 20; activeFocusOnTab: true; visible: false }
        Rectangle { id: disabled; width: 100; height: 20; activeFocusOnTab: true; enabled: false }
        Rectangle { id: third; width: 100; height: 20; property bool activeFocusOnKeyboardNav: true }
        TextInput { id: input; width: 100; height: 20; text: "click me" }
    }

    Item { id: empty }

    Window {
        id: otherWindow
        width: 50
        height: 50
        Rectangle { anchors.fill: parent; focus: true }
    }

    TestCase {
        id: testCase
        name: "FocusTool"
        when: windowShown

        function initTestCase() {
            testCase.Window.window.requestActivate()
            tryVerify(function() { return testCase.Window.active })
        }

        function test_nextPrevAndEdges() {
            second.forceActiveFocus()
            var result = FocusTool.focusNext(column)
            verify(third.activeFocus)
            verify(result.focusSuccessful)
            result = FocusTool.focusNext(column, false)
            compare(result.atEnd, true)
            compare(result.focusSuccessful, false)
            verify(third.activeFocus)
            FocusTool.focusNext(column, true)
            verify(first.activeFocus)
            compare(FocusTool.isKeyboardLastFocusReason, true)

            empty.forceActiveFocus()
            FocusTool.focusPrev(column)
            verify(third.activeFocus)

            var none = FocusTool.focusNext(empty)
            compare(none.focusSuccessful, false)
            compare(none.atStart, false)
            compare(none.atEnd, false)
            none = FocusTool.focusPrev(empty)
            compare(none.focusSuccessful, false)
        }

        function test_focusableChildrenAreNoStops() {
            empty.forceActiveFocus()
            FocusTool.focusNext(column)
            verify(first.activeFocus)
            FocusTool.focusNext(column)
            verify(second.activeFocus)
            FocusTool.focusNext(column)
            verify(third.activeFocus, "nested, hidden and disabled items are skipped")
        }

        function test_autoFocusFirstAndForceWithLastReason() {
            empty.forceActiveFocus()
            FocusTool.autoFocusFirst(container)
            verify(second.activeFocus)
            compare(FocusTool.forceActiveFocusWithLastReason(first, true), false)
            verify(second.activeFocus)
            compare(FocusTool.forceActiveFocusWithLastReason(first), true)
            verify(first.activeFocus)
            compare(FocusTool.hasChildWithFocus(column), true)
            compare(FocusTool.hasChildWithFocus(empty), false)
        }

        function test_reasonsFromTabClickAndActivation() {
            first.forceActiveFocus()
            mouseClick(input)
            verify(input.activeFocus)
            compare(FocusTool.lastFocusReason, Qt.MouseFocusReason)
            compare(FocusTool.isKeyboardLastFocusReason, false)
            keyClick(Qt.Key_Tab)
            compare(FocusTool.lastFocusReason, Qt.TabFocusReason)
            compare(FocusTool.isKeyboardLastFocusReason, true)
            FocusTool.setLastFocusReason(Qt.ActiveWindowFocusReason)
            compare(FocusTool.lastFocusReason, Qt.TabFocusReason)
        }
    }
}
