import QtQuick

// A one-pixel divider across its parent.
Rectangle {
    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    implicitHeight: 1
}
