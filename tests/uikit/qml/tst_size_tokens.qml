import QtQuick
import QtTest
import Korvanta.Style.Tokens

// Every non-colour token in declaration order with its value in the three sets.
TestCase {
    name: "SizeTokens"

    DesignTokensBase {
        id: base
    }

    readonly property var s7: ["XSmall", "Small", "Medium", "Large", "XLarge", "XxLarge", "XxxLarge"]
    readonly property var c4: ["Cx1", "Cy1", "Cx2", "Cy2"]
    readonly property var s3: ["XSmall", "Small", "Medium"]
    readonly property var sm: ["Small", "Medium"]
    readonly property var bm: ["Base", "Medium"]
    readonly property var hvb: ["HOffset", "VOffset", "Blur"]

    // [family, steps (null: the family is the token), light, dark (null: as light), accessible
    // light (null: as light)]; a step list takes one value per step.
    readonly property var families: [
        ["motionEasingStandard", c4, [0.4, 0, 0.2, 1], null, [1, 1, 1, 1]],
        ["motionEasingDecelerate", c4, [0, 0, 0.2, 1], null, [1, 1, 1, 1]],
        ["motionEasingAccelerate", c4, [0.4, 0, 1, 1], null, [1, 1, 1, 1]],
        ["opacityItemDisabled", null, 0.6, null, null],
        ["opacityItemPanelListItemDisabled", null, 0.6, null, null],
        ["scaleAnimationViewStart", null, 0.97, null, null],
        ["scaleAnimationDialogStart", null, 0.97, null, null],
        ["scaleAnimationMessageCardStart", null, 0.97, null, null],
        ["sizeBorderControlVisualfocus", null, 2, null, 3],
        ["sizeBorderButtonFlat", null, 0, null, 1],
        ["sizeBorderInputBase", null, 1, null, 3],
        ["sizeBorderInputFocused", null, 2, null, 4],
        ["sizeBorderInputError", null, 2, null, 4],
        ["sizeBorderBusyIndicator", null, 1, null, 3],
        ["sizeBorderTalkingIndicatorCircleBase", null, 1, null, 2],
        ["sizeBorderSelectionIndicator", null, 3, null, null],
        ["sizeBorderPanelBase", null, 0, null, 1],
        ["sizeBorderPanelMenu", null, 1, null, null],
        ["sizeBorderPanelPopup", null, 0, 1, 1],
        ["sizeBorderPanelSidebarFloating", null, 0, 1, 0],
        ["sizeBorderListItemBase", null, 0, null, null],
        ["sizeBorderTooltipBase", null, 1, null, null],
        ["sizeFont", s7, [11, 13, 16, 18, 24, 28, 34], null, null],
        ["sizeFontVariant", s7, [11, 12, 15, 18, 24, 28, 34], null, null],
        ["sizeFontPanelVideoInitialsMax", null, 128, null, null],
        ["sizeHeightInput", ["Medium", "Large"], [36, 48], null, null],
        ["sizeHeightButton", s7, [24, 28, 32, 36, 42, 48, 56], null, null],
        ["sizeHeightSwitch", s3, [20, 24, 36], null, null],
        ["sizeHeightSwitchHandle", s3, [16, 20, 32], null, null],
        ["sizeHeightListItem", ["XxxSmall", "XxSmall", "XSmall", "Small", "Medium", "Large"],
         [28, 44, 48, 56, 64, 72], null, null],
        ["sizeHeightListItemDividerBase", null, 0, null, null],
        ["sizeHeightDividerBase", null, 1, null, null],
        ["sizeHeightChip", sm, [24, 28], null, null],
        ["sizeHeightDirectMessageTextFieldMedium", null, 72, null, null],
        ["sizeHeightTooltipMedium", null, 24, null, null],
        ["sizeHeightTalkingIndicatorCircleMedium", null, 10, null, null],
        ["sizeHeightTabIndicatorMedium", null, 2, null, null],
        ["sizeIcon", s7, [18, 20, 24, 36, 48, 64, 96], null, null],
        ["sizeIconEmptyStateBase", null, 56, null, null],
        ["sizeIconPanelVideoAvatarMax", null, 128, null, null],
        ["sizeRadius", s7, [6, 9, 12, 16, 18, 24, 28], null, [0, 0, 0, 0, 0, 0, 0]],
        ["sizeRadiusButton", s7, [12, 14, 16, 18, 21, 24, 28], null, [0, 0, 0, 0, 0, 0, 28]],
        ["sizeRadiusPanelBase", null, 16, null, 0],
        ["sizeRadiusInputMedium", null, 12, null, 0],
        ["sizeRadiusInputRound", null, 24, null, 0],
        ["sizeRadiusControlVisualfocus", null, 9, null, 0],
        ["sizeRadiusChip", sm, [9, 12], null, [0, 0]],
        ["sizeRadiusTooltipMedium", null, 12, null, 0],
        ["sizeRadiusTalkingIndicatorCircleMedium", null, 5, null, 0],
        ["sizeRadiusNotificationBadge", sm, [12, 7], null, [0, 0]],
        ["sizeRadiusSwitch", s3, [10, 12, 18], null, [0, 0, 0]],
        ["sizeRadiusSwitchHandle", s3, [9, 11, 17], null, [0, 0, 0]],
        ["sizeRadiusVideoNameLabelFactorHeight", null, 0.2, null, 0],
        ["sizeRadiusA11yControl", null, 0, null, 0],
        ["sizeSpacing", ["XxxSmall", "XxSmall", "XSmall", "Small", "Medium", "Large", "XLarge"],
         [2, 4, 8, 16, 32, 64, 128], null, null],
        ["sizeExtrasSpacingExtra", ["1", "2", "3", "4", "5"], [6, 12, 24, 48, 56], null, null],
        ["sizeWidthListItemPrimarySmall", null, 40, null, null],
        ["sizeWidthButtonMinWidth", s7, [72, 88, 112, 144, 168, 192, 200], null, null],
        ["sizeWidthContextMenu", ["Base", "XxSmall", "XSmall", "Small", "Medium", "Large", "XLarge", "XxLarge"],
         [300, 180, 240, 260, 300, 320, 360, 420], null, null],
        ["sizeWidthDialog", ["Small", "Medium", "Large", "XLarge", "XxLarge"], [480, 560, 720, 880, 1040], null, null],
        ["sizeWidthMessageCard", bm, [320, 320], null, null],
        ["sizeWidthPopover", bm, [240, 240], null, null],
        ["sizeWidthNotificationBadge", sm, [12, 14], null, null],
        ["sizeWidthDecorationNewVersionNotificationBackground", null, 176, null, null],
        ["sizeWidthSidebarStage", ["Minimum", "Base", "Maximum"], [264, 408, 960], null, null],
        ["sizeShadowXSmall", hvb, [0, 0.5, 2], [0, 0.5, 3], [0, 0, 0]],
        ["sizeShadowSmall", hvb, [0, 2, 3], null, [0, 0, 0]],
        ["sizeShadowMedium", hvb, [0, 3, 12], null, [0, 0, 0]],
        ["sizeShadowLarge", hvb, [0, 4, 32], null, [0, 0, 0]],
        ["timeDuration", ["XxxFast", "XxFast", "XFast", "Fast", "Normal", "Slow"], [80, 112, 128, 192, 208, 280], null,
         [75, 75, 75, 100, 150, 200]],
        ["timeDurationTalkIndicator", null, 640, null, 650],
        ["timeDurationPressAndHoldShort", null, 500, null, 500],
        ["timeDelayTooltip", ["Base", "Normal"], [220, 220], null, [0, 0]],
        ["weightFont", ["Light", "Normal", "Medium", "Bold"], [300, 400, 600, 700], null, null],
    ]

    function expectedTokens() {
        const tokens = []
        for (const [family, steps, light, dark, a11y] of families) {
            const d = dark === null ? light : dark
            const a = a11y === null ? light : a11y
            if (steps === null) {
                tokens.push({ name: family, light: light, dark: d, a11y: a })
                continue
            }
            for (let i = 0; i < steps.length; ++i)
                tokens.push({ name: family + steps[i], light: light[i], dark: d[i], a11y: a[i] })
        }
        return tokens
    }

    function test_order_and_values() {
        const expected = expectedTokens()
        compare(expected.length, 185)
        const declared = []
        for (const key in base) {
            if (/^(size|time|weight|motion|opacity|scale)[A-Z]/.test(key) && typeof base[key] === "number")
                declared.push(key)
        }
        compare(declared, expected.map(t => t.name))
        for (const token of expected) {
            fuzzyCompare(DesignTokens.tokensLight[token.name], token.light, 1e-9, token.name + " light")
            fuzzyCompare(DesignTokens.tokensDark[token.name], token.dark, 1e-9, token.name + " dark")
            fuzzyCompare(DesignTokens.tokensA11yLight[token.name], token.a11y, 1e-9, token.name + " accessible")
        }
    }
}
