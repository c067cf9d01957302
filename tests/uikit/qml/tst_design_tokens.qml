import QtQuick
import QtTest
import Korvanta.Style.Tokens
import KorvantaTest

// The token sets, the choice of the set in force and the tokens' order and forms.
TestCase {
    id: testCase
    name: "DesignTokens"

    readonly property var tokenName: /^(color|size|time|weight|motion|opacity|scale)[A-Z0-9]/

    DesignTokensBase {
        id: base
    }

    Rectangle {
        id: swatch
        color: DesignTokens.colorBackgroundBase
        radius: DesignTokens.sizeRadiusButtonXxLarge
    }

    function tokenNames(object) {
        const names = []
        for (const key in object) {
            if (tokenName.test(key) && typeof object[key] !== "function")
                names.push(key)
        }
        return names
    }

    function useTheme(theme) {
        DesignTokens.lightThemeVariant = DesignTokens.LightThemeVariant.Standard
        DesignTokens.darkTheme = theme === "dark"
        DesignTokens.accessibleTheme = theme === "a11y"
    }

    function setOf(theme) {
        return theme === "dark" ? DesignTokens.tokensDark
            : theme === "a11y" ? DesignTokens.tokensA11yLight : DesignTokens.tokensLight
    }

    function cleanup() {
        useTheme("light")
    }

    function test_theme_choice_data() {
        return [
            { tag: "defaults", dark: false, a11y: false, variant: 0, set: "light", isDark: false, effective: 0 },
            { tag: "dark", dark: true, a11y: false, variant: 0, set: "dark", isDark: true, effective: 0 },
            { tag: "accessible", dark: false, a11y: true, variant: 0, set: "a11y", isDark: false, effective: 1 },
            { tag: "accessible wins over dark", dark: true, a11y: true, variant: 0, set: "a11y", isDark: false,
              effective: 1 },
            { tag: "accessible light variant alone", dark: false, a11y: false, variant: 1, set: "a11y",
              isDark: false, effective: 1 },
            { tag: "dark wins over the light variant", dark: true, a11y: false, variant: 1, set: "dark",
              isDark: true, effective: 1 },
            { tag: "unknown variant", dark: false, a11y: false, variant: 7, set: "light", isDark: false,
              effective: 7 },
            { tag: "negative variant", dark: false, a11y: false, variant: -1, set: "light", isDark: false,
              effective: -1 },
        ]
    }

    function test_theme_choice(data) {
        DesignTokens.darkTheme = data.dark
        DesignTokens.accessibleTheme = data.a11y
        DesignTokens.lightThemeVariant = data.variant
        verify(DesignTokens.tokenSet === setOf(data.set), "set in force")
        compare(DesignTokens.isDarkTheme, data.isDark)
        compare(DesignTokens.effectiveLightThemeVariant, data.effective)
        // The inputs themselves are never rewritten by the choice.
        compare(DesignTokens.accessibleTheme, data.a11y)
        compare(DesignTokens.darkTheme, data.dark)
    }

    function test_enum() {
        compare(DesignTokens.LightThemeVariant.Standard, 0)
        compare(DesignTokens.LightThemeVariant.A11y, 1)
    }

    // Values read through the singleton per theme; null: not checked in that theme.
    function test_values_data() {
        return [
            { tag: "colorBackgroundBase", light: "#ffececed", dark: "#ff1a1c1f", a11y: "#ffcccccc" },
            { tag: "colorBackgroundPanelBase", light: "#ffffffff", dark: "#ff323538", a11y: "#ffffffff" },
            { tag: "colorBackgroundPanelListItemHover", light: "#ffececed", dark: "#ff282b2e", a11y: "#ffdedede" },
            { tag: "colorBackgroundDrawerBase", light: "#ff242629", dark: "#ff323538", a11y: "#ff191919" },
            { tag: "colorFontPrimary", light: "#ff000000", dark: "#ffffffff", a11y: "#ff000000" },
            { tag: "colorFontSecondary", light: "#cf000000", dark: "#f2ffffff", a11y: "#ff000000" },
            { tag: "colorFontHint", light: "#99000000", dark: "#80ffffff", a11y: "#ff333333" },
            { tag: "colorBackgroundButtonAccentBase", light: "#ff0e9eda", dark: "#ff0e9eda", a11y: "#ff0090cc" },
            { tag: "colorBackgroundButtonWarningBase", light: "#fffea32f", dark: "#fffea32f", a11y: "#fffe6100" },
            { tag: "colorBackgroundButtonDangerBase", light: "#ffff405c", dark: "#ffff405c", a11y: "#ffdc267f" },
            { tag: "colorBackgroundControlDisabled", light: "#4dc3c4cb", dark: "#267d8084", a11y: "#ffe6e6e6" },
            { tag: "colorBorderControlVisualfocus", light: "#ff0e9eda", dark: "#ff0e9eda", a11y: "#ff785ef0" },
            { tag: "colorBorderInputBase", light: "#997d7e81", dark: "#66c3c4c6", a11y: "#ffb3b3b3" },
            { tag: "colorBackgroundPanelChatBubbleSelfBase", light: "#ff0e9eda", dark: "#ff158ece",
              a11y: "#ff191919" },
            { tag: "colorBackgroundPanelChatBubbleOtherBase", light: "#ffececed", dark: "#ff46494c",
              a11y: "#ffdedede" },
            { tag: "colorBackgroundTooltipBase", light: "#ff383947", dark: "#ff242629", a11y: "#ff191919" },
            { tag: "colorBackgroundModalOverlayBase", light: "#b31e2125", dark: "#b3070809", a11y: "#cc141414" },
            { tag: "colorShadowMedium", light: "#33000000", dark: "#5c000000", a11y: "#00000000" },
            { tag: "colorBaseCerulean5", light: "#ff0e9eda", dark: "#ff0e9eda", a11y: "#ff0e9eda" },
            { tag: "colorA11yGrey87", light: "#ffdedede", dark: "#ffdedede", a11y: "#ffdedede" },
            { tag: "colorBaseDeepSpaceAlpha8", light: "#ff11112e", dark: "#ff11112e", a11y: "#ff11112e" },
            { tag: "colorBaseTransparent", light: "#00000000", dark: "#00000000", a11y: "#00000000" },
            // Left out of a set: the fallback.
            { tag: "colorBorderListItemDivider", light: null, dark: "#FF00FF", a11y: "#FF00FF" },
            { tag: "colorBackgroundInputDisabled", light: null, dark: null, a11y: "#FF00FF" },
            { tag: "motionEasingStandardCx1", light: 0.4, dark: 0.4, a11y: 1 },
            { tag: "motionEasingStandardCy1", light: 0, dark: 0, a11y: 1 },
            { tag: "motionEasingDecelerateCx2", light: 0.2, dark: 0.2, a11y: 1 },
            { tag: "motionEasingAccelerateCx2", light: 1, dark: 1, a11y: 1 },
            { tag: "opacityItemDisabled", light: 0.6, dark: 0.6, a11y: 0.6 },
            { tag: "scaleAnimationDialogStart", light: 0.97, dark: 0.97, a11y: 0.97 },
            { tag: "sizeBorderControlVisualfocus", light: 2, dark: 2, a11y: 3 },
            { tag: "sizeBorderButtonFlat", light: 0, dark: 0, a11y: 1 },
            { tag: "sizeBorderInputError", light: 2, dark: 2, a11y: 4 },
            { tag: "sizeBorderPanelPopup", light: 0, dark: 1, a11y: 1 },
            { tag: "sizeBorderPanelSidebarFloating", light: 0, dark: 1, a11y: 0 },
            { tag: "sizeFontVariantSmall", light: 12, dark: 12, a11y: 12 },
            { tag: "sizeHeightButtonXxLarge", light: 48, dark: 48, a11y: 48 },
            { tag: "sizeHeightListItemXxxSmall", light: 28, dark: 28, a11y: 28 },
            { tag: "sizeIconXxxLarge", light: 96, dark: 96, a11y: 96 },
            { tag: "sizeRadiusMedium", light: 12, dark: 12, a11y: 0 },
            { tag: "sizeRadiusButtonXxLarge", light: 24, dark: 24, a11y: 0 },
            { tag: "sizeRadiusButtonXxxLarge", light: 28, dark: 28, a11y: 28 },
            { tag: "sizeRadiusNotificationBadgeMedium", light: 7, dark: 7, a11y: 0 },
            { tag: "sizeRadiusVideoNameLabelFactorHeight", light: 0.2, dark: 0.2, a11y: 0 },
            { tag: "sizeSpacingXLarge", light: 128, dark: 128, a11y: 128 },
            { tag: "sizeExtrasSpacingExtra5", light: 56, dark: 56, a11y: 56 },
            { tag: "sizeWidthContextMenuBase", light: 300, dark: 300, a11y: 300 },
            { tag: "sizeWidthContextMenuXxSmall", light: 180, dark: 180, a11y: 180 },
            { tag: "sizeWidthSidebarStageMaximum", light: 960, dark: 960, a11y: 960 },
            { tag: "sizeShadowXSmallVOffset", light: 0.5, dark: 0.5, a11y: 0 },
            { tag: "sizeShadowXSmallBlur", light: 2, dark: 3, a11y: 0 },
            { tag: "sizeShadowLargeBlur", light: 32, dark: 32, a11y: 0 },
            { tag: "timeDurationXFast", light: 128, dark: 128, a11y: 75 },
            { tag: "timeDurationFast", light: 192, dark: 192, a11y: 100 },
            { tag: "timeDurationNormal", light: 208, dark: 208, a11y: 150 },
            { tag: "timeDurationSlow", light: 280, dark: 280, a11y: 200 },
            { tag: "timeDurationTalkIndicator", light: 640, dark: 640, a11y: 650 },
            { tag: "timeDurationPressAndHoldShort", light: 500, dark: 500, a11y: 500 },
            { tag: "timeDelayTooltipBase", light: 220, dark: 220, a11y: 0 },
            { tag: "weightFontMedium", light: 600, dark: 600, a11y: 600 },
        ]
    }

    function test_values(data) {
        for (const theme of ["light", "dark", "a11y"]) {
            if (data[theme] === null)
                continue
            useTheme(theme)
            compare(DesignTokens[data.tag], data[theme], theme)
            compare(setOf(theme)[data.tag], data[theme], theme + " set")
        }
    }

    function test_idle_surfaces_are_transparent_data() {
        return [
            { tag: "colorBackgroundPanelListItemUp" },
            { tag: "colorBackgroundPanelAccordionListItemBase" },
            { tag: "colorBackgroundPanelAccordionListItemChildListItemUp" },
            { tag: "colorBackgroundDrawerListItemUp" },
            { tag: "colorBackgroundTalkingIndicatorCircleBase" },
        ]
    }

    function test_idle_surfaces_are_transparent(data) {
        for (const theme of ["light", "dark", "a11y"])
            compare(setOf(theme)[data.tag].slice(0, 3), "#00", theme)
    }

    function test_declaration_order() {
        const names = tokenNames(base)
        compare(names.length, 474)
        for (let i = 0; i < names.length; ++i) {
            const value = base[names[i]]
            if (i < 289) {
                compare(value, "#FF00FF", names[i])
            } else {
                compare(typeof value, "number", names[i])
                compare(value, 0, names[i])
            }
        }
        // The palette first, then the semantic colours grouped by their second name part.
        const palette = /^color(Base|A11y)[A-Z]/
        for (let i = 0; i < 289; ++i)
            compare(palette.test(names[i]), i < 115, names[i])
        compare(names[0], "colorBaseBlack")
        compare(names[115], "colorBackgroundBase")
        compare(names[288], "colorShadowLarge")
        const colourGroups = ["colorBackground", "colorBorder", "colorBrand", "colorFeedback", "colorFont", "colorIcon",
                              "colorShadow"]
        const colourCounts = [105, 16, 7, 16, 18, 8, 4]
        checkGroups(names.slice(115, 289), colourGroups, colourCounts)
        // The reals by group.
        compare(names[289], "motionEasingStandardCx1")
        compare(names[473], "weightFontBold")
        const realGroups = ["motionEasing", "opacity", "scaleAnimation", "sizeBorder", "sizeFont", "sizeHeight",
                            "sizeIcon", "sizeRadius", "sizeSpacing|sizeExtrasSpacing", "sizeWidth", "sizeShadow",
                            "time", "weightFont"]
        checkGroups(names.slice(289), realGroups, null)
        // The singleton re-exports every token, of the same type, in the same order.
        const text = KorvantaTestHelper.readResource(":/qt/qml/Korvanta/Style/Tokens/DesignTokens.qml")
        const exported = []
        const declaration = /readonly property (string|real) (\w+): tokenSet\.(\w+)\n/g
        let match
        while ((match = declaration.exec(text)) !== null) {
            compare(match[3], match[2])
            compare(match[1], typeof base[match[2]] === "string" ? "string" : "real", match[2])
            exported.push(match[2])
        }
        compare(exported, names)
        for (const name of names)
            compare(DesignTokens[name], DesignTokens.tokenSet[name], name)
    }

    // Each name belongs to the first matching group; groups follow each other in the given order.
    function checkGroups(names, groups, counts) {
        const patterns = groups.map(g => new RegExp("^(" + g + ")"))
        const found = groups.map(() => 0)
        let last = 0
        for (const name of names) {
            const group = patterns.findIndex(p => p.test(name))
            verify(group >= 0, name + " in no group")
            verify(group >= last, name + " out of its group's order")
            last = group
            found[group] += 1
        }
        if (counts)
            compare(found, counts)
        else
            verify(found.every(n => n > 0), "every group present: " + found)
    }

    function test_colour_form_data() {
        return [
            { tag: "light", leftOut: [] },
            { tag: "dark", leftOut: ["colorBorderListItemDivider"] },
            { tag: "a11y", leftOut: ["colorBorderListItemDivider", "colorBackgroundInputDisabled"] },
        ]
    }

    function test_colour_form(data) {
        const set = setOf(data.tag)
        const form = /^#[0-9a-f]{8}$/
        for (const name of tokenNames(base).slice(0, 289)) {
            if (data.leftOut.indexOf(name) >= 0)
                compare(set[name], "#FF00FF", name)
            else
                verify(form.test(set[name]), name + ": " + set[name])
        }
    }

    function test_palette_same_in_every_set() {
        for (const name of tokenNames(base).slice(0, 115)) {
            compare(DesignTokens.tokensDark[name], DesignTokens.tokensLight[name], name)
            compare(DesignTokens.tokensA11yLight[name], DesignTokens.tokensLight[name], name)
        }
    }

    function test_focused_equals_pressed_data() {
        return [ { tag: "light" }, { tag: "dark" }, { tag: "a11y" } ]
    }

    function test_focused_equals_pressed(data) {
        const set = setOf(data.tag)
        const names = tokenNames(base).slice(0, 289)
        const pairs = names.filter(n => /Focused$/.test(n) && names.indexOf(n.replace(/Focused$/, "Pressed")) >= 0)
        // Panel, accordion-child and drawer list items, controls, four button kinds, video controls.
        compare(pairs.length, 9)
        for (const focused of pairs)
            compare(set[focused], set[focused.replace(/Focused$/, "Pressed")], focused)
    }

    function test_switch_takes_effect_at_once() {
        verify(Qt.colorEqual(swatch.color, "#ffececed"))
        compare(swatch.radius, 24)
        DesignTokens.darkTheme = true
        verify(Qt.colorEqual(swatch.color, "#ff1a1c1f"), "dark " + swatch.color)
        DesignTokens.accessibleTheme = true
        verify(Qt.colorEqual(swatch.color, "#ffcccccc"), "accessible " + swatch.color)
        compare(swatch.radius, 0)
        DesignTokens.accessibleTheme = false
        DesignTokens.darkTheme = false
        verify(Qt.colorEqual(swatch.color, "#ffececed"), "light again " + swatch.color)
        compare(swatch.radius, 24)
    }
}
