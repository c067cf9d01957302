import QtQuick
import QtTest
import qtvexo 1.0

TestCase {
    id: testCase
    name: "QtvexoRegistration"

    DynSettingsMap {
        id: map
        config: DynSettingsMapConfig { filename: "qml_map.ini"; type: Setting.Int; defaultValue: 3 }
    }

    WasmSettings { id: wasm }

    function test_creatableTypes_data() {
        return [
            { tag: "Setting", source: "Setting {}" },
            { tag: "DynSettings", source: "DynSettings {}" },
            { tag: "DynSettingsMap", source: "DynSettingsMap {}" },
            { tag: "DynSettingsMapConfig", source: "DynSettingsMapConfig {}" },
            { tag: "WasmSettings", source: "WasmSettings {}" },
            { tag: "TwoWayBinding", source: "TwoWayBinding {}" },
        ]
    }

    function test_creatableTypes(data) {
        var object = Qt.createQmlObject("import qtvexo 1.0; " + data.source, testCase)
        verify(object)
        object.destroy()
    }

    function test_featureManagerIsProvidedByNativeCode() {
        var message = ""
        try {
            Qt.createQmlObject("import qtvexo 1.0; FeatureManager {}", testCase)
        } catch (error) {
            message = error.qmlErrors[0].message
        }
        compare(message, "Provided by the dark side")
    }

    function test_settingTypesAreVisible() {
        compare(Setting.Invalid, 0)
        compare(Setting.List, 13)
        compare(TwoWayBinding.RightTarget, 1)
    }

    function test_declaredMapTakesKeysAndValues() {
        verify(map.ready)
        map.key = "speaker"
        compare(map.value, 3)
        verify(map.acceptsValues)
        map.value = 8
        compare(map.value, 8)
        map.key = "other"
        compare(map.value, 3)
        map.key = "speaker"
        compare(map.value, 8)
    }

    function test_webSettingsIgnoreWrites() {
        wasm.echoCancellation = true
        compare(wasm.echoCancellation, false)
        compare(wasm.webCodecsAvailable, false)
    }
}
