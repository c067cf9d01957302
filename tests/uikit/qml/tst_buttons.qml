import QtQuick
import QtQuick.Controls
import QtTest
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The kit's buttons: the base scheme, the colour schemes, the radius chosen by the exact height,
// the label weight, the round variants, the stage's menu button with its chips, and the copy
// action.
TestCase {
    id: testCase
    name: "Buttons"
    width: 800
    height: 600
    when: windowShown
    // Shown, so that effective visibility (chips, footer bars, shortcuts) is as in a window.
    visible: true

    function useTheme(theme) {
        DesignTokens.darkTheme = theme === "dark"
        DesignTokens.accessibleTheme = theme === "a11y"
    }

    function cleanup() {
        useTheme("light")
        Platform.forcedUIMode = Platform.UIMode.UIModeAutomatic
    }

    function sameColor(actual, token, what) {
        const expected = typeof token === "string" && token.startsWith("color") ? DesignTokens[token] : token
        verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + token + " " + expected)
    }

    Component { id: button; Button { text: "Button" } }
    Component { id: buttonAccent; ButtonAccent { text: "Accent" } }
    Component { id: buttonWarning; ButtonWarning { text: "Warning" } }
    Component { id: buttonDanger; ButtonDanger { text: "Danger" } }
    Component { id: chip; Chip {} }

    function test_base_scheme_data() {
        return [
            { tag: "light", theme: "light", radius: 18, flatBorder: 0 },
            { tag: "dark", theme: "dark", radius: 18, flatBorder: 0 },
            { tag: "accessible", theme: "a11y", radius: 0, flatBorder: 1 },
        ]
    }

    function test_base_scheme(data) {
        useTheme(data.theme)
        const b = createTemporaryObject(button, testCase)
        compare(b.type, ComponentStyle.ButtonType.Base)
        compare(b.shape, ComponentStyle.ButtonShape.Base)
        compare(b.boldLabel, false)
        sameColor(b.colorBackground.up, "colorBackgroundButtonDefaultBase", "up")
        sameColor(b.colorBackground.hover, "colorBackgroundButtonDefaultHover", "hover")
        sameColor(b.colorBackground.pressed, "colorBackgroundButtonDefaultPressed", "pressed")
        sameColor(b.colorBackground.flat, "colorBackgroundControlFlat", "flat")
        sameColor(b.colorBackgroundDisabled, "colorBackgroundButtonDisabledBase", "disabled")
        sameColor(b.colorBorderFlat, "colorBorderButtonFlat", "flat border")
        compare(b.widthBorderFlat, data.flatBorder)
        sameColor(b.colorContent, "colorFontButtonDefault", "content")
        sameColor(b.colorContentFlat, "colorFontButtonDefault", "flat content")
        sameColor(b.colorContentDisabled, "colorFontButtonDisabled", "disabled content")
        compare(b.backdropRectangle.anchors.margins, 0.5)
        sameColor(b.backdropRectangle.color, "colorBackgroundPanelBase", "backdrop")
        verify(!b.backdropRectangle.visible, "backdrop hidden")
        compare(b.height, 36)
        compare(b.preferredWidth, 112)
        verify(b.width >= 112, "width " + b.width)
        compare(b.leftPadding, 16)
        compare(b.rightPadding, 16)
        compare(b.spacing, 8)
        compare(b.icon.width, 20)
        compare(b.icon.height, 20)
        compare(b.radius, data.radius)
        compare(b.backgroundRectangle.radius, data.radius)
        compare(b.sizeFont, 16)
        compare(b.weightFont, 400)
        compare(b.focusScaleAnimation.duration, data.theme === "a11y" ? 75 : 128)
        compare(b.focusScaleAnimation.easing.type, Easing.Linear)
    }

    // The background animations are quick under a mouse and slower under touch.
    function test_background_animation_data() {
        return [
            { tag: "desktop light", mode: Platform.UIMode.UIModeDesktop, theme: "light", duration: 112 },
            { tag: "phone light", mode: Platform.UIMode.UIModePhone, theme: "light", duration: 208 },
            { tag: "tablet light", mode: Platform.UIMode.UIModeTablet, theme: "light", duration: 208 },
            { tag: "desktop accessible", mode: Platform.UIMode.UIModeDesktop, theme: "a11y", duration: 75 },
            { tag: "phone accessible", mode: Platform.UIMode.UIModePhone, theme: "a11y", duration: 150 },
        ]
    }

    function test_background_animation(data) {
        useTheme(data.theme)
        Platform.forcedUIMode = data.mode
        const b = createTemporaryObject(button, testCase)
        compare(b.animationBackgroundColor.duration, data.duration)
        compare(b.animatorBackgroundOpacity.duration, data.duration)
        compare(b.animationBackgroundColor.easing.type, Easing.Bezier)
    }

    // The radius goes by shape and exact height; a height without a rule, the extra-small one
    // and the custom shape keep the radius set on the button.
    function test_radius_by_height_data() {
        const chipShape = ComponentStyle.ButtonShape.Chip
        const baseShape = ComponentStyle.ButtonShape.Base
        const custom = ComponentStyle.ButtonShape.Custom
        return [
            { tag: "chip 24", shape: chipShape, height: 24, radius: 9, a11y: 0 },
            { tag: "chip 28", shape: chipShape, height: 28, radius: 12, a11y: 0 },
            { tag: "chip 36 keeps", shape: chipShape, height: 36, radius: 18, a11y: 0 },
            { tag: "base 24 keeps", shape: baseShape, height: 24, radius: 18, a11y: 0 },
            { tag: "base 28", shape: baseShape, height: 28, radius: 14, a11y: 0 },
            { tag: "base 32", shape: baseShape, height: 32, radius: 16, a11y: 0 },
            { tag: "base 36", shape: baseShape, height: 36, radius: 18, a11y: 0 },
            { tag: "base 40 keeps", shape: baseShape, height: 40, radius: 18, a11y: 0 },
            { tag: "base 42", shape: baseShape, height: 42, radius: 21, a11y: 0 },
            { tag: "base 48", shape: baseShape, height: 48, radius: 24, a11y: 0 },
            { tag: "base 56", shape: baseShape, height: 56, radius: 28, a11y: 28 },
            { tag: "base 56.5 keeps", shape: baseShape, height: 56.5, radius: 18, a11y: 0 },
            { tag: "custom 32 keeps", shape: custom, height: 32, radius: 18, a11y: 0 },
            { tag: "custom 28 keeps", shape: custom, height: 28, radius: 18, a11y: 0 },
            { tag: "own radius at 30", shape: baseShape, height: 30, own: 5, radius: 5, a11y: 5 },
            { tag: "own radius at 32", shape: baseShape, height: 32, own: 5, radius: 16, a11y: 0 },
            { tag: "own radius, custom 48", shape: custom, height: 48, own: 3, radius: 3, a11y: 3 },
        ]
    }

    function test_radius_by_height(data) {
        for (const theme of ["light", "a11y"]) {
            useTheme(theme)
            const properties = { shape: data.shape }
            if (data.own !== undefined)
                properties.radius = data.own
            const b = createTemporaryObject(button, testCase, properties)
            // Set afterwards: an initial height does not replace the bound one.
            b.height = data.height
            compare(b.height, data.height)
            const expected = theme === "a11y" ? data.a11y : data.radius
            compare(b.radius, expected, theme + " radius")
            compare(b.backgroundRectangle.radius, expected, theme + " drawn radius")
        }
    }

    // A 24-high button keeps radius 18, which the rectangle draws clamped to half the height:
    // fully round ends, with the corner region left clear.
    function test_radius_drawn_clamped_to_half_height() {
        const b = createTemporaryObject(button, testCase, { x: 20, y: 20, preferredWidth: 100 })
        b.height = 24
        compare(b.radius, 18)
        waitForRendering(b)
        const image = grabImage(b)
        const clear = image.pixel(0, 0)
        const fill = image.pixel(b.width / 2, 12)
        verify(!Qt.colorEqual(clear, fill), "the button is drawn: " + fill)
        // Outside a 12-pixel end circle, but inside a smaller corner radius.
        verify(Qt.colorEqual(image.pixel(4, 2), clear), "corner clear: " + image.pixel(4, 2))
        verify(Qt.colorEqual(image.pixel(b.width - 5, 21), clear), "far corner clear")
        // Inside the end circle (the background is a slight vertical gradient).
        verify(!Qt.colorEqual(image.pixel(12, 4), clear), "end filled: " + image.pixel(12, 4))
        verify(!Qt.colorEqual(image.pixel(2, 12), clear), "left end filled: " + image.pixel(2, 12))
    }

    // A height change moves the button between the radius states, and back.
    function test_radius_follows_height_changes() {
        const b = createTemporaryObject(button, testCase)
        compare(b.radius, 18)
        b.height = 48
        compare(b.radius, 24)
        b.height = 40
        compare(b.radius, 18)
        b.height = 28
        compare(b.radius, 14)
        b.shape = ComponentStyle.ButtonShape.Chip
        compare(b.radius, 12)
        b.shape = ComponentStyle.ButtonShape.Custom
        compare(b.radius, 18)
        // A theme switch reaches an existing button: square under the accessible theme but at 56.
        b.shape = ComponentStyle.ButtonShape.Base
        b.height = 36
        useTheme("a11y")
        compare(b.radius, 0)
        b.height = 56
        compare(b.radius, 28)
        useTheme("light")
        compare(b.radius, 28)
        b.height = 32
        compare(b.radius, 16)
    }

    // The colour schemes: a rectangular coloured button has coloured backgrounds and a bold
    // label; a chip of a colour type keeps the base scheme and the normal weight, and takes the
    // type's colours only while checked.
    function test_colour_schemes_data() {
        const t = ComponentStyle.ButtonType
        const s = ComponentStyle.ButtonShape
        return [
            { tag: "base", type: t.Base, shape: s.Base, checked: false, up: "colorBackgroundButtonDefaultBase",
              content: "colorFontButtonDefault", flatContent: "colorFontButtonDefault", weight: 400 },
            { tag: "custom", type: t.Custom, shape: s.Base, checked: false, up: "colorBackgroundButtonDefaultBase",
              content: "colorFontButtonDefault", flatContent: "colorFontButtonDefault", weight: 400 },
            { tag: "tab menu button", type: t.TabMenuButtonSelected, shape: s.Base, checked: false,
              up: "colorBackgroundButtonDefaultBase", content: "colorFontButtonDefault",
              flatContent: "colorFontButtonDefault", weight: 400 },
            { tag: "tab menu flap", type: t.TabMenuFlapSelected, shape: s.Base, checked: false,
              up: "colorBackgroundButtonDefaultBase", content: "colorFontButtonDefault",
              flatContent: "colorFontButtonDefault", weight: 400 },
            { tag: "accent", type: t.Accent, shape: s.Base, checked: false, up: "colorBackgroundButtonAccentBase",
              hover: "colorBackgroundButtonAccentHover", pressed: "colorBackgroundButtonAccentPressed",
              content: "colorFontButtonAccent", flatContent: "colorBackgroundButtonAccentBase", weight: 600 },
            { tag: "warning", type: t.Warning, shape: s.Base, checked: false, up: "colorBackgroundButtonWarningBase",
              hover: "colorBackgroundButtonWarningHover", pressed: "colorBackgroundButtonWarningPressed",
              content: "colorFontButtonWarning", flatContent: "colorBackgroundButtonWarningBase", weight: 600 },
            { tag: "danger", type: t.Danger, shape: s.Base, checked: false, up: "colorBackgroundButtonDangerBase",
              hover: "colorBackgroundButtonDangerHover", pressed: "colorBackgroundButtonDangerPressed",
              content: "colorFontButtonDanger", flatContent: "colorBackgroundButtonDangerBase", weight: 600 },
            { tag: "accent custom shape", type: t.Accent, shape: s.Custom, checked: false,
              up: "colorBackgroundButtonAccentBase", content: "colorFontButtonAccent",
              flatContent: "colorBackgroundButtonAccentBase", weight: 600 },
            { tag: "base checked", type: t.Base, shape: s.Base, checked: true, up: "colorBackgroundButtonDefaultBase",
              content: "colorFontButtonDefault", flatContent: "colorFontButtonDefault", weight: 400,
              checkedUp: "colorBackgroundButtonDefaultBase", checkedHover: "colorBackgroundButtonDefaultHover",
              checkedPressed: "colorBackgroundButtonDefaultPressed", checkedContent: "colorFontButtonDefault",
              drawn: "colorBackgroundButtonDefaultBase" },
            { tag: "chip base checked", type: t.Base, shape: s.Chip, checked: true, up: "colorBackgroundButtonDefaultBase",
              content: "colorFontButtonDefault", flatContent: "colorFontButtonDefault", weight: 400,
              checkedUp: "colorBackgroundButtonDefaultBase", checkedContent: "colorFontButtonDefault",
              drawn: "colorBackgroundButtonDefaultBase" },
            { tag: "chip accent unchecked", type: t.Accent, shape: s.Chip, checked: false,
              up: "colorBackgroundButtonDefaultBase", content: "colorFontButtonDefault",
              flatContent: "colorFontButtonDefault", weight: 400, checkedUp: "colorBackgroundButtonAccentBase",
              checkedHover: "colorBackgroundButtonAccentHover", checkedPressed: "colorBackgroundButtonAccentPressed",
              checkedContent: "colorFontButtonAccent", drawn: "colorBackgroundButtonDefaultBase" },
            { tag: "chip accent checked", type: t.Accent, shape: s.Chip, checked: true,
              up: "colorBackgroundButtonDefaultBase", content: "colorFontButtonDefault",
              flatContent: "colorFontButtonDefault", weight: 400, checkedUp: "colorBackgroundButtonAccentBase",
              checkedContent: "colorFontButtonAccent", drawn: "colorBackgroundButtonAccentBase" },
            { tag: "chip warning checked", type: t.Warning, shape: s.Chip, checked: true,
              up: "colorBackgroundButtonDefaultBase", content: "colorFontButtonDefault",
              flatContent: "colorFontButtonDefault", weight: 400, checkedUp: "colorBackgroundButtonWarningBase",
              checkedHover: "colorBackgroundButtonWarningHover", checkedPressed: "colorBackgroundButtonWarningPressed",
              checkedContent: "colorFontButtonWarning", drawn: "colorBackgroundButtonWarningBase" },
            { tag: "chip danger checked", type: t.Danger, shape: s.Chip, checked: true,
              up: "colorBackgroundButtonDefaultBase", content: "colorFontButtonDefault",
              flatContent: "colorFontButtonDefault", weight: 400, checkedUp: "colorBackgroundButtonDangerBase",
              checkedHover: "colorBackgroundButtonDangerHover", checkedPressed: "colorBackgroundButtonDangerPressed",
              checkedContent: "colorFontButtonDanger", drawn: "colorBackgroundButtonDangerBase" },
        ]
    }

    function test_colour_schemes(data) {
        for (const theme of ["light", "dark", "a11y"]) {
            useTheme(theme)
            const b = createTemporaryObject(button, testCase, { type: data.type, shape: data.shape,
                                                                checkable: true, remoteChecked: data.checked })
            compare(b.checked, data.checked, theme + " checked")
            sameColor(b.colorBackground.up, data.up, theme + " up")
            if (data.hover !== undefined) {
                sameColor(b.colorBackground.hover, data.hover, theme + " hover")
                sameColor(b.colorBackground.pressed, data.pressed, theme + " pressed")
            }
            sameColor(b.colorContent, data.content, theme + " content")
            sameColor(b.colorContentFlat, data.flatContent, theme + " flat content")
            compare(b.weightFont, data.weight, theme + " weight")
            if (data.checkedUp !== undefined) {
                sameColor(b.colorBackgroundChecked.up, data.checkedUp, theme + " checked up")
                sameColor(b.colorContentChecked, data.checkedContent, theme + " checked content")
                if (data.checkedHover !== undefined) {
                    sameColor(b.colorBackgroundChecked.hover, data.checkedHover, theme + " checked hover")
                    sameColor(b.colorBackgroundChecked.pressed, data.checkedPressed, theme + " checked pressed")
                }
            }
            if (data.drawn !== undefined)
                sameColor(b.backgroundRectangle.gradient.color, data.drawn, theme + " drawn background")
        }
    }

    // The scheme's colours reach the drawn background through the library's states.
    function test_drawn_states_data() {
        const t = ComponentStyle.ButtonType
        return [
            { tag: "base pressed", type: t.Base, state: "pressed", drawn: "colorBackgroundButtonDefaultPressed" },
            { tag: "accent rest", type: t.Accent, state: "rest", drawn: "colorBackgroundButtonAccentBase" },
            { tag: "accent pressed", type: t.Accent, state: "pressed", drawn: "colorBackgroundButtonAccentPressed" },
            { tag: "warning pressed", type: t.Warning, state: "pressed", drawn: "colorBackgroundButtonWarningPressed" },
            { tag: "danger pressed", type: t.Danger, state: "pressed", drawn: "colorBackgroundButtonDangerPressed" },
            { tag: "accent disabled", type: t.Accent, state: "disabled", drawn: "colorBackgroundButtonDisabledBase" },
            { tag: "danger disabled", type: t.Danger, state: "disabled", drawn: "colorBackgroundButtonDisabledBase" },
        ]
    }

    function test_drawn_states(data) {
        const b = createTemporaryObject(button, testCase, { type: data.type })
        b.animationBackgroundColor = null
        if (data.state === "pressed")
            b.interactionKeyIsPressed = true
        else if (data.state === "disabled")
            b.enabled = false
        sameColor(b.backgroundRectangle.gradient.color, data.drawn, "drawn background")
    }

    // A type change leaves the previous scheme entirely.
    function test_scheme_changes_back() {
        const b = createTemporaryObject(button, testCase, { type: ComponentStyle.ButtonType.Danger })
        sameColor(b.colorBackground.up, "colorBackgroundButtonDangerBase", "danger")
        b.type = ComponentStyle.ButtonType.Base
        sameColor(b.colorBackground.up, "colorBackgroundButtonDefaultBase", "base again")
        sameColor(b.colorContent, "colorFontButtonDefault", "base content again")
        compare(b.boldLabel, false)
        compare(b.weightFont, 400)
    }

    // Bold labels only while enabled.
    function test_label_weight_data() {
        return [
            { tag: "accent enabled", component: buttonAccent, props: {}, enabled: true, weight: 600 },
            { tag: "accent disabled", component: buttonAccent, props: {}, enabled: false, weight: 400 },
            { tag: "warning enabled", component: buttonWarning, props: {}, enabled: true, weight: 600 },
            { tag: "danger disabled", component: buttonDanger, props: {}, enabled: false, weight: 400 },
            { tag: "base bold enabled", component: button, props: { boldLabel: true }, enabled: true, weight: 600 },
            { tag: "base bold disabled", component: button, props: { boldLabel: true }, enabled: false, weight: 400 },
            { tag: "base", component: button, props: {}, enabled: true, weight: 400 },
            // A weight set where the button is used gives way to the bold label while enabled.
            { tag: "accent own weight enabled", component: buttonAccent, props: { weightFont: 300 }, enabled: true, weight: 600 },
            { tag: "accent own weight disabled", component: buttonAccent, props: { weightFont: 300 }, enabled: false, weight: 300 },
            { tag: "accent not asked bold", component: buttonAccent, props: { boldLabel: false }, enabled: true, weight: 600 },
            { tag: "base own weight", component: button, props: { weightFont: 700 }, enabled: true, weight: 700 },
        ]
    }

    function test_label_weight(data) {
        const b = createTemporaryObject(data.component, testCase, data.props)
        b.enabled = data.enabled
        compare(b.weightFont, data.weight)
        const label = findLabel(b, b.text)
        verify(label, "label shown")
        compare(label.font.weight, data.weight)
        b.enabled = !data.enabled
        b.enabled = data.enabled
        compare(b.weightFont, data.weight, "after toggling enabled")
    }

    // The text item that draws the button's label.
    function findLabel(item, text) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.text === text && child.weight !== undefined)
                return child
            const found = findLabel(child, text)
            if (found)
                return found
        }
        return null
    }

    function test_variants_type() {
        compare(createTemporaryObject(buttonAccent, testCase).type, ComponentStyle.ButtonType.Accent)
        compare(createTemporaryObject(buttonWarning, testCase).type, ComponentStyle.ButtonType.Warning)
        compare(createTemporaryObject(buttonDanger, testCase).type, ComponentStyle.ButtonType.Danger)
    }

    function test_chip() {
        const c = createTemporaryObject(chip, testCase)
        compare(c.shape, ComponentStyle.ButtonShape.Chip)
        compare(c.type, ComponentStyle.ButtonType.Base)
        compare(c.height, 28)
        compare(c.radius, 12)
        compare(c.leftPadding, 8)
        compare(c.rightPadding, 8)
        compare(c.preferredWidth, 0)
        compare(c.sizeFont, 13)
        compare(c.spacing, 0)
        compare(c.text, "")
        c.height = 24
        compare(c.radius, 9)
    }

    Component { id: buttonRound; ButtonRound { text: "Round"; icon.source: Icons.iconClose } }
    Component { id: buttonRoundBack; ButtonRoundBack {} }
    Component { id: buttonRoundClose; ButtonRoundClose {} }
    Component { id: buttonRoundMore; ButtonRoundMore {} }
    Component { id: buttonVideoOverlay; ButtonVideoOverlay { icon.source: Icons.iconClose } }
    Component { id: buttonUserListPermission; ButtonUserListPermission { icon.source: Icons.iconClose } }
    Component { id: buttonRoundRegionSelect; ButtonRoundRegionSelect { icon.source: Icons.iconClose } }

    // Round buttons are as wide as high, icon-only, and a circle at their token size.
    function test_round_buttons_data() {
        return [
            { tag: "ButtonRound", component: buttonRound, size: 32, iconSize: 24, icon: Icons.iconClose,
              text: "Round", radius: 16 },
            { tag: "ButtonRoundBack", component: buttonRoundBack, size: 32, iconSize: 24, icon: Icons.iconChevronLeft,
              text: I18n.dTr("control", "tr_go_back"), radius: 16 },
            { tag: "ButtonRoundClose", component: buttonRoundClose, size: 32, iconSize: 24, icon: Icons.iconClose,
              text: I18n.dTr("control", "tr_close"), radius: 16 },
            { tag: "ButtonRoundMore", component: buttonRoundMore, size: 32, iconSize: 24, icon: Icons.iconMoreVert,
              text: I18n.dTr("control", "tr_more_options"), radius: 16 },
            { tag: "ButtonVideoOverlay", component: buttonVideoOverlay, size: 42, iconSize: 24, icon: Icons.iconClose,
              text: "", radius: 21 },
            { tag: "ButtonUserListPermission", component: buttonUserListPermission, size: 32, iconSize: 20,
              icon: Icons.iconClose, text: "", radius: 16 },
            { tag: "ButtonRoundRegionSelect", component: buttonRoundRegionSelect, size: 26, iconSize: 24,
              icon: Icons.iconClose, text: "", radius: 18 },
        ]
    }

    function test_round_buttons(data) {
        const b = createTemporaryObject(data.component, testCase)
        compare(b.size, data.size)
        compare(b.iconSize, data.iconSize)
        compare(b.display, AbstractButton.IconOnly)
        for (const property of ["width", "height", "implicitWidth", "implicitHeight", "preferredWidth",
                                "maximumWidth"])
            compare(b[property], data.size, property)
        compare(b.icon.width, data.iconSize)
        compare(b.icon.height, data.iconSize)
        compare(b.leftPadding, 0)
        compare(b.rightPadding, 0)
        compare(String(b.icon.source), data.icon)
        verify(data.icon !== "", "icon named")
        compare(b.text, data.text)
        compare(b.radius, data.radius)
        // A new size keeps the button square.
        b.size = 48
        compare(b.width, 48)
        compare(b.height, 48)
        compare(b.radius, 24)
    }

    // The round buttons' texts go through the translation helper under "control".
    function test_round_button_texts() {
        const close = createTemporaryObject(buttonRoundClose, testCase)
        compare(close.Accessible.name, I18n.dTr("control", "tr_close"))
        compare(close.tooltipText, close.text)
        // Icon-only, so the tooltip shows itself on hover.
        verify(close.display === AbstractButton.IconOnly)
    }

    Component { id: buttonRoundExpand; ButtonRoundExpand {} }

    function test_round_expand_data() {
        return [
            { tag: "collapsed", expanded: false, upDown: false, icon: Icons.iconArrowDropRight, key: "tr_expand" },
            { tag: "collapsed up-down", expanded: false, upDown: true, icon: Icons.iconArrowDropUp, key: "tr_expand" },
            { tag: "expanded", expanded: true, upDown: false, icon: Icons.iconArrowDropDown, key: "tr_collapse" },
            { tag: "expanded up-down", expanded: true, upDown: true, icon: Icons.iconArrowDropDown, key: "tr_collapse" },
        ]
    }

    function test_round_expand(data) {
        const b = createTemporaryObject(buttonRoundExpand, testCase)
        compare(b.expanded, false)
        compare(b.upDown, false)
        b.upDown = data.upDown
        b.expanded = data.expanded
        compare(String(b.icon.source), data.icon)
        compare(b.text, I18n.dTr("control", data.key))
    }

    function test_video_overlay_colours() {
        for (const theme of ["light", "dark", "a11y"]) {
            useTheme(theme)
            const b = createTemporaryObject(buttonVideoOverlay, testCase)
            sameColor(b.colorBackground.up, "colorBackgroundButtonVideoControlBase", theme + " up")
            sameColor(b.colorBackground.hover, "colorBackgroundButtonVideoControlHover", theme + " hover")
            sameColor(b.colorBackground.pressed, "colorBackgroundButtonVideoControlPressed", theme + " pressed")
            sameColor(b.colorBackgroundDisabled, "colorBackgroundButtonVideoControlDisabled", theme + " disabled")
            sameColor(b.colorContent, "colorBaseWhite", theme + " content")
            sameColor(b.colorContentFlat, "colorBaseWhite", theme + " flat content")
        }
    }

    function test_user_list_permission_data() {
        return [
            { tag: "danger", accent: false, up: "colorBackgroundButtonDangerBase", hover: "colorBackgroundButtonDangerHover",
              pressed: "colorBackgroundButtonDangerPressed", content: "colorFontButtonDanger",
              flatContent: "colorFontButtonDefault" },
            { tag: "accent", accent: true, up: "colorBackgroundButtonAccentBase", hover: "colorBackgroundButtonAccentHover",
              pressed: "colorBackgroundButtonAccentPressed", content: "colorFontButtonAccent",
              flatContent: "colorIconSecondary" },
        ]
    }

    function test_user_list_permission(data) {
        const b = createTemporaryObject(buttonUserListPermission, testCase)
        verify(b.checkable)
        compare(b.accentCheckedStyle, false)
        b.accentCheckedStyle = data.accent
        sameColor(b.colorBackgroundChecked.up, data.up, "checked up")
        sameColor(b.colorBackgroundChecked.hover, data.hover, "checked hover")
        sameColor(b.colorBackgroundChecked.pressed, data.pressed, "checked pressed")
        sameColor(b.colorContentChecked, data.content, "checked content")
        sameColor(b.colorContentFlat, data.flatContent, "flat content")
        b.remoteChecked = true
        sameColor(b.backgroundRectangle.gradient.color, data.up, "drawn checked")
    }

    // The region selection buttons look the same in every theme.
    function test_region_select_is_theme_independent() {
        const looks = []
        for (const theme of ["light", "dark", "a11y"]) {
            useTheme(theme)
            const b = createTemporaryObject(buttonRoundRegionSelect, testCase)
            verify(b.flat)
            compare(b.widthBorderFlat, 0)
            sameColor(b.colorBackground.up, Qt.rgba(0, 0, 0, 0.15), theme + " up")
            sameColor(b.colorBackground.hover, Qt.rgba(0, 0, 0, 0.2), theme + " hover")
            sameColor(b.colorBackground.pressed, Qt.rgba(0, 0, 0, 0.25), theme + " pressed")
            sameColor(b.colorBackgroundChecked.up, Qt.rgba(0, 0, 0, 0.15), theme + " checked up")
            sameColor(b.colorBackgroundChecked.hover, Qt.rgba(0, 0, 0, 0.2), theme + " checked hover")
            sameColor(b.colorBackgroundChecked.pressed, Qt.rgba(0, 0, 0, 0.25), theme + " checked pressed")
            for (const property of ["colorContent", "colorContentFlat", "colorContentChecked", "colorContentDisabled"])
                sameColor(b[property], "#ffffffff", theme + " " + property)
            looks.push([b.radius, b.width])
        }
        compare(looks[0][1], looks[2][1])
    }

    Component {
        id: buttonMenu
        ButtonMenu {
            text: "Microphone"
        }
    }

    function test_menu_button_defaults() {
        const m = createTemporaryObject(buttonMenu, testCase)
        compare(m.style, ButtonMenu.Style.Default)
        compare(m.size, 48)
        compare(m.width, 48)
        compare(m.height, 48)
        compare(String(m.icon.source), Icons.iconFlask)
        verify(m.actionAvailable)
        verify(m.show)
        verify(!m.inDialog)
        verify(m.visible)
        verify(m.checkable)
        verify(m.flat)
        verify(m.buttonEnabled)
        compare(m.button.radius, 24)
        compare(m.radius, 24)
        compare(m.accessibleName, "Microphone")
        compare(m.tooltipText, "Microphone")
        compare(m.button.Accessible.name, "Microphone")
        compare(m.button.tooltipText, "Microphone")
        compare(m.lastUsageError, "")
        sameColor(m.button.colorBackgroundChecked.up, "colorBackgroundButtonDefaultBase", "checked up")
        sameColor(m.button.colorBackgroundChecked.hover, "colorBackgroundButtonDefaultHover", "checked hover")
        sameColor(m.button.colorBackgroundChecked.pressed, "colorBackgroundButtonDefaultPressed", "checked pressed")
        sameColor(m.button.colorContentChecked, "colorFontButtonDefault", "checked content")
        verify(m.backdropRectangle === m.button.backdropRectangle)
        verify(m.backgroundRectangle === m.button.backgroundRectangle)

        m.accessibleName = "Mute microphone"
        m.tooltipText = "Mute (Ctrl+M)"
        compare(m.button.Accessible.name, "Mute microphone")
        compare(m.button.tooltipText, "Mute (Ctrl+M)")
        m.size = 56
        compare(m.width, 56)
        compare(m.height, 56)
        m.icon.source = Icons.iconClose
        compare(String(m.button.icon.source), Icons.iconClose)
    }

    function test_menu_button_visibility_data() {
        return [
            { tag: "available and shown", available: true, show: true, visible: true },
            { tag: "not available", available: false, show: true, visible: false },
            { tag: "hidden", available: true, show: false, visible: false },
            { tag: "neither", available: false, show: false, visible: false },
        ]
    }

    function test_menu_button_visibility(data) {
        const m = createTemporaryObject(buttonMenu, testCase, { actionAvailable: data.available, show: data.show })
        compare(m.visible, data.visible)
        compare(m.allowShortcutHandling, data.available)
    }

    function test_menu_button_styles_data() {
        return [
            { tag: "default", style: ButtonMenu.Style.Default, up: "colorBackgroundButtonDefaultBase",
              hover: "colorBackgroundButtonDefaultHover", pressed: "colorBackgroundButtonDefaultPressed",
              content: "colorFontButtonDefault" },
            { tag: "accent", style: ButtonMenu.Style.Accent, up: "colorBackgroundButtonAccentBase",
              hover: "colorBackgroundButtonAccentHover", pressed: "colorBackgroundButtonAccentPressed",
              content: "colorFontButtonAccent" },
            { tag: "warning", style: ButtonMenu.Style.Warning, up: "colorBackgroundButtonWarningBase",
              hover: "colorBackgroundButtonWarningHover", pressed: "colorBackgroundButtonWarningPressed",
              content: "colorFontButtonWarning" },
            { tag: "danger", style: ButtonMenu.Style.Danger, up: "colorBackgroundButtonDangerBase",
              hover: "colorBackgroundButtonDangerHover", pressed: "colorBackgroundButtonDangerPressed",
              content: "colorFontButtonDanger" },
        ]
    }

    function test_menu_button_styles(data) {
        const m = createTemporaryObject(buttonMenu, testCase, { style: data.style })
        sameColor(m.button.colorBackgroundChecked.up, data.up, "checked up")
        sameColor(m.button.colorBackgroundChecked.hover, data.hover, "checked hover")
        sameColor(m.button.colorBackgroundChecked.pressed, data.pressed, "checked pressed")
        sameColor(m.button.colorContentChecked, data.content, "checked content")
        // The unchecked look stays the base scheme.
        sameColor(m.button.colorBackground.up, "colorBackgroundButtonDefaultBase", "up")
        m.remoteChecked = true
        verify(m.button.checked)
        sameColor(m.button.backgroundRectangle.gradient.color, data.up, "drawn checked")
        m.style = ButtonMenu.Style.Default
        sameColor(m.button.colorBackgroundChecked.up, "colorBackgroundButtonDefaultBase", "back to default")
    }

    function test_menu_button_click() {
        const m = createTemporaryObject(buttonMenu, testCase)
        const spy = createTemporaryObject(signalSpy, testCase, { target: m, signalName: "clicked" })
        const toggles = createTemporaryObject(signalSpy, testCase, { target: m.button, signalName: "wantsToggle" })
        mouseClick(m.button)
        compare(spy.count, 1)
        // The check state stays with the owner, who is asked to toggle it.
        compare(toggles.count, 1)
        verify(!m.button.checked, "checked only through remoteChecked")
        m.remoteChecked = true
        verify(m.button.checked)
    }

    Component { id: signalSpy; SignalSpy {} }

    Component {
        id: chipBox
        Rectangle {
            property int chipWidth: 30
            width: chipWidth
            height: 20
        }
    }

    Component {
        id: menuWithChips
        ButtonMenu {
            text: "Chat"
            x: 100
            y: 100
        }
    }

    // One visible chip sits on the bottom-right corner: the row's right edge hangs past the
    // button by half the row less 8, its bottom below by half its height less 4. Two or more are
    // centred under the button.
    function test_menu_button_chips_data() {
        return [
            { tag: "one", widths: [30], visible: [true], x: 48 - 15 - 8, rowWidth: 30 },
            { tag: "one wide", widths: [50], visible: [true], x: 48 - 25 - 8, rowWidth: 50 },
            { tag: "two", widths: [30, 30], visible: [true, true], x: (48 - 62) / 2, rowWidth: 62 },
            { tag: "two, one hidden", widths: [30, 40], visible: [false, true], x: 48 - 20 - 8, rowWidth: 40 },
            { tag: "three", widths: [20, 30, 40], visible: [true, true, true], x: (48 - 94) / 2, rowWidth: 94 },
        ]
    }

    function test_menu_button_chips(data) {
        const m = createTemporaryObject(menuWithChips, testCase)
        const chips = []
        for (let i = 0; i < data.widths.length; ++i)
            chips.push(chipBox.createObject(null, { chipWidth: data.widths[i], visible: data.visible[i] }))
        m.notificationChips = chips
        compare(m.notificationChips.length, chips.length)
        let first = null
        for (let i = 0; i < chips.length; ++i) {
            if (data.visible[i] && first === null)
                first = chips[i]
        }
        const row = first.parent
        row.forceLayout()
        compare(row.width, data.rowWidth)
        const topLeft = row.mapToItem(m, 0, 0)
        fuzzyCompare(topLeft.x, data.x, 1e-6, "row x")
        fuzzyCompare(topLeft.y, 48 - 10 - 4, 1e-6, "row y")
        if (data.visible.filter(function (v) { return v }).length < 2)
            fuzzyCompare(topLeft.x + row.width - m.width, data.rowWidth / 2 - 8, 1e-6, "overhang past the right edge")
        else
            fuzzyCompare(topLeft.x + row.width / 2, m.width / 2, 1e-6, "centred")
        compare(row.spacing, 2)
        // Hiding a chip moves the others onto the corner.
        if (chips.length === 2 && data.visible[0]) {
            chips[1].visible = false
            row.forceLayout()
            fuzzyCompare(row.mapToItem(m, 0, 0).x, 48 - 15 - 8, 1e-6, "back on the corner")
        }
        for (const c of chips)
            c.destroy()
    }

    // Setting the item's own accessible name or tooltip is a usage error, reported by an
    // assertion naming the button's text.
    Component {
        id: menuWithOwnName
        ButtonMenu {
            text: "Camera"
            Accessible.name: "Own name"
        }
    }

    Component {
        id: menuWithOwnTooltip
        ButtonMenu {
            text: "Camera"
            ToolTip.text: "Own tooltip"
        }
    }

    function test_menu_button_usage_errors_data() {
        return [
            { tag: "accessible name", component: menuWithOwnName,
              message: "ButtonMenu: Accessible name should be set via 'accessibleName' property. text=Camera" },
            { tag: "tooltip text", component: menuWithOwnTooltip,
              message: "ButtonMenu: Tooltip text should be set via 'tooltipText' property. text=Camera" },
        ]
    }

    function test_menu_button_usage_errors(data) {
        const m = createTemporaryObject(data.component, testCase)
        compare(m.lastUsageError, data.message)
    }

    function test_menu_button_usage_error_at_run_time() {
        const m = createTemporaryObject(buttonMenu, testCase)
        compare(m.lastUsageError, "")
        m.ToolTip.text = "Later"
        compare(m.lastUsageError, "ButtonMenu: Tooltip text should be set via 'tooltipText' property. text=Microphone")
        m.Accessible.name = "Later"
        compare(m.lastUsageError, "ButtonMenu: Accessible name should be set via 'accessibleName' property. text=Microphone")
    }

    Component {
        id: menuWithShortcut
        ButtonMenu {
            text: "Raise hand"
            shortcut: ["Ctrl+Shift+K"]
        }
    }

    Component {
        id: stageMenuWithShortcut
        ButtonStagePrimaryMenu {
            text: "Camera"
            shortcut: ["Ctrl+Shift+K"]
        }
    }

    // A menu button's shortcut works while its action is available, a stage primary button's
    // while it is enabled and shown.
    function test_menu_button_shortcuts_data() {
        return [
            { tag: "menu available", component: menuWithShortcut, props: {}, clicks: 1 },
            { tag: "menu not available", component: menuWithShortcut, props: { actionAvailable: false }, clicks: 0 },
            { tag: "menu hidden but available", component: menuWithShortcut, props: { show: false }, clicks: 1 },
            { tag: "stage shown", component: stageMenuWithShortcut, props: {}, clicks: 1 },
            { tag: "stage disabled", component: stageMenuWithShortcut, props: { buttonEnabled: false }, clicks: 0 },
            { tag: "stage hidden", component: stageMenuWithShortcut, props: { show: false }, clicks: 0 },
            { tag: "stage not available", component: stageMenuWithShortcut, props: { actionAvailable: false },
              clicks: 0 },
        ]
    }

    function test_menu_button_shortcuts(data) {
        const m = createTemporaryObject(data.component, testCase, data.props)
        const spy = createTemporaryObject(signalSpy, testCase, { target: m, signalName: "clicked" })
        testCase.forceActiveFocus()
        keySequence("Ctrl+Shift+K")
        compare(spy.count, data.clicks)
    }

    Component { id: stageMenu; ButtonStagePrimaryMenu { text: "Camera" } }

    function test_stage_primary_menu() {
        const m = createTemporaryObject(stageMenu, testCase)
        verify(!m.flat)
        verify(m.checkable)
        compare(m.size, 48)
        verify(m.allowShortcutHandling)
        m.buttonEnabled = false
        verify(!m.allowShortcutHandling)
    }

    Component { id: actionCopy; ActionCopy {} }

    function test_action_copy() {
        const action = createTemporaryObject(actionCopy, testCase)
        compare(action.text, I18n.dTr("control", "tr_copy"))
        verify(action.text !== "")
    }

    Component { id: galleryPage; Loader { source: Qt.resolvedUrl("../gallery/pages/Buttons.qml") } }

    // The gallery page loads without warnings in every theme and fits the gallery's limits.
    function test_gallery_page() {
        failOnWarning(/.*/)
        for (const theme of ["light", "dark", "a11y"]) {
            useTheme(theme)
            const loader = createTemporaryObject(galleryPage, testCase)
            compare(loader.status, Loader.Ready, theme)
            const page = loader.item
            verify(page.implicitWidth > 0 && page.implicitWidth <= 1600, "width " + page.implicitWidth)
            verify(page.implicitHeight > 0 && page.implicitHeight <= 1200, "height " + page.implicitHeight)
        }
    }
}
