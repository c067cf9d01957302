import QtQuick
import Quintel

// A list item with a primary and a secondary text on one line.
BaseListItem {
    id: item

    property alias text: primary.text
    property alias description: secondary.text
    readonly property alias primaryText: primary
    readonly property alias secondaryText: secondary
    property real textSpacing: 0

    contentHeight: Math.max(primary.contentHeight, secondary.visible ? secondary.contentHeight : 0)
    Accessible.name: visible && primary.rawText !== "" ? primary.rawText : ""
    Accessible.description: visible && secondary.rawText !== "" ? secondary.rawText : ""

    Text {
        id: primary
        parent: item.content
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, parent.width)
        elide: Text.ElideRight
        accessible: false
    }

    Text {
        id: secondary
        parent: item.content
        anchors.left: primary.right
        anchors.leftMargin: item.textSpacing
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        visible: text !== ""
        accessible: false
    }
}
