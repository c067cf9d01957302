import QtQuick

// One colour per interaction state of a control.
QtObject {
    property color flat
    property color focused
    property color highlight: hover
    property color hover
    property color pressed
    property color up
}
