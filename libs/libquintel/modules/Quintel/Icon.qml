import QtQml
import QtQuick as QQ

// One glyph of the application's icon font.
QQ.Text {
    id: icon

    property string source: ""
    property string name: source
    property int size: 24
    readonly property string iconFontFamily: "KorvantaIcons"
    property bool active: true
    property bool colorize: true
    readonly property bool sourceIsSet: icon.text !== ""

    text: name
    font.family: iconFontFamily
    font.pixelSize: size
    textFormat: QQ.Text.PlainText
    visible: active && icon.text !== ""
}
