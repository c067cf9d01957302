pragma Singleton
import QtQuick
import Quintel

// Focus and geometry helpers shared by the library's documents.
QtObject {
    readonly property string leftToRightMarker: "\u200E"

    function extend(target, source) {
        for (var key in source) {
            if (source.hasOwnProperty(key))
                target[key] = source[key]
        }
        return target
    }

    function forceActiveFocusWithLastReason(item) {
        return forceActiveFocusWithLastReasonWithDialogCheck(item, false)
    }

    function forceActiveFocusWithLastReasonWithDialogCheck(item, disableBehindDialogCheck) {
        var isBehindDialog = false
        if (item && !disableBehindDialogCheck)
            isBehindDialog = item.DialogCheck.isBehindDialog
        return FocusTool.forceActiveFocusWithLastReason(item ? item : null, isBehindDialog)
    }

    function getAbsolutePosition(item) {
        if (!item) {
            console.warn("given item is null!")
            return Qt.point(-1, -1)
        }
        return item.mapToItem(null, 0, 0)
    }

    function isObjectEmpty(object) {
        for (var key in object)
            return false
        return true
    }
}
