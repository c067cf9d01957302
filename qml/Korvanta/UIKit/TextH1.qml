import QtQuick as QQ
import Korvanta.Style.Tokens

// The top heading level: large bold text, marked as a heading for screen readers and drawn with
// Qt's own glyph rendering.
Text {
    heading: true
    renderType: QQ.Text.QtRendering
    size: DesignTokens.sizeFontXxxLarge
    weight: DesignTokens.weightFontBold
}
