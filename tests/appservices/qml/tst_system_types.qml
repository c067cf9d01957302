import QtQuick
import QtTest
import qtvexo 1.0

TestCase {
    id: testCase
    name: "SystemTypes"

    Window {
        id: mainWindow
    }

    SystemSessionRegistrationHelper {
        id: helper
    }

    function test_helperTakesAWindow() {
        var spy = Qt.createQmlObject("import QtTest; SignalSpy { signalName: \"windowChanged\" }", testCase)
        spy.target = helper
        helper.window = mainWindow
        compare(helper.window, mainWindow)
        helper.window = null
        compare(helper.window, null)
        compare(spy.count, 2)
        spy.destroy()
    }

    function test_helperIsCreatable() {
        var object = Qt.createQmlObject("import qtvexo 1.0; SystemSessionRegistrationHelper {}", testCase)
        verify(object)
        compare(object.window, null)
        object.destroy()
    }

    function test_deviceAccessValues() {
        compare(SystemUtilities.DeviceAccessNotDetermined, 0)
        compare(SystemUtilities.DeviceAccessDenied, 1)
        compare(SystemUtilities.DeviceAccessAuthorized, 2)
    }

    function test_systemUtilitiesIsProvidedByNativeCode() {
        var message = ""
        try {
            Qt.createQmlObject("import qtvexo 1.0; SystemUtilities {}", testCase)
        } catch (error) {
            message = error.qmlErrors[0].message
        }
        compare(message, "Provided by the dark side")
    }
}
