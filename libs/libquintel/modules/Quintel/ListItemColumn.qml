import QtQuick
import Quintel

// A scrollable column of list items with one exclusive group for its expandable items.
Flickable {
    id: view

    default property alias __data: column.data
    property alias spacing: column.spacing
    property alias padding: column.padding
    property alias topPadding: column.topPadding
    property alias bottomPadding: column.bottomPadding
    property alias leftPadding: column.leftPadding
    property alias rightPadding: column.rightPadding
    readonly property alias columnItem: column
    property ExclusiveActiveItemGroup exclusiveActiveItemGroup: ExclusiveActiveItemGroup {}
    property bool allowTabShielding: true

    contentWidth: width
    contentHeight: column.implicitHeight
    implicitHeight: column.implicitHeight + topMargin + bottomMargin
    implicitWidth: parent ? parent.width : 0
    height: implicitHeight

    Column {
        id: column
        width: view.width
        spacing: 1
    }
}
