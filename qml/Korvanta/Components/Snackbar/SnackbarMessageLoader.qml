import QtQuick

// Holds one snackbar kind's card while its condition `load` holds, and keeps it until it has
// faded out once the condition is gone. A condition that returns during the fade-out brings the
// same card back; after the fade-out a fresh card is created.
Loader {
    id: loader

    property bool load: true
    property Component snackbar

    property bool _keepLoaded: false
    property int __activationCount: 0
    property int __postponeCount: 0
    property bool __postponed: false

    // The close button of a kind that can be put off: hidden until the kind's reset event.
    function __postpone() {
        __postponed = true
        ++__postponeCount
    }

    active: load || _keepLoaded
    sourceComponent: snackbar
    visible: active
    width: parent ? parent.width : 0

    onStatusChanged: {
        if (status === Loader.Ready)
            _keepLoaded = true
    }

    Connections {
        target: loader.item
        ignoreUnknownSignals: true

        function onHidden() {
            loader._keepLoaded = false
        }
    }
}
