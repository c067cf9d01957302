import QtQuick
import Quintel

// The frame around a control that has keyboard focus; never shown after a click.
Item {
    id: root

    property color borderColor: QuintelAccessibility.focusIndicatorColor
    property real borderRadius: QuintelAccessibility.focusIndicatorRadius
    property real borderWidth: QuintelAccessibility.focusIndicatorBorderWidth
    property Item target: parent

    anchors.fill: parent
    visible: enabled && target !== null && target.activeFocus && FocusTool.isKeyboardLastFocusReason

    Loader {
        anchors.fill: parent
        active: root.visible
        sourceComponent: Rectangle {
            color: "transparent"
            border.color: root.borderColor
            border.width: root.borderWidth
            radius: root.borderRadius
        }
    }
}
