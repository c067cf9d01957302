import QtQuick

// Loads an object model on demand.
Loader {
    property Component sourceModel
    readonly property var model: item

    active: false
    asynchronous: true
    sourceComponent: sourceModel
}
