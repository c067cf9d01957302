import QtQuick

// Creates a dialog only while it is open and destroys it once it has closed.
Loader {
    id: loader

    readonly property var dialog: item
    readonly property bool isOpen: item !== null

    function open() {
        active = true
        if (item && item.popup && !item.popup.opened)
            item.popup.open()
    }

    function close() {
        if (item && item.popup)
            item.popup.close()
    }

    function toggle() {
        if (item)
            close()
        else
            open()
    }

    active: false
    onLoaded: {
        if (item.popup && !item.popup.opened && !item.popup.visible)
            item.popup.open()
    }

    Connections {
        target: loader.item ? loader.item.popup : null
        ignoreUnknownSignals: true
        function onClosed() { loader.active = false }
    }
}
