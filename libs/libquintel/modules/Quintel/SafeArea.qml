import QtQuick
import Quintel

// Fills its parent inset by the current safe-area margins.
Item {
    id: root

    readonly property bool hasTopMargin: anchors.topMargin > 0
    readonly property bool hasBottomMargin: anchors.bottomMargin > 0
    readonly property bool hasLeftMargin: anchors.leftMargin > 0
    readonly property bool hasRightMargin: anchors.rightMargin > 0
    readonly property alias fullscreenBackgroundItem: background

    anchors.fill: parent
    anchors.topMargin: Platform.mobileDeviceUtils.safeArea.marginTop
    anchors.bottomMargin: Platform.mobileDeviceUtils.safeArea.marginBottom
    anchors.leftMargin: Platform.mobileDeviceUtils.safeArea.marginLeft
    anchors.rightMargin: Platform.mobileDeviceUtils.safeArea.marginRight

    Rectangle {
        id: background
        visible: false
        anchors.fill: parent
        anchors.topMargin: -root.anchors.topMargin
        anchors.bottomMargin: -root.anchors.bottomMargin
        anchors.leftMargin: -root.anchors.leftMargin
        anchors.rightMargin: -root.anchors.rightMargin
    }
}
