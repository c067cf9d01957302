import QtQml
import QtQuick as QQ
import Quintel

// A text in the system font, plain by default.
QQ.Text {
    id: text

    property int size: 15
    property bool supportsGlobalFontScaling: true
    property int weight: 400
    property bool accessible: true
    property bool heading: false
    // A text without markup characters is its own raw text; only the others are parsed.
    readonly property string rawText: text.text === "" ? ""
                                      : (text.text.indexOf("<") < 0 && text.text.indexOf("&") < 0) ? text.text
                                      : QuintelUtils.htmlToRawText(text.text)

    font.family: SystemFont.fontFamily
    font.hintingPreference: SystemFont.fontHinting
    font.pixelSize: Math.max(1, supportsGlobalFontScaling ? Math.floor(internal.effectiveSize * SystemFont.fontScaleFactor) : internal.effectiveSize)
    font.weight: weight > 0 ? weight : QQ.Font.Normal
    renderType: SystemFont.renderType
    renderTypeQuality: SystemFont.renderTypeQuality
    textFormat: QQ.Text.PlainText
    anchors.verticalCenterOffset: SystemFont.getSystemTextVerticalCenterOffset(font.pixelSize)

    QQ.Accessible.name: rawText
    QQ.Accessible.role: heading ? QQ.Accessible.Heading : QQ.Accessible.StaticText
    QQ.Accessible.multiLine: lineCount > 1
    QQ.Accessible.ignored: rawText === "" || !visible || !accessible || DialogCheck.isBehindDialog

    QtObject {
        id: internal
        // A size of 0, the controls' unset value, falls back to the default size.
        readonly property int effectiveSize: text.size > 0 ? text.size : 15
    }
}
