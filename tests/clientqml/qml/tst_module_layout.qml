import QtQuick
import QtTest
import KorvantaTest

// Every client module lies in the resources under /qt/qml/ and its URI's path, with a qmldir of
// one form: the module line, the type-information file, the preferred resource folder and one
// line per type at 254.0 naming a document of the module's own folder (Qt's own plugin and
// classname lines follow the module line). Every listed type resolves through an import without
// a version. The types are read from each qmldir: the modules fill up document by document.
TestCase {
    id: testCase
    name: "ModuleLayout"

    // uri, type-information file, the singletons the module may declare (a type of another name
    // is never one), the types it must already hold, and whether it is a component module (types
    // in the order of their file names, no singletons).
    readonly property var modules: [
        { uri: "Korvanta", typeinfo: "QmlModKorvanta.qmltypes",
          singletons: ["PlatformUIFeatures", "UserShortcuts"], holds: ["Main"] },
        { uri: "Korvanta.Models", typeinfo: "QmlModKorvanta_6b24.qmltypes" },
        { uri: "Korvanta.Views", typeinfo: "QmlModKorvanta_fdd1.qmltypes" },
        { uri: "Korvanta.Views.Login", typeinfo: "QmlModKorvanta_2127.qmltypes" },
        { uri: "Korvanta.Views.Stage", typeinfo: "QmlModKorvanta_a9a9.qmltypes" },
        { uri: "Korvanta.Views.Stage.Responsive", typeinfo: "QmlModKorvanta_a424.qmltypes" },
        { uri: "Korvanta.Shortcuts", typeinfo: "QmlModKorvanta_a384.qmltypes" },
        { uri: "Korvanta.Analytics", typeinfo: "QmlModKorvanta_2b58.qmltypes" },
        { uri: "Korvanta.Accessibility", typeinfo: "QmlModKorvanta_57b9.qmltypes" },
        { uri: "Korvanta.Settings", typeinfo: "QmlModKorvanta_d935.qmltypes" },
        { uri: "Korvanta.Settings.Items", typeinfo: "QmlModKorvanta_c292.qmltypes" },
        { uri: "Korvanta.Settings.Utils", typeinfo: "QmlModKorvanta_1037.qmltypes" },
        { uri: "Korvanta.Util", typeinfo: "QmlModKorvanta_64d3.qmltypes",
          singletons: ["DebugHelpers", "ExternalLink", "MathHelper", "NetworkInformationHelper"] },
        { uri: "Korvanta.Util.QA", typeinfo: "QmlModKorvanta_23fb.qmltypes" },

        { uri: "Korvanta.Components", typeinfo: "QmlModKorvanta_06a4.qmltypes", components: true },
        { uri: "Korvanta.Components.AdvancedSettings", typeinfo: "QmlModKorvanta_d192.qmltypes", components: true },
        { uri: "Korvanta.Components.Metric", typeinfo: "QmlModKorvanta_216e.qmltypes", components: true },
        { uri: "Korvanta.Components.Metric.WebRTCAudio", typeinfo: "QmlModKorvanta_ad4a.qmltypes", components: true },
        { uri: "Korvanta.Components.MiniWindow", typeinfo: "QmlModKorvanta_c777.qmltypes", components: true },
        { uri: "Korvanta.Components.QuickSetup", typeinfo: "QmlModKorvanta_9dc1.qmltypes", components: true },
        { uri: "Korvanta.Components.Reactions", typeinfo: "QmlModKorvanta_6070.qmltypes", components: true },
        { uri: "Korvanta.Components.Snackbar", typeinfo: "QmlModKorvanta_9a10.qmltypes", components: true },
        { uri: "Korvanta.Components.Stage", typeinfo: "QmlModKorvanta_ebd0.qmltypes", components: true },
        { uri: "Korvanta.Components.Stage.MediaShare", typeinfo: "QmlModKorvanta_b774.qmltypes", components: true },
        { uri: "Korvanta.Components.Stage.SpeakerView", typeinfo: "QmlModKorvanta_dc33.qmltypes", components: true },

        { uri: "Korvanta.UIKit", typeinfo: "QmlModKorvanta_0848.qmltypes", singletons: ["I18n"],
          holds: ["I18n", "Button", "Text"] },
        { uri: "Korvanta.Style", typeinfo: "QmlModKorvanta_14be.qmltypes", singletons: ["Style"], holds: ["Style"] },
        { uri: "Korvanta.Style.Tokens", typeinfo: "QmlModKorvanta_59ff.qmltypes", singletons: ["DesignTokens"],
          holds: ["DesignTokens", "DesignTokensBase", "KorvantaDesignTokensA11yLight", "KorvantaDesignTokensDark",
                  "KorvantaDesignTokensLight"] },
        { uri: "Korvanta.Assets", typeinfo: "QmlModKorvanta_f4e6.qmltypes" },
        { uri: "Korvanta.Assets.Decoration", typeinfo: "QmlModKorvanta_7fcd.qmltypes" },
        { uri: "Korvanta.Assets.Decoration.EmptyState", typeinfo: "QmlModKorvanta_6516.qmltypes" },
        { uri: "Korvanta.Assets.Emojis", typeinfo: "QmlModKorvanta_c838.qmltypes" },
        { uri: "Korvanta.Assets.Feedback", typeinfo: "QmlModKorvanta_22dc.qmltypes" },
        { uri: "Korvanta.Assets.Icons", typeinfo: "QmlModKorvanta_0c6e.qmltypes",
          singletons: ["EmojiIcons", "IconHelpers", "Icons"], holds: ["EmojiIcons", "IconHelpers", "Icons"] },
        { uri: "Korvanta.Assets.Particles", typeinfo: "QmlModKorvanta_031c.qmltypes" },
        { uri: "Korvanta.Assets.Sounds", typeinfo: "QmlModKorvanta_d5f8.qmltypes" },
        { uri: "Korvanta.Assets.VirtualBackgrounds", typeinfo: "QmlModKorvanta_6ae2.qmltypes" },
        { uri: "Korvanta.Assets.VirtualBackgrounds.Blur", typeinfo: "QmlModKorvanta_5949.qmltypes" },
        { uri: "Korvanta.Assets.VirtualBackgrounds.Color", typeinfo: "QmlModKorvanta_f1d2.qmltypes" },
        { uri: "Korvanta.Assets.VirtualBackgrounds.Default", typeinfo: "QmlModKorvanta_e21e.qmltypes" },
        { uri: "Korvanta.Assets.VirtualBackgrounds.Study", typeinfo: "QmlModKorvanta_0fda.qmltypes" },
    ]

    // Lines Qt writes for a module with a static plugin, right after the module line.
    function isQtLine(line) {
        return /^(optional plugin|plugin|classname|linktarget|static) /.test(line)
    }

    function folderOf(uri) {
        return ":/qt/qml/" + uri.replace(/\./g, "/") + "/"
    }

    function qmldirLines(uri) {
        return KorvantaTestHelper.readResource(folderOf(uri) + "qmldir").split("\n").filter(line => line !== "")
    }

    // The type lines after the module, typeinfo and prefer lines: { name, file, singleton, line }.
    function typeLines(uri) {
        const lines = qmldirLines(uri).filter(line => !isQtLine(line))
        return lines.slice(3).map(line => {
            const match = /^(singleton )?(\S+) (\S+) (\S+)$/.exec(line)
            return match ? { line: line, singleton: match[1] !== undefined, name: match[2], version: match[3],
                             file: match[4] }
                         : { line: line }
        })
    }

    function modules_data() {
        return modules.map(row => Object.assign({ tag: row.uri, singletons: [], holds: [], components: false }, row))
    }

    function test_qmldir_form_data() {
        return modules_data()
    }

    function test_qmldir_form(data) {
        const lines = qmldirLines(data.uri)
        verify(lines.length > 0, folderOf(data.uri) + "qmldir is missing")
        compare(lines[0], "module " + data.uri)
        let next = 1
        while (next < lines.length && isQtLine(lines[next]))
            ++next
        compare(lines[next], "typeinfo " + data.typeinfo)
        compare(lines[next + 1], "prefer " + folderOf(data.uri))
        const types = typeLines(data.uri)
        const names = []
        for (const type of types) {
            verify(type.name !== undefined, "not a type line: " + type.line)
            compare(type.version, "254.0", type.line)
            compare(type.file, type.name + ".qml", type.line)
            verify(KorvantaTestHelper.readResource(folderOf(data.uri) + type.file) !== "",
                   type.file + " is not in " + folderOf(data.uri))
            compare(type.singleton, data.singletons.includes(type.name),
                    type.name + (type.singleton ? " is marked" : " is not marked") + " singleton")
            verify(!names.includes(type.name), type.name + " is listed twice")
            names.push(type.name)
        }
        for (const name of data.holds)
            verify(names.includes(name), data.uri + " lacks " + name)
        if (data.components) {
            const files = types.map(type => type.file)
            compare(files.join(" "), files.slice().sort().join(" "), "types not in the order of their files")
            verify(types.every(type => !type.singleton), "a component module declares a singleton")
        }
    }

    function test_module_imports_data() {
        return modules_data()
    }

    function test_module_imports(data) {
        compare(KorvantaTestHelper.compileErrors("import QtQml\nimport " + data.uri + "\nQtObject {}\n",
                                                 probeUrl(data.uri, "module")), "")
    }

    // Each type compiled through the version-less import, its documents included, and nothing
    // created: a document names a creatable type, a singleton is refused as an object.
    function test_types_resolve_data() {
        return modules_data()
    }

    function test_types_resolve(data) {
        for (const type of typeLines(data.uri)) {
            verify(type.name !== undefined, "not a type line: " + type.line)
            const errors = KorvantaTestHelper.compileErrors("import " + data.uri + "\n" + type.name + " {}\n",
                                                            probeUrl(data.uri, type.name))
            verify(errors.indexOf(type.name + " is not a type") < 0, errors)
            if (type.singleton)
                verify(errors.indexOf("Composite Singleton Type " + type.name + " is not creatable") >= 0,
                       type.name + ": " + errors)
            else
                compare(errors, "", type.name)
        }
    }

    function probeUrl(uri, name) {
        return Qt.resolvedUrl("module-probes/" + uri + "/" + name + ".qml")
    }

    // The form of the check itself: a type the module does not declare is refused, so that a
    // ready component above means the type resolved.
    function test_unknown_type_is_refused() {
        const errors = KorvantaTestHelper.compileErrors("import Korvanta.Style\nNoSuchType {}\n",
                                                        probeUrl("Korvanta.Style", "NoSuchType"))
        verify(errors.indexOf("NoSuchType is not a type") >= 0, errors)
    }
}
