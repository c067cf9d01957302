import QtQuick
import Quintel

// At most one active member; activating the active one clears it.
Object {
    readonly property Item activeItem: internal.activeItem

    function activate(item) {
        internal.activeItem = (item === internal.activeItem) ? null : item
    }

    property QtObject _internal: QtObject {
        id: internal
        property Item activeItem: null
    }
}
