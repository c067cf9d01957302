import QtQuick
import QtTest
import Quintel
import QuintelTest

TestCase {
    id: testCase
    name: "Modules"

    function create(text) {
        return Qt.createQmlObject("import QtQuick\nimport Quintel\n" + text, testCase, "inline")
    }

    function test_creatableNativeTypes_data() {
        return [
            { tag: "DialogRefCounter", text: "DialogRefCounter {}" },
            { tag: "FPSMeter", text: "FPSMeter {}" },
            { tag: "LagDetector", text: "LagDetector {}" },
            { tag: "QuintelScreenFrame", text: "QuintelScreenFrame {}" },
            { tag: "QuintelWindow", text: "QuintelWindow {}" },
            { tag: "QuintelFramelessWindow", text: "QuintelFramelessWindow {}" },
            { tag: "QuintelCutoutWindow", text: "QuintelCutoutWindow {}" },
            { tag: "QuintelFloatingWindow", text: "QuintelFloatingWindow {}" },
            { tag: "QuintelShadowWindow", text: "QuintelShadowWindow {}" },
        ]
    }

    function test_creatableNativeTypes(data) {
        var object = create(data.text)
        verify(object !== null, data.tag)
        object.destroy()
    }

    function test_singletonsAndEnums() {
        verify(FocusTool !== null)
        compare(FocusTool, FocusTool)
        verify(QuintelUtils !== null)
        compare(QuintelUtils.minAnimationSpeedFactor, 0.06)
        compare(QuintelFramelessWindow.BorderTopLeft, 5)
        compare(QuintelFramelessWindow.BorderBottomRight, 10)
        compare(QuintelWindow.QuintelWindowType.Popout, 2)
        compare(QuintelWindow.QuintelWindowType.ToolTip, 1)
    }

    function test_versionedImport() {
        var object = Qt.createQmlObject("import QtQuick\nimport Quintel 254.0\nItem { property int n: QuintelFramelessWindow.BorderLeft }",
                                        testCase, "versioned")
        compare(object.n, 4)
        object.destroy()
    }

    // The Qt types the library builds on (Quintel 1.0) beside the library's own types (254) in one
    // engine, as the client loads them.
    function test_qtTypesBesideTheLibrarysOwn() {
        var object = Qt.createQmlObject("import QtQuick\nimport Quintel 1.0 as QtTypes\nimport Quintel 254.0\n"
                                        + "Item { property QtTypes.QScreen screen: null; "
                                        + "property int border: QuintelFramelessWindow.BorderLeft; "
                                        + "property QuintelScreenFrame frame: QuintelScreenFrame {} }",
                                        testCase, "both")
        compare(object.border, 4)
        verify(object.frame !== null)
        compare(object.screen, null)
        object.destroy()

        var reason = ""
        try {
            Qt.createQmlObject("import QtQuick\nimport Quintel 1.0\nQScreen {}", testCase, "screen")
        } catch (error) {
            reason = error.qmlErrors[0].message
        }
        verify(reason.indexOf("This type is not creatable from Qml") >= 0, reason)
    }

    function test_dialogCheckIsRefusedAsAType() {
        var refused = false
        try {
            create("DialogCheck {}")
        } catch (error) {
            refused = true
        }
        verify(refused)
        var item = create("Item { property bool behind: DialogCheck.isBehindDialog }")
        compare(item.behind, false)
        item.destroy()
    }

    function test_qmldirs_data() {
        return [
            { tag: "Quintel", path: ":/qt/qml/Quintel/qmldir", module: "Quintel", classname: "QuintelPlugin" },
            { tag: "Analytics", path: ":/qt/qml/Quintel/Analytics/qmldir", module: "Quintel.Analytics", classname: "Quintel_AnalyticsPlugin" },
            { tag: "Datavis", path: ":/qt/qml/Quintel/Datavis/qmldir", module: "Quintel.Datavis", classname: "Quintel_DatavisPlugin" },
        ]
    }

    function test_qmldirs(data) {
        var lines = QuintelTestHelper.readResource(data.path).split("\n")
        compare(lines[0], "module " + data.module)
        verify(lines.indexOf("classname " + data.classname) >= 0, lines.join("|"))
        var prefix = "/qt/qml/" + data.module.replace(/\./g, "/") + "/"
        verify(lines.indexOf("prefer :" + prefix) >= 0, lines.join("|"))
    }
}
