import QtQuick
import QtTest
import Korvanta.Style
import Korvanta.Style.Tokens
import KorvantaGallery

// Every page in the three themes, drawn on the theme's base background with a margin and grabbed
// at full size into <theme>/<page>.png: the pages of pages/, then the icons, the colour tokens and
// the asset pictures, spread over pages of at most 1600 × 1200.
Item {
    id: root
    width: maximumWidth + 2 * margin
    height: maximumHeight + 2 * margin

    readonly property int margin: 16
    readonly property int maximumWidth: 1600
    readonly property int maximumHeight: 1200

    readonly property var themes: [
        { name: "light", dark: false, accessible: false, background: "#ececed" },
        { name: "dark", dark: true, accessible: false, background: "#1a1c1f" },
        { name: "a11y", dark: false, accessible: true, background: "#cccccc" },
    ]

    Rectangle {
        id: canvas
        color: DesignTokens.colorBackgroundBase
    }

    // Splits a list into pages of at most `size` entries.
    function chunks(list, size) {
        const out = []
        for (let i = 0; i < list.length; i += size)
            out.push(list.slice(i, i + size))
        return out.length > 0 ? out : [[]]
    }

    function pad(number, width) {
        let text = String(number)
        while (text.length < width)
            text = "0" + text
        return text
    }

    TestCase {
        id: gallery
        name: "UIKitGallery"
        when: windowShown

        function cleanupTestCase() {
            DesignTokens.darkTheme = false
            DesignTokens.accessibleTheme = false
        }

        function test_pages_data() {
            const rows = []
            for (const url of UIKitGallery.pages) {
                const file = url.substring(url.lastIndexOf("/") + 1)
                rows.push({ tag: file.replace(/\.qml$/, ""), url: url, properties: {} })
            }

            const icons = chunks(UIKitGallery.icons(), 186)
            icons.forEach((chunk, i) => rows.push({
                tag: "Icons-" + pad(i + 1, 2), url: Qt.resolvedUrl("sheets/IconSheet.qml"),
                properties: { icons: chunk, family: UIKitGallery.iconFontFamily,
                              title: "Icons " + (i + 1) + "/" + icons.length } }))

            const tokens = chunks(UIKitGallery.propertyNames(DesignTokens, "color"), 145)
            tokens.forEach((chunk, i) => rows.push({
                tag: "ColorTokens-" + (i + 1), url: Qt.resolvedUrl("sheets/ColorTokenSheet.qml"),
                properties: { names: chunk, title: "Colour tokens " + (i + 1) + "/" + tokens.length } }))

            const pictures = chunks(UIKitGallery.pictures(), 25)
            pictures.forEach((chunk, i) => rows.push({
                tag: "Pictures-" + (i + 1), url: Qt.resolvedUrl("sheets/PictureSheet.qml"),
                properties: { pictures: chunk, title: "Pictures " + (i + 1) + "/" + pictures.length } }))
            return rows
        }

        // Draws the page in each theme; returns nothing, fails on a fault.
        function drawPage(tag, component, properties) {
            for (const theme of themes) {
                DesignTokens.darkTheme = theme.dark
                DesignTokens.accessibleTheme = theme.accessible
                const page = createTemporaryObject(component, canvas, Object.assign({ x: margin, y: margin }, properties))
                verify(page, tag + " could not be created")
                page.width = Math.max(page.implicitWidth, 1)
                page.height = Math.max(page.implicitHeight, 1)
                verify(page.width <= maximumWidth && page.height <= maximumHeight,
                       tag + " is " + page.width + " x " + page.height + ", larger than " + maximumWidth + " x " + maximumHeight)
                canvas.width = page.width + 2 * margin
                canvas.height = page.height + 2 * margin
                waitForItemPolished(page)
                waitForRendering(canvas)
                const name = theme.name + "/" + tag
                verify(GalleryWriter.save(canvas, name, tag + " in the " + theme.name + " theme"))
                compare(String(GalleryWriter.pixel(name, 0, 0)), theme.background, name + ": corner pixel")
                page.destroy()
                wait(0)
            }
            verify(!GalleryWriter.identical("light/" + tag, "dark/" + tag),
                   tag + " looks the same in the light and the dark theme")
        }

        function test_pages(data) {
            const component = Qt.createComponent(data.url)
            compare(component.status, Component.Ready, component.errorString())
            drawPage(data.tag, component, data.properties)
        }

        // Below an elevated panel its shadow darkens the background in the light theme; the
        // accessible theme draws no shadow.
        function test_panel_shadow() {
            const component = Qt.createComponent(Qt.resolvedUrl("sheets/PanelProbe.qml"))
            if (component.status === Component.Error && component.errorString().indexOf("Panel is not a type") >= 0)
                skip("the kit has no Panel")
            compare(component.status, Component.Ready, component.errorString())
            drawPage("PanelElevation", component, {})
            // A few pixels below the middle of the panel's lower edge (the shadow falls downwards).
            const x = margin + 80 + 100
            const y = margin + 60 + 100 + 6
            verify(String(GalleryWriter.pixel("light/PanelElevation", x, y)) !== "#ececed",
                   "no shadow below the elevated panel in the light theme")
            compare(String(GalleryWriter.pixel("a11y/PanelElevation", x, y)), "#cccccc",
                    "a shadow below the elevated panel in the accessible theme")
        }
    }
}
