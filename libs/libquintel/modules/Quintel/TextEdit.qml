import QtQml
import QtQuick as QQ
import Quintel

// The multi-line plain-text edit in the system font.
QQ.TextEdit {
    id: edit

    property int size: 15
    property bool supportsGlobalFontScaling: true
    property int weight: 400
    property string textSelectionColor: "blue"
    // A text without markup characters is its own raw text; only the others are parsed.
    readonly property string rawText: edit.text === "" ? ""
                                      : (edit.text.indexOf("<") < 0 && edit.text.indexOf("&") < 0) ? edit.text
                                      : QuintelUtils.htmlToRawText(edit.text)

    font.family: SystemFont.fontFamily
    font.hintingPreference: SystemFont.fontHinting
    font.pixelSize: Math.max(1, supportsGlobalFontScaling ? Math.floor(internal.effectiveSize * SystemFont.fontScaleFactor) : internal.effectiveSize)
    font.weight: weight > 0 ? weight : QQ.Font.Normal
    renderType: SystemFont.renderType
    selectionColor: SystemFont.getSystemTextAnchorOrSelectionColor(textSelectionColor)
    textFormat: QQ.TextEdit.PlainText
    textMargin: 0

    QQ.Accessible.name: rawText
    QQ.Accessible.role: QQ.Accessible.EditableText
    QQ.Accessible.multiLine: lineCount > 1

    QtObject {
        id: internal
        // A size of 0, the controls' unset value, falls back to the default size.
        readonly property int effectiveSize: edit.size > 0 ? edit.size : 15
    }
}
