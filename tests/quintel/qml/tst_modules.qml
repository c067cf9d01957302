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

    readonly property var rootFileTypes: [
        "AFIInsight", "BaseContentStructure", "BaseExpandable", "BaseListItem", "BasePushView", "CRTShaderEffect",
        "ColorOverlay", "ColumnSection", "ControlIndicatorIcon", "ControlIndicatorSwitch", "ControlRow", "Crosshair",
        "DebugRectangle", "DialogLoader", "Divider", "DropShadow", "ExclusiveActiveItemGroup", "FPS", "Flickable",
        "FlickableHelper", "FlickableItemLoader", "Flow", "FramelessWindowResizeHelper", "GeometryDebugOverlay",
        "GradientControlBackground", "Icon", "ItemGrid", "ListItemColumn", "ListItemSingleLine", "ListItemTwoLine",
        "ListView", "Mask", "MaskShaderEffect", "MobileDeviceUtils", "Mousetrap", "NotificationChip", "Object",
        "ObjectModelLoader", "OpacityMask", "OverlayAFI", "OverlayFPS", "OverlayItemLoader", "Panel", "QuintelQA",
        "QuintelWindowBase", "RichText", "SVG", "SafeArea", "ScreenBreakpointHelper", "SelectableText", "Shortcut",
        "StackView", "Text", "TextEdit", "TextInput", "VideoOutput", "VideoShaderEffect", "ViewController"
    ]
    readonly property var rootSingletons: [
        "LayoutTypes", "Platform", "QuintelConfig", "QuintelDebug", "QuintelViewState", "ScreenBreakpoints",
        "ShortcutGlobals", "SystemFont", "Utils"
    ]
    readonly property var subModules: [
        { module: "Quintel.Controls", singletons: [], types: [
            "Action", "BaseControl", "BaseInput", "BusyIndicator", "Button", "CheckBox", "ControlStateColor",
            "CursorShapeArea", "DesktopHoverHandler", "Dialog", "DialogActions", "DialogAlert", "DialogBehavior",
            "DialogStyleAttached", "HorizontalSwipeHandler", "KeyboardControl", "ListItemAccordion", "ListItemSlider",
            "RadioButton", "RemoteCheckable", "RightClickArea", "ScrollBar", "Select", "SelectMenu", "Slider", "Switch",
            "TextField", "TextFieldMultiline", "TextLink", "Tooltip"] },
        { module: "Quintel.Utils", singletons: ["DialogReferenceCounter", "TraversalTools"], types: [
            "DialogLayerHelper", "ListItemFlickableHelper", "NestedTabFocusHelper", "ScenePosition", "ScrollToHelper",
            "WindowUtils"] },
        { module: "Quintel.States", singletons: [], types: [
            "StateDeviceMobile", "StateDevicePhone", "StateDeviceTablet", "StateOsMacOS", "StateOsWasm"] },
        { module: "Quintel.Accessibility", singletons: ["QuintelAccessibility"], types: ["VisualFocusIndicator"] }
    ]

    // Each name compiles inside a Component (not instantiated: windows and effects need more than
    // this runner has), and each singleton resolves to an object.
    function checkImport(importLine, types, singletons) {
        for (var i = 0; i < types.length; ++i) {
            var component = Qt.createQmlObject("import QtQml\n" + importLine + "\nQtObject { property Component c: Component { "
                                               + types[i] + " {} } }", testCase, types[i])
            verify(component.c !== null, types[i])
            compare(component.c.status, Component.Ready, types[i] + ": " + component.c.errorString())
            component.destroy()
        }
        for (var j = 0; j < singletons.length; ++j) {
            var holder = Qt.createQmlObject("import QtQml\n" + importLine + "\nQtObject { property var s: " + singletons[j] + " }",
                                            testCase, singletons[j])
            verify(holder.s !== null && holder.s !== undefined, singletons[j])
            holder.destroy()
        }
    }

    function test_rootFileTypes_data() {
        return [ { tag: "unversioned", line: "import Quintel" }, { tag: "254.0", line: "import Quintel 254.0" } ]
    }

    function test_rootFileTypes(data) {
        compare(rootFileTypes.length, 58)
        compare(rootSingletons.length, 9)
        checkImport(data.line, rootFileTypes, rootSingletons)
    }

    function test_subModuleTypes_data() {
        return subModules.map(function (entry) { return { tag: entry.module, entry: entry } })
    }

    function test_subModuleTypes(data) {
        checkImport("import " + data.entry.module, data.entry.types, data.entry.singletons)
        checkImport("import " + data.entry.module + " 254.0", data.entry.types, data.entry.singletons)
    }

    // The sub-modules are plain QML: a module and prefer line, their types at 254.0 with the
    // singletons marked, non-singletons first, and no plugin.
    function test_subModuleQmldirs_data() {
        return subModules.map(function (entry) { return { tag: entry.module, entry: entry } })
    }

    function test_subModuleQmldirs(data) {
        var path = "/qt/qml/" + data.entry.module.replace(/\./g, "/") + "/"
        var lines = QuintelTestHelper.readResource(":" + path + "qmldir").split("\n").filter(function (line) {
            return line !== ""
        })
        compare(lines[0], "module " + data.entry.module)
        verify(lines.indexOf("prefer :" + path) >= 0, lines.join("|"))
        var typeLines = lines.filter(function (line) { return line.indexOf(" 254.0 ") > 0 })
        var expected = data.entry.types.map(function (name) { return name + " 254.0 " + name + ".qml" })
                .concat(data.entry.singletons.map(function (name) { return "singleton " + name + " 254.0 " + name + ".qml" }))
        compare(typeLines, expected)
        for (var i = 0; i < lines.length; ++i) {
            verify(lines[i].indexOf("plugin") !== 0 && lines[i].indexOf("optional plugin") !== 0, lines[i])
            verify(lines[i].indexOf("classname") !== 0, lines[i])
        }
    }

    function test_rootQmldirListsItsDocuments() {
        var lines = QuintelTestHelper.readResource(":/qt/qml/Quintel/qmldir").split("\n")
        var typeLines = lines.filter(function (line) { return line.indexOf(" 254.0 ") > 0 })
        var expected = rootFileTypes.map(function (name) { return name + " 254.0 " + name + ".qml" })
                .concat(rootSingletons.map(function (name) { return "singleton " + name + " 254.0 " + name + ".qml" }))
        compare(typeLines, expected)
    }

    function test_shaders_data() {
        return ["crt_shader_effect.frag.qsb", "crt_shader_effect.vert.qsb", "mask.frag.qsb", "video_shader_effect.frag.qsb",
                "video_shader_effect.vert.qsb"].map(function (name) { return { tag: name } })
    }

    function test_shaders(data) {
        verify(QuintelTestHelper.resourceSize(":/modules/Quintel/shaders/" + data.tag) > 0, data.tag)
    }
}
