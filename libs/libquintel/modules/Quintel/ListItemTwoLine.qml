import QtQuick
import Quintel

// A list item with a primary text above a secondary text.
BaseListItem {
    id: item

    property alias text: primary.text
    property alias description: secondary.text
    readonly property alias primaryText: primary
    readonly property alias secondaryText: secondary
    // In a delegate or an inline component, the item's own bindings find this name before an outer
    // id `column`: there `column.width` is the text column's, which follows the item's own width.
    readonly property alias column: column
    property bool multilineText: true
    property int wrapMode: Text.WordWrap

    contentHeight: column.height
    Accessible.name: visible && primary.rawText !== "" ? primary.rawText : ""
    Accessible.description: visible && secondary.rawText !== "" ? secondary.rawText : ""

    Column {
        id: column
        parent: item.content
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width

        Text {
            id: primary
            width: parent.width
            wrapMode: item.multilineText ? item.wrapMode : Text.NoWrap
            elide: Text.ElideRight
            accessible: false
            Accessible.description: secondary.rawText
        }

        Text {
            id: secondary
            width: parent.width
            wrapMode: primary.wrapMode
            maximumLineCount: primary.maximumLineCount
            elide: Text.ElideRight
            visible: text !== ""
            accessible: false
        }
    }
}
