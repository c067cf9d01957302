import QtQuick
import Korvanta.Util

// Creates a menu's pop-up window on each opening and destroys it on each closing. After a
// closing it refuses to open for 300 ms: the click that took the focus from the pop-up (often on
// the very button that opened it) must not open it again at once.
Loader {
    id: loader

    readonly property bool isOpen: active && item !== null
    readonly property var menuPopup: item
    readonly property bool reopenBlocked: reopenGuard.running

    function open() {
        if (active)
            return true
        if (reopenGuard.running)
            return false
        active = true
        return true
    }

    function close() {
        if (!active)
            return
        active = false
        reopenGuard.arm(300)
    }

    function toggle() {
        if (active)
            close()
        else
            open()
    }

    active: false
    asynchronous: false

    Connections {
        target: loader.item
        ignoreUnknownSignals: true
        function onFocusLost() {
            loader.close()
        }
        function onClosing() {
            loader.close()
        }
    }

    WallClockTimer {
        id: reopenGuard
    }
}
