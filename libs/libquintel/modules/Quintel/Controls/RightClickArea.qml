import QtQuick
import Quintel

// A mouse area for the right button over its parent.
MouseArea {
    property bool interactive: true

    acceptedButtons: Qt.RightButton
    cursorShape: parent && parent.cursorShape !== undefined ? parent.cursorShape : Qt.ArrowCursor
    enabled: interactive && Platform.primaryInputDeviceMouse
    implicitWidth: parent ? parent.width : 0
    implicitHeight: parent ? parent.height : 0
}
