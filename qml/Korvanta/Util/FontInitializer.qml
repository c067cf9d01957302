import QtQuick

// One invisible glyph laid out at start, so the first visible text does not pay for the text
// initialisation and the medium font weight appears consistently from the start.
Text {
    objectName: "fontInitializer"
    visible: false
    text: "a"
}
