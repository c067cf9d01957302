import QtQuick
import QtTest
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The kit's text types and text fields: sizes, weights, colours and heading marks; the fields'
// input tokens per state and theme, and their heights.
TestCase {
    id: testCase
    name: "Texts"
    width: 600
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
    }

    function sameColor(actual, token, what) {
        verify(Qt.colorEqual(actual, DesignTokens[token]), what + ": " + actual + " is not " + token + " "
               + DesignTokens[token])
    }

    Component { id: text; Text { text: "Text" } }
    Component { id: textH1; TextH1 { text: "Heading" } }
    Component { id: textH2; TextH2 { text: "Heading" } }
    Component { id: textH3; TextH3 { text: "Heading" } }
    Component { id: textH4; TextH4 { text: "Heading" } }
    Component { id: textHint; TextHint { text: "Hint" } }
    Component { id: textSecondary; TextSecondary { text: "Secondary" } }
    Component { id: textLink; TextLink { linkText: "Link" } }
    Component { id: richText; RichText { richText: "<a href=\"https://example.org\">link</a>" } }
    Component { id: selectableText; SelectableText { htmlText: "Selectable" } }
    Component { id: textInput; TextInput { text: "Input" } }

    function test_text_types_data() {
        return [
            { tag: "Text", component: text, size: 16, weight: 400, heading: false, color: "colorFontPrimary",
              role: Accessible.StaticText },
            { tag: "TextH1", component: textH1, size: 34, weight: 700, heading: true, color: "colorFontPrimary",
              role: Accessible.Heading },
            { tag: "TextH2", component: textH2, size: 28, weight: 700, heading: true, color: "colorFontPrimary",
              role: Accessible.Heading },
            { tag: "TextH3", component: textH3, size: 24, weight: 700, heading: true, color: "colorFontPrimary",
              role: Accessible.Heading },
            { tag: "TextH4", component: textH4, size: 18, weight: 600, heading: true, color: "colorFontPrimary",
              role: Accessible.Heading },
            { tag: "TextHint", component: textHint, size: 16, weight: 400, heading: false, color: "colorFontSecondary",
              role: Accessible.StaticText },
            { tag: "TextSecondary", component: textSecondary, size: 16, weight: 400, heading: false,
              color: "colorFontSecondary", role: Accessible.StaticText },
            { tag: "TextLink", component: textLink, size: 16, weight: 400, heading: false, color: "colorFontPrimary",
              role: Accessible.Link },
            { tag: "RichText", component: richText, size: 16, weight: 400, heading: false, color: "colorFontPrimary",
              role: Accessible.StaticText },
            { tag: "SelectableText", component: selectableText, size: 16, weight: 400, heading: undefined,
              color: "colorFontPrimary", role: Accessible.StaticText },
            { tag: "TextInput", component: textInput, size: 16, weight: 400, heading: undefined,
              color: "colorFontPrimary", role: Accessible.EditableText },
        ]
    }

    function test_text_types(data) {
        for (const theme of ["light", "dark", "a11y"]) {
            useTheme(theme)
            const item = createTemporaryObject(data.component, testCase)
            verify(item, theme)
            compare(item.size, data.size, theme + " size")
            compare(item.font.pixelSize, data.size, theme + " pixel size")
            compare(item.weight, data.weight, theme + " weight")
            compare(item.font.weight, data.weight, theme + " font weight")
            sameColor(item.color, data.color, theme + " colour")
            if (data.heading !== undefined)
                compare(item.heading, data.heading, theme + " heading")
            compare(item.Accessible.role, data.role, theme + " role")
        }
    }

    // The headings draw with Qt's own glyph rendering; the others keep the system font's.
    function test_heading_render_type() {
        for (const component of [textH1, textH2, textH3, textH4])
            compare(createTemporaryObject(component, testCase).renderType, Text.QtRendering)
        compare(createTemporaryObject(text, testCase).renderType, SystemFont.renderType)
    }

    function test_link_colours() {
        const link = createTemporaryObject(textLink, testCase)
        sameColor(link.colorDisabled, "colorFontHint", "link disabled colour")
        link.enabled = false
        sameColor(link.color, "colorFontHint", "disabled link")
        link.enabled = true
        sameColor(link.color, "colorFontPrimary", "enabled link")

        const rich = createTemporaryObject(richText, testCase)
        sameColor(rich.linkColor, "colorFontLinkAccent", "rich text link")
        verify(rich.css.indexOf(String(rich.linkColor)) >= 0, rich.css)

        const selectable = createTemporaryObject(selectableText, testCase)
        sameColor(selectable.linkColor, "colorFontLinkAccent", "selectable link")
        sameColor(selectable.textSelectionColor, "colorBackgroundTextSelectionBase", "selectable selection")

        const input = createTemporaryObject(textInput, testCase)
        sameColor(input.textSelectionColor, "colorFeedbackInfoDark2", "input selection")

        // A theme switch reaches existing texts.
        useTheme("dark")
        sameColor(rich.linkColor, "colorFontLinkAccent", "dark rich text link")
        sameColor(input.color, "colorFontPrimary", "dark input")
    }

    Component { id: textField; TextField { width: 300 } }
    Component {
        id: textFieldMultiline
        TextFieldMultiline { width: 300 }
    }

    // The input tokens both fields share, in every theme.
    function test_field_tokens_data() {
        const rows = []
        for (const kind of [{ name: "TextField", component: textField },
                            { name: "TextFieldMultiline", component: textFieldMultiline }]) {
            for (const theme of ["light", "dark", "a11y"])
                rows.push({ tag: kind.name + " " + theme, component: kind.component, theme: theme })
        }
        return rows
    }

    function test_field_tokens(data) {
        useTheme(data.theme)
        const field = createTemporaryObject(data.component, testCase)
        verify(field)
        const a11y = data.theme === "a11y"
        compare(field.background.radius, a11y ? 0 : 12)
        sameColor(field.colorBorder.up, "colorBorderInputBase", "border up")
        sameColor(field.colorBorder.hover, "colorBorderInputHover", "border hover")
        sameColor(field.colorBorder.focused, "colorBorderInputFocused", "border focused")
        sameColor(field.colorBorderDisabled, "colorBorderInputDisabled", "border disabled")
        compare(field.widthBorderUp, a11y ? 3 : 1)
        compare(field.widthBorderFocused, a11y ? 4 : 2)
        compare(field.widthBorderError, a11y ? 4 : 2)
        sameColor(field.colorError, "colorFeedbackDangerBase", "error")
        sameColor(field.colorIcon, "colorIconSecondary", "icon")
        sameColor(field.colorIconFocused, "colorIconPrimary", "icon focused")
        sameColor(field.colorIconDisabled, "colorIconHint", "icon disabled")
        sameColor(field.colorInputText, "colorFontPrimary", "input text")
        sameColor(field.colorInputTextDisabled, "colorFontHint", "input text disabled")
        sameColor(field.colorPlaceholder, "colorFontSecondary", "placeholder")
        sameColor(field.colorPlaceholderDisabled, "colorFontHint", "placeholder disabled")
        sameColor(field.colorSupplementaryText, "colorFontSecondary", "supplementary text")
        sameColor(field.colorSupplementaryTextDisabled, "colorFontHint", "supplementary text disabled")
        for (const supplementary of [field.error, field.help]) {
            compare(supplementary.anchors.leftMargin, 16)
            compare(supplementary.size, 13)
            compare(supplementary.weight, 400)
        }
        compare(field.errorIcon.source, Icons.iconError)
        compare(field.input.size, 16)
        compare(field.input.weight, 400)
        sameColor(field.input.textSelectionColor, "colorFeedbackInfoDark2", "selection")
        compare(field.placeholder.size, 16)
        compare(field.placeholder.weight, 400)
        compare(field.spacing, 16)
        compare(field.supplementaryTextMargin, 8)
        const fast = a11y ? 75 : 112
        compare(field.animationBorderColor.duration, fast)
        compare(field.animatorErrorTextOpacity.duration, fast)
        compare(field.animatorHelpTextOpacity.duration, fast)
        compare(field.animationBorderColor.easing.type, Easing.Bezier)
        sameColor(field.background.border.color, "colorBorderInputBase", "frame at rest")
        compare(field.background.border.width, a11y ? 3 : 1)
    }

    function test_single_line_field_height_and_animation() {
        const field = createTemporaryObject(textField, testCase)
        compare(field.targetHeight, 48)
        compare(field.height, 48)
        compare(field.animationHeight.duration, 128)
        useTheme("a11y")
        compare(field.animationHeight.duration, 75)
    }

    function test_multiline_field_settings() {
        const field = createTemporaryObject(textFieldMultiline, testCase)
        compare(field.footerBar.height, 44)
        compare(field.footerBarDivider.anchors.topMargin, 4)
        sameColor(field.footerBarDivider.color, "colorBorderPanelBase", "footer divider")
        compare(field.inputFlickable.topMargin, 8)
        compare(field.inputFlickable.bottomMargin, 8)
        compare(field.animationHeight, null)
    }

    // The scroll bar comes with the first text that overflows a field of a fixed height, in the
    // kit's colours, attached to the text's flickable, and stays when the text fits again.
    function test_multiline_field_scroll_bar() {
        const field = createTemporaryObject(textFieldMultiline, testCase, { targetHeight: 60 })
        compare(field.scrollBar, null)
        field.input.text = "line\n".repeat(30)
        tryVerify(function () { return field.inputFlickable.overflows })
        const bar = field.scrollBar
        verify(bar, "scroll bar")
        verify(Qt.colorEqual(bar.colorUp, DesignTokens.colorBackgroundScrollbarBase))
        verify(bar.parent === field.inputFlickable)
        verify(bar.size > 0 && bar.size < 1, "attached to the text")
        verify(bar.visible)
        field.input.text = ""
        tryVerify(function () { return !field.inputFlickable.overflows })
        verify(field.scrollBar === bar)
        verify(!bar.visible)
    }

    // Under the accessible theme a focused field draws a 4-pixel border in the focused colour
    // with square corners; light draws 2 pixels on rounded corners.
    function test_focused_field_data() {
        return [
            { tag: "light", theme: "light", width: 2, radius: 12 },
            { tag: "accessible", theme: "a11y", width: 4, radius: 0 },
        ]
    }

    function test_focused_field(data) {
        useTheme(data.theme)
        const field = createTemporaryObject(textField, testCase)
        field.animationBorderColor = null
        field.input.forceActiveFocus()
        tryVerify(function () { return field.__displayFocus }, 1000, "field focused")
        compare(field.background.border.width, data.width)
        sameColor(field.background.border.color, "colorBorderInputFocused", "focused border")
        compare(field.background.radius, data.radius)
    }

    // An error with a message paints the border in the danger colour, shows the error icon and
    // makes the field taller by the error text and its gap; a help text does the same.
    function test_error_and_help_data() {
        return [
            { tag: "error", error: true, errorText: "Wrong", help: "", grows: "error" },
            { tag: "error without text", error: true, errorText: "", help: "", grows: "" },
            { tag: "help", error: false, errorText: "", help: "A hint", grows: "help" },
            { tag: "error over help", error: true, errorText: "Wrong", help: "A hint", grows: "error" },
        ]
    }

    function test_error_and_help(data) {
        const field = createTemporaryObject(textField, testCase)
        field.animationHeight = null
        field.animationBorderColor = null
        field.error.text = data.errorText
        field.help.text = data.help
        field.displayError = data.error
        if (data.error) {
            sameColor(field.background.border.color, "colorFeedbackDangerBase", "error border")
            verify(field.errorIcon.active, "error icon shown")
        } else {
            verify(!field.errorIcon.active, "no error icon")
        }
        let expected = 48
        if (data.grows === "error")
            expected = 48 + field.error.height + 8
        else if (data.grows === "help")
            expected = 48 + field.help.height + 8
        verify(field.error.height > 0 || data.grows !== "error")
        compare(field.height, expected)
    }

    function test_disabled_field_colours() {
        const field = createTemporaryObject(textField, testCase)
        field.animationBorderColor = null
        field.help.text = "A hint"
        field.enabled = false
        sameColor(field.background.border.color, "colorBorderInputDisabled", "disabled border")
        sameColor(field.placeholder.color, "colorFontHint", "disabled placeholder")
        sameColor(field.help.color, "colorFontHint", "disabled help")
        field.text = "typed"
        sameColor(field.input.color, "colorFontHint", "disabled input")
    }

    // The multi-line field is 48 high for a line of text and grows with more lines: the text's
    // height plus 16, plus the footer bar's 44 while that is shown.
    function test_multiline_height_data() {
        return [
            { tag: "empty", text: "", footer: false, grows: false },
            { tag: "one line", text: "one line", footer: false, grows: false },
            { tag: "one line with footer", text: "one line", footer: true, grows: true },
            { tag: "four lines", text: "one\ntwo\nthree\nfour", footer: false, grows: true },
            { tag: "four lines with footer", text: "one\ntwo\nthree\nfour", footer: true, grows: true },
        ]
    }

    function test_multiline_height(data) {
        const field = createTemporaryObject(textFieldMultiline, testCase)
        field.input.text = data.text
        field.footerBar.visible = data.footer
        compare(field.footerBar.visible, data.footer, "footer bar shown")
        const content = field.input.contentHeight
        verify(content > 0)
        const grown = content + 16 + (data.footer ? 44 : 0)
        compare(grown > 48, data.grows, "grown height " + grown)
        compare(field.targetHeight, data.grows ? grown : 48)
        compare(field.height, field.targetHeight)
        compare(field.background.height, field.targetHeight)
    }

    Component { id: galleryPage; Loader { source: Qt.resolvedUrl("../gallery/pages/Texts.qml") } }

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
