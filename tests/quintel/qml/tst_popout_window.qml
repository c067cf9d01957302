import QtQuick
import QtTest
import qtvexo 1.0

TestCase {
    id: testCase
    name: "PopoutWindow"

    PopoutWindow {
        id: popout
    }

    function test_registeredByTheClientsTypes() {
        compare(popout.x, 100)
        compare(popout.y, 100)
        compare(popout.width, 640)
        compare(popout.height, 480)
        compare(popout.resizeBorderSize, 8)
        compare(popout.dragging, false)
        compare(popout.color, Qt.rgba(0, 0, 0, 0))
        popout.inputCutout = Qt.rect(10, 20, 30, 40)
        popout.inputCutoutEnabled = true
        compare(popout.inputCutoutEnabled, true)
    }
}
