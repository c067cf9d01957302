import QtQuick

// A divider with optional gaps above and below.
Column {
    id: column

    property bool addSpacing: true
    property bool addTopSpacing: true
    property bool addBottomSpacing: true
    readonly property alias dividerItem: divider
    property alias padding: divider.padding
    property alias leftPadding: divider.leftPadding
    property alias rightPadding: divider.rightPadding

    width: parent ? parent.width : 0

    SpacingXSmall {
        visible: column.addSpacing && column.addTopSpacing
    }

    Divider {
        id: divider
    }

    SpacingXSmall {
        visible: column.addSpacing && column.addBottomSpacing
    }
}
