import QtQuick
import QtTest
import qtvexo 1.0

TestCase {
    id: testCase
    name: "DynSettingsInQml"

    DynSettings {
        id: declared
        filename: "qml_declared.ini"
        Setting { id: volume; key: "Volume"; type: Setting.Int; defaultValue: 50 }
        Setting { id: names; key: "Names"; type: Setting.List; defaultValue: [] }
    }

    Component {
        id: fileComponent
        DynSettings {
            property alias entry: entry
            Setting { id: entry; key: "Entry"; type: Setting.List; defaultValue: ["default"] }
        }
    }

    function openFile(name) {
        var file = fileComponent.createObject(testCase, { filename: name })
        verify(file)
        return file
    }

    // Destroying a file object writes its pending changes.
    function closeFile(file) {
        file.destroy()
        wait(0)
    }

    function test_declaredSettingsAreRegistered() {
        compare(declared.data.length, 2)
        compare(declared.setting("Volume"), volume)
        compare(declared.setting("volume"), null)
        compare(volume.value, 50)
        verify(volume.ready)
    }

    function test_javaScriptArrayBecomesAList() {
        names.value = ["a", 2, true]
        compare(names.value, ["a", 2, true])
        names.reset()
        compare(names.value, [])
    }

    function test_listSurvivesTheFile_data() {
        return [
            { tag: "several", value: ["x", "y"], readBack: ["x", "y"] },
            { tag: "one", value: ["only"], readBack: ["only"] },
            { tag: "emptied", value: [], readBack: [] },
        ]
    }

    function test_listSurvivesTheFile(data) {
        var name = "qml_list_" + data.tag + ".ini"
        var writer = openFile(name)
        writer.entry.value = data.value
        closeFile(writer)

        var reader = openFile(name)
        compare(reader.entry.value, data.readBack)
        closeFile(reader)
    }

    function test_migrationThroughTheTypeName() {
        var writer = openFile("qml_old_device.ini")
        writer.entry.value = ["moved"]
        closeFile(writer)

        DynSettings.migrateSettingsFile("qml_old_device.ini", "qml_new_device.ini")
        var moved = openFile("qml_new_device.ini")
        compare(moved.entry.value, ["moved"])
        closeFile(moved)
        var old = openFile("qml_old_device.ini")
        compare(old.entry.value, ["default"], "the old name no longer holds a file")
        closeFile(old)
    }

    function test_secondFilenameIsRefused() {
        var file = openFile("qml_first.ini")
        file.filename = "qml_second.ini"
        compare(file.filename, "qml_first.ini")
        closeFile(file)
    }

    function test_bindingKeepsControlAndSettingTogether() {
        var control = Qt.createQmlObject("import QtQml; QtObject { property real level: 10 }", testCase)
        var binding = Qt.createQmlObject("import qtvexo 1.0; TwoWayBinding { initialValue: TwoWayBinding.RightTarget }",
                                         testCase)
        binding.leftTarget = control
        binding.leftProperty = "level"
        binding.rightProperty = "value"
        binding.rightTarget = volume
        compare(control.level, 50)
        control.level = 70
        compare(volume.value, 70)
        volume.reset()
        compare(control.level, 50)
        binding.destroy()
        control.destroy()
    }
}
