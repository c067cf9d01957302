import QtQuick

// Swallows every mouse event over its area.
MouseArea {
    acceptedButtons: Qt.AllButtons
    hoverEnabled: true
    propagateComposedEvents: false
    onPressed: function (mouse) { mouse.accepted = true }
    onClicked: function (mouse) { mouse.accepted = true }
    onPressAndHold: function (mouse) { mouse.accepted = true }
}
