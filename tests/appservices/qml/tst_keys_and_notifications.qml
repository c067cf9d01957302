import QtQuick
import QtTest
import qtvexo 1.0

TestCase {
    id: testCase
    name: "KeysAndNotifications"

    KeyCombinationListener {
        id: combination
    }

    KeyRecorder {
        id: recorder
    }

    NotificationContext {
        id: context
        name: "app"
    }

    NotificationProxyModel {
        id: proxy
    }

    function test_keyTypes() {
        // Without a display there is no desktop-wide hook: the combination is kept, never pressed.
        combination.keyList = [Qt.Key_Control, Qt.Key_Space]
        compare(combination.keyList, [Qt.Key_Control, Qt.Key_Space])
        verify(!combination.pressed)
        combination.keyList = []

        verify(!recorder.enabled)
        recorder.enabled = true
        compare(recorder.pressedKeys, [])
        recorder.enabled = false
        compare(recorder.keyList2String([Qt.Key_A, Qt.Key_Shift]), "Shift + A")
        verify(recorder.isKeySequenceEqual("Ctrl+Shift+A", [Qt.Key_Shift, Qt.Key_A, Qt.Key_Control]))
    }

    function test_notificationTypes() {
        compare(NotificationType.Discreet, 0)
        compare(NotificationType.Error, 3)
        compare(context.name, "app")
        verify(context.display)
        compare(proxy.size, 0)
    }

    function test_creatableTypes_data() {
        return [{ tag: "KeyCombinationListener" }, { tag: "KeyRecorder" }, { tag: "NotificationContext" },
                { tag: "NotificationProxyModel" }, { tag: "FileListModel" }, { tag: "FileListProxyModel" },
                { tag: "CountryCode" }, { tag: "RandomTesterName" }]
    }

    function test_creatableTypes(data) {
        var object = Qt.createQmlObject("import qtvexo 1.0; " + data.tag + " {}", testCase)
        verify(object)
        object.destroy()
    }

    function test_lookupsStartSwitchedOff() {
        var country = Qt.createQmlObject("import qtvexo 1.0; CountryCode {}", testCase)
        compare(country.countryCode, "xx")
        compare(country.defaultCountryCode, "xx")
        verify(!country.enabled)
        country.destroy()
    }

    function test_nativeOnlyTypes_data() {
        return [{ tag: "NotificationInfo" }, { tag: "NotificationManager" }, { tag: "VexoStateDebugTool" },
                { tag: "CloneUsersProvider" }]
    }

    function test_nativeOnlyTypes(data) {
        var message = ""
        try {
            Qt.createQmlObject("import qtvexo 1.0; " + data.tag + " {}", testCase)
        } catch (error) {
            message = error.qmlErrors[0].message
        }
        compare(message, "Provided by the dark side")
    }
}
