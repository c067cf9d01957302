import QtQuick
import QtTest
import Quintel
import Korvanta.Components
import Korvanta.Assets.Icons

// The empty-state block leaves out what has no text, keeps its description to the preferred
// width, and fades out to invisible.
TestCase {
    id: testCase
    name: "InfoEmptyState"
    width: 600
    height: 700
    visible: true
    when: windowShown

    Component {
        id: blockComponent
        InfoEmptyState {}
    }

    function test_partsShownByText_data() {
        return [
            { tag: "heading and description", text: "No rooms found", description: "We can't find any rooms.",
              heading: true, line: true },
            { tag: "heading only", text: "No rooms found", description: "", heading: true, line: false },
            { tag: "description only", text: "", description: "Nothing here.", heading: false, line: true },
            { tag: "neither", text: "", description: "", heading: false, line: false },
        ]
    }

    function test_partsShownByText(data) {
        const block = createTemporaryObject(blockComponent, testCase,
                                            { width: 400, text: data.text, description: data.description })
        compare(findChild(block, "infoEmptyStateText").visible, data.heading)
        compare(findChild(block, "infoEmptyStateDescription").visible, data.line)
        compare(block.primaryText.text, data.text)
        compare(block.secondaryText.text, data.description)
        // The window is taller than the small breakpoint: the icon stays.
        verify(block.iconContainer.visible)
    }

    function test_descriptionWidth_data() {
        return [
            { tag: "wide block: the preferred width", width: 500, preferred: 275 },
            { tag: "narrow block: the block's width", width: 200, preferred: 275 },
            { tag: "other preferred width", width: 500, preferred: 320 },
        ]
    }

    function test_descriptionWidth(data) {
        const block = createTemporaryObject(blockComponent, testCase, {
            width: data.width, description: "Some words", descriptionPreferredWidth: data.preferred })
        compare(block.secondaryText.width, Math.min(data.width, data.preferred * SystemFont.fontScaleFactor))
    }

    function test_fadesOutAndIn() {
        const block = createTemporaryObject(blockComponent, testCase, { width: 400, text: "Empty" })
        verify(block.visible)
        block.show = false
        tryCompare(block, "visible", false)
        compare(block.opacity, 0)
        block.show = true
        tryCompare(block, "visible", true)
        tryCompare(block, "opacity", 1)
    }

    // A short window keeps its room for the words.
    function test_iconHiddenInAShortWindow() {
        const window = testCase.Window.window
        const height = window.height
        const block = createTemporaryObject(blockComponent, testCase, { width: 400, text: "Empty" })
        verify(block.iconContainer.visible)
        window.height = 500
        tryCompare(block.iconContainer, "visible", false)
        verify(findChild(block, "infoEmptyStateText").visible)
        window.height = height
        tryCompare(block.iconContainer, "visible", true)
    }

    // A glyph goes to the icon font; the address of an illustration is drawn as a picture, never
    // as the text of its address.
    function test_iconGlyphOrPicture_data() {
        return [
            { tag: "glyph", icon: Icons.iconSearch, glyph: Icons.iconSearch, picture: false },
            { tag: "svg illustration",
              icon: "qrc:/qt/qml/Korvanta/Assets/Decoration/EmptyState/dc_search_empty.svg", glyph: "",
              picture: true },
        ]
    }

    function test_iconGlyphOrPicture(data) {
        const block = createTemporaryObject(blockComponent, testCase, { width: 400, text: "Empty", icon: data.icon })
        const picture = findChild(block, "infoEmptyStatePicture")
        verify(picture)
        tryCompare(picture, "visible", data.picture)
        let glyphText = ""
        for (let i = 0; i < block.iconContainer.children.length; ++i) {
            const child = block.iconContainer.children[i]
            if (child !== picture && child.text !== undefined)
                glyphText = child.text
        }
        compare(glyphText, data.glyph)
        if (data.picture)
            tryVerify(() => picture.item !== null && picture.item.status === Image.Ready)
    }
}
