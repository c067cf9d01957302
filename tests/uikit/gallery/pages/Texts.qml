import QtQuick
import Korvanta.Style
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The kit's text types and text fields: the heading levels, secondary texts, links and inputs,
// and the fields at rest, disabled, with help and error texts, and with several lines.
Item {
    id: page

    implicitWidth: columns.implicitWidth + 2 * DesignTokens.sizeSpacingMedium
    implicitHeight: columns.implicitHeight + 2 * DesignTokens.sizeSpacingMedium

    Row {
        id: columns
        x: DesignTokens.sizeSpacingMedium
        y: DesignTokens.sizeSpacingMedium
        spacing: DesignTokens.sizeSpacingLarge

        Column {
            spacing: DesignTokens.sizeSpacingXSmall

            TextH1 { text: "Heading 1" }
            TextH2 { text: "Heading 2" }
            TextH3 { text: "Heading 3" }
            TextH4 { text: "Heading 4" }
            Text { text: "Text in the primary colour" }
            TextSecondary { text: "Secondary text" }
            TextHint { text: "Hint text" }
            Text { text: "Disabled text"; color: DesignTokens.colorFontHint }
            TextLink { linkText: "A link" }
            TextLink { linkText: "A disabled link"; enabled: false }
            RichText {
                width: 360
                richText: "Rich text with <b>bold</b> words and <a href=\"https://example.org\">a link</a>."
            }
            SelectableText {
                width: 360
                htmlText: "Selectable text with <a href=\"https://example.org\">a link</a>."
            }
            TextInput {
                width: 360
                text: "A text input"
            }
        }

        Column {
            spacing: DesignTokens.sizeSpacingSmall

            TextField {
                width: 360
                placeholder.text: "Placeholder"
            }
            TextField {
                width: 360
                text: "Entered text"
            }
            TextField {
                width: 360
                text: "Focused"
                displayFocus: true
            }
            TextField {
                width: 360
                text: "Disabled"
                enabled: false
            }
            TextField {
                width: 360
                text: "With a help text"
                help.text: "A help text below the field"
            }
            TextField {
                width: 360
                text: "Wrong value"
                displayError: true
                error.text: "An error text below the field"
            }
            TextFieldMultiline {
                width: 360
                placeholder.text: "Multi-line placeholder"
            }
            TextFieldMultiline {
                width: 360
                input.text: "First line\nSecond line\nThird line"
            }
            TextFieldMultiline {
                width: 360
                input.text: "With the footer bar"
                footerBar.visible: true
            }
        }
    }
}
