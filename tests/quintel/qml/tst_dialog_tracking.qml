import QtQuick
import QtTest
import Quintel

TestCase {
    name: "DialogTracking"

    QuintelWindow {
        id: window
        width: 200
        height: 200
        Item { id: outside; width: 10; height: 10; property bool behind: DialogCheck.isBehindDialog }
        Item {
            id: dialogContent
            Item { id: inside; property bool behind: DialogCheck.isBehindDialog }
        }
        Loader {
            id: dialogLoader
            active: false
            sourceComponent: DialogRefCounter { item: dialogContent }
        }
    }

    function test_openDialogPutsTheRestBehind() {
        compare(window.dialogCount, 0)
        compare(outside.behind, false)
        dialogLoader.active = true
        compare(window.dialogCount, 1)
        compare(window.topmostPopupContentItem, dialogContent)
        compare(outside.behind, true)
        compare(inside.behind, false)
        dialogLoader.active = false
        compare(window.dialogCount, 0)
        compare(outside.behind, false)
    }
}
