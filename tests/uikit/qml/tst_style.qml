import QtQuick
import QtTest
import Quintel.Accessibility
import Korvanta.Style
import Korvanta.Style.Tokens

// The application-wide constants, the easing curve and the bindings Style makes when created.
TestCase {
    name: "Style"

    function useTheme(theme) {
        DesignTokens.darkTheme = theme === "dark"
        DesignTokens.accessibleTheme = theme === "a11y"
    }

    function cleanup() {
        useTheme("light")
    }

    function test_constants_data() {
        return [
            { tag: "appMinimumHeight", value: 536 },
            { tag: "appMinimumWidth", value: 320 },
            { tag: "defaultSidebarWidth", value: 408 },
            { tag: "maximumSidebarWidth", value: 960 },
            { tag: "minimumSidebarWidth", value: 264 },
            { tag: "mediaWindowMinimumHeight", value: 320 },
            { tag: "mediaWindowMinimumWidth", value: 480 },
            { tag: "popoutWindowMinimumHeight", value: 198 },
            { tag: "popoutWindowMinimumWidth", value: 264 },
            { tag: "pressAndHoldInterval", value: 300 },
        ]
    }

    function test_constants(data) {
        compare(Style[data.tag], data.value)
    }

    function test_theme_dependent_data() {
        return [
            { tag: "light", curve: [0.4, 0, 0.2, 1, 1, 1], focusColor: "#ff0e9eda", focusWidth: 2, focusRadius: 9 },
            { tag: "dark", curve: [0.4, 0, 0.2, 1, 1, 1], focusColor: "#ff0e9eda", focusWidth: 2, focusRadius: 9 },
            { tag: "a11y", curve: [1, 1, 1, 1, 1, 1], focusColor: "#ff785ef0", focusWidth: 3, focusRadius: 0 },
        ]
    }

    function test_theme_dependent(data) {
        // Reading Style creates it and with it the focus-indicator bindings.
        compare(Style.pressAndHoldInterval, 300)
        useTheme(data.tag)
        const curve = Style.standardEasingCurve
        compare(curve.length, 6)
        for (let i = 0; i < 6; ++i)
            fuzzyCompare(curve[i], data.curve[i], 1e-9, "curve point " + i)
        verify(Qt.colorEqual(QuintelAccessibility.focusIndicatorColor, data.focusColor),
               "focus colour " + QuintelAccessibility.focusIndicatorColor)
        compare(QuintelAccessibility.focusIndicatorBorderWidth, data.focusWidth)
        compare(QuintelAccessibility.focusIndicatorRadius, data.focusRadius)
    }

    function test_sidebar_widths_writable_minimum() {
        Style.appMinimumWidth = 400
        compare(Style.appMinimumWidth, 400)
        Style.appMinimumWidth = 320
    }

    function test_icon_font_source() {
        compare(String(Style.__resources.iconFont.source), "qrc:/qt/qml/Korvanta/Assets/Icons/KorvantaIcons.ttf")
    }
}
