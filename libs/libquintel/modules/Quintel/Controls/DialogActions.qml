import QtQuick

// A dialog's foot: primary actions at the right (centred when asked), secondary at the left.
Item {
    id: actions

    property real bottomPadding: 0
    property bool horizontalCenterPrimaryRow: false
    property alias primary: primaryRow.children
    readonly property alias primaryRow: primaryRow
    property alias secondary: secondaryRow.children
    readonly property alias secondaryRow: secondaryRow
    property real topPadding: 0

    implicitHeight: Math.max(primaryRow.childrenRect.height, secondaryRow.childrenRect.height) + topPadding + bottomPadding
    implicitWidth: parent ? parent.width : 0

    Row {
        id: primaryRow
        anchors.top: parent.top
        anchors.topMargin: actions.topPadding
        anchors.right: parent.right
    }

    Row {
        id: secondaryRow
        anchors.top: parent.top
        anchors.topMargin: actions.topPadding
        anchors.left: parent.left
    }

    states: State {
        name: "horizontal_center_primary_row"
        when: actions.horizontalCenterPrimaryRow
        AnchorChanges {
            target: primaryRow
            anchors.right: undefined
            anchors.horizontalCenter: actions.horizontalCenter
        }
    }
}
