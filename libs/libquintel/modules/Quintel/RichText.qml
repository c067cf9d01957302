import QtQuick
import Quintel

// Non-editable rich text whose links show the pointing hand.
Text {
    id: root

    property string richText: ""
    property string externalCss: ""
    readonly property string css: "<style>a { color: " + linkColor + "; } " + externalCss + "</style>"

    text: css + richText
    textFormat: Text.RichText
    wrapMode: Text.WordWrap

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: root.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
