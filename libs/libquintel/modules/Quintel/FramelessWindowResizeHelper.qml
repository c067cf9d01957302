import QtQuick
import Quintel

// Moves and resizes a frameless window from a press.
MouseArea {
    id: area

    property var targetWindow: null

    signal doubleTapped()

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    acceptedButtons: Qt.LeftButton
    hoverEnabled: true
    cursorShape: targetWindow ? targetWindow.suggestedCursor : Qt.ArrowCursor

    onPressed: {
        if (targetWindow)
            targetWindow.startMoveOrResize()
    }
    onReleased: {
        if (targetWindow)
            targetWindow.stopMoveOrResize()
    }
    onDoubleClicked: doubleTapped()
}
