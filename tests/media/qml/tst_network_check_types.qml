import QtQuick
import QtTest
import qtvexo 1.0

TestCase {
    id: testCase
    name: "NetworkCheckTypes"

    PortChecker { id: checker }

    function test_checkerFromQmlHasTwoIdleChannels() {
        compare(checker.running, false)
        compare(checker.error, false)
        compare(checker.realtime.state, PortCheckerChannel.NotStarted)
        compare(checker.video.state, PortCheckerChannel.NotStarted)
    }

    function test_enumerations() {
        compare(PortCheckerChannel.Checking, 1)
        compare(PortCheckerChannel.Failed, 3)
        compare(ProxyManager.ManualMode, 2)
        compare(ProxyManager.Error, 2)
        compare(ProxyManager.Finished, 3)
        compare(ProxyManager.Force, 5)
    }

    function test_providedByNativeCode_data() {
        return [ { tag: "PortCheckerChannel" }, { tag: "ProxyManager" } ]
    }

    function test_providedByNativeCode(data) {
        var message = ""
        try {
            Qt.createQmlObject("import qtvexo 1.0; " + data.tag + " {}", testCase)
        } catch (error) {
            message = error.qmlErrors[0].message
        }
        compare(message, "Provided by the dark side")
    }
}
