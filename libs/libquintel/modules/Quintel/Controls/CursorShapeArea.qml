import QtQuick

// Shows a cursor shape over an area and reports whether the mouse is over it.
Loader {
    id: area

    readonly property bool containsMouse: status === Loader.Ready && __containsMouse
    property bool hoverEnabled: false
    property int shape: Qt.ArrowCursor
    property bool __containsMouse: false

    active: true
    Accessible.ignored: true
    activeFocusOnTab: false

    sourceComponent: Item {
        HoverHandler {
            id: handler
            acceptedButtons: Qt.NoButton
            cursorShape: area.shape
        }
        Binding {
            target: area
            property: "__containsMouse"
            value: handler.hovered
        }
        Component.onDestruction: area.__containsMouse = false
    }
}
