import QtQuick
import QtQuick.Shapes
import QtTest
import Korvanta.Assets.Icons
import Korvanta.Style
import Korvanta.Style.Tokens
import Korvanta.UIKit

// Tab bars, the kit's icon items, the logo and the corner masks.
TestCase {
    name: "TabsIconsShapes"
    when: windowShown
    visible: true
    width: 600
    height: 400

    function useTheme(theme) {
        DesignTokens.darkTheme = theme === "dark"
        DesignTokens.accessibleTheme = theme === "a11y"
    }

    function cleanup() {
        useTheme("light")
    }

    Item {
        id: holder
        width: 400
        height: 300
    }

    Component {
        id: tabsBar
        TabBarTabs {
            property alias first: first
            TabBarTabsItem { id: first; text: "One" }
            TabBarTabsItem { text: "Two" }
            TabBarTabsItem { text: "Three" }
            TabBarTabsItem { text: "Four"; visible: false }
            TabBarTabsItem { text: "Five"; visible: false }
            TabBarTabsItem { text: "Six"; visible: false }
        }
    }

    // The tabs share the bar's width, never below the minimum; hidden tabs free their share.
    function test_folder_tabs_share_width_data() {
        return [
            { tag: "three tabs", visible: 3, width: 400 / 3 },
            { tag: "two of three", visible: 2, width: 200 },
            { tag: "six tabs overflow", visible: 6, width: 88 },
            { tag: "one tab", visible: 1, width: 400 },
        ]
    }

    function test_folder_tabs_share_width(data) {
        const bar = createTemporaryObject(tabsBar, holder)
        verify(bar)
        const items = bar.row.children
        for (let i = 0; i < items.length; ++i)
            items[i].visible = i < data.visible
        compare(bar.width, 400)
        compare(bar.itemCount, data.visible)
        fuzzyCompare(bar.preferredTabBarItemWidth, data.width, 0.01)
        fuzzyCompare(bar.first.preferredWidth, data.width, 0.01)
        fuzzyCompare(bar.first.width, data.width, 0.01)
        compare(bar.height, 48)
        compare(bar.spacing, 0)
        compare(bar.clip, true)
        compare(bar.background.anchors.bottomMargin, -16)
    }

    function test_folder_tab_checked_look() {
        const bar = createTemporaryObject(tabsBar, holder)
        const tab = bar.first
        compare(tab.height, 48)
        compare(tab.radius, 16)
        compare(tab.leftPadding, 8)
        compare(tab.flat, true)
        tab.checked = true
        compare(tab.flat, false)
        verify(Qt.colorEqual(tab.colorBackgroundChecked.up, DesignTokens.colorBackgroundPanelBase))
        verify(Qt.colorEqual(tab.colorContentChecked, DesignTokens.colorFontPrimary))
        compare(tab.weightFont, DesignTokens.weightFontMedium)
        compare(tab.enableFocusScaleAnimation, false)
        // A tab outside a bar has no share to take.
        const lone = createTemporaryObject(tabsItem, holder)
        compare(lone.preferredWidth, 0)
    }

    Component { id: tabsItem; TabBarTabsItem { text: "Alone" } }

    Component {
        id: buttonBar
        TabBarButton {
            property alias first: first
            TabBarButtonItem { id: first; text: "Grid" }
            TabBarButtonItem { text: "Speaker" }
        }
    }

    // The checked segment is white with a dark label and a shadow in every theme.
    function test_segment_checked_look_data() {
        return [ { tag: "light", theme: "light" }, { tag: "dark", theme: "dark" }, { tag: "a11y", theme: "a11y" } ]
    }

    function test_segment_checked_look(data) {
        useTheme(data.theme)
        const bar = createTemporaryObject(buttonBar, holder)
        verify(bar)
        compare(bar.height, 40)
        compare(bar.background.visible, true)
        compare(bar.row.leftPadding, 2)
        const item = bar.first
        compare(item.height, 36)
        compare(item.radius, DesignTokens.sizeRadiusMedium)
        compare(item.dropShadow.active, false)
        item.checked = true
        verify(Qt.colorEqual(item.colorBackgroundChecked.up, "#ffffff"), String(item.colorBackgroundChecked.up))
        verify(Qt.colorEqual(item.colorBackgroundChecked.flat, "#ffffff"))
        verify(Qt.colorEqual(item.colorContentChecked, DesignTokens.colorBaseDeepSpaceAlpha7))
        compare(item.dropShadow.active, true)
        compare(item.dropShadow.item.verticalOffset, 2)
        compare(item.dropShadow.item.horizontalOffset, 0)
        compare(item.dropShadow.item.blur, DesignTokens.sizeShadowXSmallBlur)
    }

    Component {
        id: classicBar
        TabBarClassic {
            property alias first: first
            property alias second: second
            TabBarClassicItem { id: first; text: "Chat" }
            TabBarClassicItem { id: second; text: "Participants" }
        }
    }

    function test_classic_indicator_follows_selection() {
        const bar = createTemporaryObject(classicBar, holder)
        verify(bar)
        compare(bar.width, 400)
        compare(bar.spacing, 8)
        compare(bar.indicator.width, 0)
        compare(bar.indicator.x, 0)
        compare(bar.indicator.height, 2)
        compare(bar.second.weightFont, DesignTokens.weightFontNormal)
        bar.second.selected = true
        bar.selectedButton = bar.second
        compare(bar.second.weightFont, DesignTokens.weightFontMedium)
        compare(bar.indicator.width, bar.second.width)
        tryCompare(bar.indicator, "x", bar.second.x)
        verify(bar.second.x > 0)
        compare(bar.second.height, 44)
        compare(bar.second.radius, 0)
    }

    Component { id: emojiIcon; EmojiIcon {} }

    // Any picture of the sources stands in for an emoji image.
    readonly property url emojiPicture: Qt.resolvedUrl("../../../qml/Korvanta/Assets/Icons/glyphs/16to9.svg")

    // A glyph wins over an emoji image; the image alone is loaded at the item's size.
    function test_emoji_icon_data() {
        return [
            { tag: "glyph and image", name: Icons.iconClose, emoji: emojiPicture, glyph: true, image: false },
            { tag: "image only", name: "", emoji: emojiPicture, glyph: false, image: true },
            { tag: "glyph only", name: Icons.iconClose, emoji: "", glyph: true, image: false },
            { tag: "nothing", name: "", emoji: "", glyph: false, image: false },
        ]
    }

    function test_emoji_icon(data) {
        const item = createTemporaryObject(emojiIcon, holder, { name: data.name, emojiIcon: data.emoji, size: 32 })
        verify(item)
        compare(item.implicitWidth, 32)
        compare(item.emojiIconIsSet, data.emoji !== "")
        compare(item.sourceIsSet, data.glyph)
        let loader = null
        for (let i = 0; i < item.children.length; ++i) {
            if (item.children[i].objectName === "emojiImageLoader")
                loader = item.children[i]
        }
        verify(loader)
        compare(loader.active, data.image)
        if (data.image) {
            compare(loader.item.sourceSize.width, 32 * Screen.devicePixelRatio)
            tryCompare(loader.item, "status", Image.Ready)
        }
    }

    Component { id: icon; Icon {} }

    function test_icon_draws_close_glyph() {
        verify(Style.appMinimumWidth > 0)
        tryVerify(function () { return Qt.fontFamilies().indexOf("KorvantaIcons") >= 0 }, 5000, "icon font loaded")
        const item = createTemporaryObject(icon, holder, { name: Icons.iconClose })
        verify(item)
        compare(item.size, 24)
        verify(Qt.colorEqual(item.color, DesignTokens.colorIconPrimary))
        compare(item.font.family, "KorvantaIcons")
        const image = grabImage(item)
        let ink = 0
        for (let x = 0; x < image.width; ++x) {
            for (let y = 0; y < image.height; ++y) {
                if (image.pixel(x, y).a > 0.5)
                    ++ink
            }
        }
        verify(ink > 20, "inked pixels: " + ink)
    }

    Component { id: logo; LogoStock {} }

    function test_logo_size_and_colour() {
        const item = createTemporaryObject(logo, holder, { visible: false })
        compare(item.height, 18)
        compare(item.width, 86)
        compare(item.colorize, true)
        compare(String(item.source), "qrc:/qt/qml/Korvanta/Assets/korvanta_logo_normal_black.svg")
        verify(Qt.colorEqual(item.color, DesignTokens.colorIconSecondary))
    }

    Rectangle {
        id: canvas
        width: 40
        height: 40
        color: "white"
        ShapeCornerMask {
            id: cornerMask
            color: "black"
            radius: 40
        }
    }

    // The mask covers the corner's outside (near the lower-left point) and leaves the quarter
    // circle around the upper-right point clear.
    function test_corner_mask_paints_outside_only_data() {
        return [
            { tag: "lower-left corner", x: 1, y: 38, painted: true },
            { tag: "near lower-left along the bottom", x: 6, y: 38, painted: true },
            { tag: "near lower-left along the side", x: 1, y: 30, painted: true },
            { tag: "circle centre", x: 38, y: 1, painted: false },
            { tag: "middle of the square", x: 20, y: 20, painted: false },
            { tag: "inside near the arc's bottom end", x: 36, y: 30, painted: false },
        ]
    }

    function test_corner_mask_paints_outside_only(data) {
        compare(cornerMask.width, 40)
        compare(cornerMask.visible, true)
        const image = grabImage(canvas)
        const pixel = image.pixel(data.x, data.y)
        if (data.painted)
            verify(pixel.r < 0.2, "painted at " + data.x + "," + data.y + ": " + pixel)
        else
            verify(pixel.r > 0.8, "clear at " + data.x + "," + data.y + ": " + pixel)
    }

    Component { id: cornerMaskComponent; ShapeCornerMask {} }

    // The same corner as a Qt Quick path: a line down, a line across and a clockwise small arc
    // back to the start.
    Component {
        id: referenceCorner
        Shape {
            id: shape
            property int radius
            width: radius
            height: radius
            antialiasing: true
            ShapePath {
                fillColor: "black"
                strokeColor: "transparent"
                strokeWidth: -1
                PathSvg {
                    path: "M 0 0 L 0 " + shape.radius + " L " + shape.radius + " " + shape.radius + " A " + shape.radius
                          + " " + shape.radius + " 0 0 1 0 0"
                }
            }
        }
    }

    Component { id: whiteSquare; Rectangle { color: "white" } }

    // Pixel for pixel the mask paints what the path paints, but for pixels whose centre lies on
    // the arc itself (each draws its own chords).
    function test_corner_mask_matches_the_path_data() {
        return [ { tag: "radius 4", radius: 4 }, { tag: "radius 9", radius: 9 }, { tag: "radius 16", radius: 16 },
                 { tag: "radius 40", radius: 40 } ]
    }

    function test_corner_mask_matches_the_path(data) {
        // Beside the canvas above, which covers the holder's corner.
        const ours = createTemporaryObject(whiteSquare, holder, { x: 50, y: 50, width: data.radius, height: data.radius })
        createTemporaryObject(cornerMaskComponent, ours, { radius: data.radius, color: "black" })
        const theirs = createTemporaryObject(whiteSquare, holder, { x: 60 + data.radius, y: 50, width: data.radius,
                                                                   height: data.radius })
        createTemporaryObject(referenceCorner, theirs, { radius: data.radius })
        waitForRendering(theirs)
        const a = grabImage(ours)
        const b = grabImage(theirs)
        let painted = 0
        let differing = 0
        for (let x = 0; x < data.radius; ++x) {
            for (let y = 0; y < data.radius; ++y) {
                const dark = a.pixel(x, y).r < 0.5
                painted += dark ? 1 : 0
                if (dark !== (b.pixel(x, y).r < 0.5))
                    ++differing
            }
        }
        // The area outside a quarter circle is (1 - pi / 4) of the square.
        const area = (1 - Math.PI / 4) * data.radius * data.radius
        verify(Math.abs(painted - area) <= data.radius, "painted " + painted + " of about " + area)
        verify(differing <= Math.ceil(data.radius / 8), "pixels that differ from the path: " + differing)
    }

    function test_corner_mask_without_radius_is_hidden() {
        const item = createTemporaryObject(cornerMaskComponent, holder, { radius: 0 })
        compare(item.visible, false)
        compare(item.width, 0)
    }

    Component { id: radiusOverlay; RadiusOverlay { width: 100; height: 60; color: "black" } }

    function test_radius_overlay_data() {
        return [
            { tag: "default radius", radius: undefined, active: true, expected: 9 },
            { tag: "radius 0", radius: 0, active: false },
            { tag: "radius 16", radius: 16, active: true, expected: 16 },
        ]
    }

    function test_radius_overlay(data) {
        const properties = data.radius === undefined ? {} : { radius: data.radius }
        const overlay = createTemporaryObject(radiusOverlay, holder, properties)
        compare(overlay.active, data.active)
        if (!data.active) {
            compare(overlay.item, null)
            return
        }
        const masks = overlay.item.children
        compare(masks.length, 4)
        const rotations = [0, 90, 180, 270]
        for (let i = 0; i < 4; ++i) {
            compare(masks[i].rotation, rotations[i])
            compare(masks[i].radius, data.expected)
            verify(Qt.colorEqual(masks[i].color, "black"))
        }
        // Lower-left at the bottom left, upper-right at the top right.
        compare(masks[0].x, 0)
        compare(masks[0].y, 60 - data.expected)
        compare(masks[2].x, 100 - data.expected)
        compare(masks[2].y, 0)
    }

    Component { id: focusIndicator; VisualFocusIndicator {} }

    function test_focus_indicator_follows_style() {
        verify(Style.appMinimumWidth > 0)
        const item = createTemporaryObject(focusIndicator, holder)
        verify(item)
        verify(Qt.colorEqual(item.borderColor, DesignTokens.colorBorderControlVisualfocus))
    }

    Loader {
        id: pageLoader
        active: false
        source: Qt.resolvedUrl("../gallery/pages/TabsIconsShapes.qml")
    }

    function test_gallery_page_loads_without_warnings() {
        failOnWarning(/.*/)
        pageLoader.active = true
        compare(pageLoader.status, Loader.Ready)
        verify(pageLoader.item.implicitWidth > 0 && pageLoader.item.implicitWidth <= 1600)
        verify(pageLoader.item.implicitHeight > 0 && pageLoader.item.implicitHeight <= 1200)
        pageLoader.active = false
    }
}
