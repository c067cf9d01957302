import QtQuick
import QtTest
import Korvanta.Style
import Korvanta.Assets.Icons

// The icon table, the platform's icon identifiers and the emoji image paths.
TestCase {
    name: "IconFont"
    when: windowShown

    function codePoint(text) {
        return text.length === 1 ? text.charCodeAt(0) : -1
    }

    function test_table_ends() {
        compare(codePoint(Icons.iconZoomOutMap), 0xF101)
        compare(codePoint(Icons.icon10k), 0xF9E6)
    }

    function test_icon_from_id_data() {
        return [
            { tag: "ic_close", id: "ic_close", property: "iconClose", codePoint: 0xF832 },
            { tag: "close without prefix", id: "close", property: "iconClose", codePoint: 0xF832 },
            { tag: "ic_arrow_drop_down", id: "ic_arrow_drop_down", property: "iconArrowDropDown", codePoint: 0xF938 },
            { tag: "digit first", id: "ic_3d_rotation", property: "icon3dRotation", codePoint: 0xF9CA },
            { tag: "digits only", id: "ic_10k", property: "icon10k", codePoint: 0xF9E6 },
            { tag: "misspelled alias", id: "ic_noise_supression", property: "iconNoiseSupression" },
            { tag: "corrected alias", id: "ic_noise_suppression", property: "iconNoiseSuppression" },
        ]
    }

    function test_icon_from_id(data) {
        failOnWarning(/icon not found/)
        const glyph = IconHelpers.iconFromId(data.id)
        compare(glyph, Icons[data.property])
        compare(glyph.length, 1)
        if (data.codePoint !== undefined)
            compare(codePoint(glyph), data.codePoint)
    }

    function test_aliases_have_own_code_points_data() {
        return [
            { tag: "thumb up", ids: ["ic_thumb_up", "ic_thumb_up_alt", "ic_thumb_up_off_alt"] },
            { tag: "noise suppression", ids: ["ic_noise_suppression", "ic_noise_supression"] },
            { tag: "close and clear", ids: ["ic_close", "ic_clear"] },
        ]
    }

    function test_aliases_have_own_code_points(data) {
        const seen = {}
        for (const id of data.ids) {
            const cp = codePoint(IconHelpers.iconFromId(id))
            verify(cp >= 0xF101 && cp <= 0xF9E6, id + " gives " + cp)
            verify(!seen[cp], id + " shares its code point")
            seen[cp] = true
        }
    }

    function test_empty_ids_data() {
        return [
            { tag: "empty", id: "" },
            { tag: "undefined", id: undefined },
            { tag: "null", id: null },
        ]
    }

    function test_empty_ids(data) {
        failOnWarning(/icon not found/)
        compare(IconHelpers.iconFromId(data.id), "")
    }

    function test_unknown_ids_data() {
        return [
            { tag: "unknown name", id: "ic_no_such_icon", property: "iconNoSuchIcon" },
            { tag: "prefix only", id: "ic_", property: "icon" },
            { tag: "double underscore", id: "ic__x", property: "iconX" },
            { tag: "upper case", id: "IC_CLOSE", property: "iconICCLOSE" },
            { tag: "upper-case name", id: "ic_CLOSE", property: "iconCLOSE" },
            { tag: "glyph name", id: "ic_close_24dp", property: "iconClose24dp" },
            { tag: "long", id: "ic_" + "a".repeat(10240), property: "icon" + "A" + "a".repeat(10239) },
        ]
    }

    function test_unknown_ids(data) {
        ignoreWarning("icon not found! " + data.property + "; iconId: " + data.id)
        compare(IconHelpers.iconFromId(data.id), "")
    }

    function test_emoji_paths_data() {
        const base = "qrc:/qt/qml/Korvanta/Assets/Emojis/"
        return [
            { tag: "assetRaiseHand", file: "raised_hand.png", size: 144 },
            { tag: "assetConfetti", file: "confetti.png", size: 96 },
            { tag: "assetLove", file: "love.png", size: 96 },
            { tag: "assetJoy", file: "joy.png", size: 96 },
            { tag: "assetTrophy", file: "trophy.png", size: 96 },
            { tag: "assetGraduation", file: "graduation.png", size: 96 },
            { tag: "assetAstonished", file: "astonished.png", size: 96 },
            { tag: "assetLike", file: "like.png", size: 96 },
            { tag: "assetApplause", file: "applause.png", size: 96 },
            { tag: "raiseHand", file: "raised_hand.png", size: 144 },
        ].map(row => Object.assign(row, { url: base + row.file }))
    }

    function test_emoji_paths(data) {
        compare(EmojiIcons.__baseUrl, "qrc:/qt/qml/Korvanta/Assets/Emojis/")
        compare(EmojiIcons[data.tag], data.url)
        const image = createTemporaryObject(imageComponent, this, { source: EmojiIcons[data.tag] })
        tryCompare(image, "status", Image.Ready)
        compare(image.sourceSize.width, data.size)
        compare(image.sourceSize.height, data.size)
    }

    Component {
        id: imageComponent
        Image { asynchronous: false }
    }

    function test_font_loaded() {
        const loader = Style.__resources.iconFont
        tryCompare(loader, "status", FontLoader.Ready)
        compare(loader.name, "KorvantaIcons")
        verify(Qt.fontFamilies().indexOf("KorvantaIcons") >= 0)
    }
}
