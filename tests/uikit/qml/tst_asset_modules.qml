import QtQuick
import QtTest

// The client's modules import without a version, and documents show the assets by path.
TestCase {
    id: testCase
    name: "AssetModules"
    when: windowShown

    function test_import_without_version_data() {
        return [
            "Korvanta.Style", "Korvanta.Style.Tokens", "Korvanta.UIKit", "Korvanta.Assets",
            "Korvanta.Assets.Decoration", "Korvanta.Assets.Decoration.EmptyState", "Korvanta.Assets.Emojis",
            "Korvanta.Assets.Feedback", "Korvanta.Assets.Icons", "Korvanta.Assets.Particles",
            "Korvanta.Assets.Sounds", "Korvanta.Assets.VirtualBackgrounds",
            "Korvanta.Assets.VirtualBackgrounds.Blur", "Korvanta.Assets.VirtualBackgrounds.Color",
            "Korvanta.Assets.VirtualBackgrounds.Default", "Korvanta.Assets.VirtualBackgrounds.Study",
        ].map(uri => ({ tag: uri, uri: uri }))
    }

    function test_import_without_version(data) {
        const object = Qt.createQmlObject("import QtQml\nimport " + data.uri + "\nQtObject {}", testCase, data.uri)
        verify(object !== null)
        object.destroy()
    }

    function test_pictures_show_data() {
        const base = "qrc:/qt/qml/Korvanta/Assets/"
        return [
            { tag: "logo", path: "korvanta_logo_normal_black.svg", width: 2040, height: 425 },
            { tag: "update illustration", path: "Decoration/dc_update_available.svg", width: 76, height: 73 },
            { tag: "empty search", path: "Decoration/EmptyState/dc_search_empty.svg", width: 75, height: 75 },
            { tag: "success mark", path: "Feedback/fb_success.svg", width: 42, height: 42 },
            { tag: "e-mail sent mark", path: "Feedback/fb_email_sent.svg", width: 132, height: 43 },
            { tag: "confetti particle", path: "Particles/particle_confetti.png", width: 260, height: 260 },
            { tag: "default background", path: "VirtualBackgrounds/Default/2001.jpg", width: 960, height: 540 },
            { tag: "blur tile", path: "VirtualBackgrounds/Blur/strong.jpg", width: 64, height: 36 },
        ].map(row => Object.assign(row, { url: base + row.path }))
    }

    function test_pictures_show(data) {
        const image = createTemporaryObject(imageComponent, testCase, { source: data.url })
        tryCompare(image, "status", Image.Ready)
        compare(image.sourceSize.width, data.width)
        compare(image.sourceSize.height, data.height)
    }

    Component {
        id: imageComponent
        Image { asynchronous: false }
    }

    function test_gallery_page_loads() {
        // the page's own warnings (the component library warns of its own import cycles)
        failOnWarning(/Pictures\.qml|Korvanta\/Assets/)
        const component = Qt.createComponent(Qt.resolvedUrl("../gallery/pages/Pictures.qml"))
        compare(component.status, Component.Ready, component.errorString())
        const page = createTemporaryObject(component, testCase)
        verify(page !== null)
        verify(page.implicitWidth > 0 && page.implicitWidth <= 1600, "width " + page.implicitWidth)
        verify(page.implicitHeight > 0 && page.implicitHeight <= 1200, "height " + page.implicitHeight)
    }
}
