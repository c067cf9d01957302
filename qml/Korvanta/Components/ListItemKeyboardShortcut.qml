import QtQuick
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit

// One row of the keyboard shortcut list: what the shortcut does at the left, its key combinations
// at the right, written the way the keyboard of the user's system labels them.
ListItemSingleLine {
    id: item

    property var shortcut: []
    readonly property string label: formatShortcut(shortcut, Platform.osMacOS,
                                                   Platform.osWasm && Platform.wasmOsMacOS,
                                                   internal.language === "de",
                                                   I18n.dTr("shortcut", "tr_and"),
                                                   I18n.dTr("shortcut", "tr_or"))
    readonly property alias labelText: labelText

    // The readable form of a list of key sequences. Each sequence is written on its own, so that
    // a replacement never reaches into a neighbouring sequence: a trailing "+" or "-" key reads
    // "and +" ("Ctrl and +"); on macOS Ctrl is ⌘, Meta is Ctrl and Alt is Option; in a browser
    // on macOS Ctrl is ⌘; in German Ctrl is Strg. The sequences are joined by "or".
    function formatShortcut(sequences, macOS, webOnMacOS, german, andWord, orWord) {
        if (!sequences || sequences.length === undefined || sequences.length === 0)
            return ""
        const parts = []
        for (let i = 0; i < sequences.length; ++i) {
            let part = String(sequences[i])
            if (part.indexOf("++") >= 0 || part.indexOf("+-") >= 0)
                part = part.replace("+", " " + andWord + " ")
            if (macOS)
                part = part.replace("Ctrl", "⌘").replace("Meta", "Ctrl").replace("Alt", "Option")
            else if (webOnMacOS)
                part = part.replace("Ctrl", "⌘")
            if (german)
                part = part.replace("Ctrl", "Strg")
            parts.push(part)
        }
        return parts.join(" " + orWord + " ")
    }

    QtObject {
        id: internal

        readonly property QtObject languageSetting: typeof app !== "undefined" && app && app.settings
                                                    ? app.settings.language || null : null
        readonly property string language: languageSetting && languageSetting.value
                                           ? String(languageSetting.value) : ""
    }

    preferredHeight: DesignTokens.sizeHeightListItemXSmall
    leftPadding: DesignTokens.sizeSpacingMedium
    rightPadding: DesignTokens.sizeSpacingMedium
    background.anchors.leftMargin: DesignTokens.sizeSpacingSmall
    background.anchors.rightMargin: DesignTokens.sizeSpacingSmall
    highlight: true
    interactive: false
    allowNavigationFocus: true
    primaryText.elide: Text.ElideRight
    primaryText.wrapMode: Text.WordWrap
    primaryText.maximumLineCount: 2

    Accessible.role: Accessible.StaticText
    Accessible.name: item.text + ": " + item.label

    Text {
        id: labelText

        objectName: "keyboardShortcutLabel"
        parent: item.secondary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        text: item.label
        color: DesignTokens.colorFontPrimary
        size: DesignTokens.sizeFontMedium
        weight: DesignTokens.weightFontMedium
        accessible: false
    }
}
