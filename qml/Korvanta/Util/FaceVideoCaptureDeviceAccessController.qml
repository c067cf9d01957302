import QtQml
import qtvexo

// Counts the views that want the face camera and opens it 1000 ms after the first asked, closes
// it 2000 ms after the last let go; a change back within the delay cancels the pending one.
QtObject {
    id: root

    readonly property alias refCount: internal.refCount
    readonly property bool open: delayedOpen.value
    property int openDelay: 1000
    property int closeDelay: 2000

    function register() {
        internal.refCount += 1
    }

    function unregister() {
        if (internal.refCount <= 0) {
            console.warn("face camera released more often than it was asked for")
            return
        }
        internal.refCount -= 1
    }

    readonly property DelayedFlag delayedOpen: DelayedFlag {
        delayOn: root.openDelay
        delayOff: root.closeDelay
        targetValue: internal.refCount > 0
    }

    readonly property QtObject internal: QtObject {
        id: internal
        property int refCount: 0
    }
}
