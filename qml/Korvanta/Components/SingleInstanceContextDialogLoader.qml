import QtQuick
import Korvanta.Style.Tokens

// One context menu of a kind for the whole window: any item opens it for its object, which
// replaces the menu open elsewhere. The menu's content exists only while it is open, so nothing
// of one opening survives into the next.
Loader {
    id: root

    // Turning false closes the open menu (the own user lost the rights it offers).
    property bool allowedToStayOpen: true
    readonly property string category: internal.category
    readonly property var dialog: item
    readonly property point dialogMargins: internal.dialogMargins
    readonly property bool isOpen: item !== null
    readonly property point offset: internal.offset
    readonly property bool pointMode: internal.pointMode
    readonly property bool preferLeftPlacement: internal.preferLeftPlacement
    readonly property Item targetItem: internal.targetItem

    signal opened()
    signal closed()

    // Below the target's right corner, growing to the left.
    function baseOpenAtItem(targetItem, category) {
        if (!targetItem)
            return false
        return baseOpenInstanceAtPoint(targetItem,
                                       Qt.point(targetItem.width, targetItem.height + DesignTokens.sizeSpacingXSmall),
                                       category === undefined ? "default" : category, true, null)
    }

    function baseOpenInstanceAtPoint(targetItem, point, category, preferLeftPlacement, dialogMargins) {
        if (!targetItem)
            return false
        // A menu open elsewhere goes first: the new one starts from a fresh content.
        active = false
        const at = point ? point : Qt.point(0, 0)
        internal.offset = Qt.point(targetItem.width > 0 ? at.x / targetItem.width : 0,
                                   targetItem.height > 0 ? at.y / targetItem.height : 0)
        internal.targetItem = targetItem
        internal.preferLeftPlacement = preferLeftPlacement === true
        internal.dialogMargins = dialogMargins ? Qt.point(dialogMargins.x, dialogMargins.y) : Qt.point(0, 0)
        internal.pointMode = true
        internal.category = category === undefined || category === null ? "default" : String(category)
        parent = targetItem
        active = true
        internal.openPopup()
        return true
    }

    function close() {
        if (item && item.popup)
            item.popup.close()
        else
            active = false
    }

    // The row the menu belongs to was replaced (a list re-used it): the open menu moves along.
    function updateTargetItem(newTarget) {
        if (!active || !newTarget)
            return
        internal.targetItem = newTarget
        parent = newTarget
    }

    active: false
    visible: active
    onAllowedToStayOpenChanged: {
        if (!allowedToStayOpen)
            close()
    }
    onLoaded: opened()
    onActiveChanged: {
        if (active)
            return
        internal.targetItem = null
        internal.category = ""
        parent = internal.homeParent
        closed()
    }
    Component.onCompleted: internal.homeParent = parent

    // The target went away (its row was destroyed or cleared): the menu goes with it.
    readonly property Connections _targetWatch: Connections {
        target: internal
        function onTargetItemChanged() {
            if (!internal.targetItem && root.active)
                root.close()
        }
    }

    readonly property Connections _popupWatch: Connections {
        target: root.item ? root.item.popup : null
        ignoreUnknownSignals: true
        function onClosed() { root.active = false }
    }

    QtObject {
        id: internal

        property string category: ""
        property point dialogMargins: Qt.point(0, 0)
        property Item homeParent: null
        property point offset: Qt.point(0, 0)
        property bool pointMode: false
        property bool preferLeftPlacement: false
        property Item targetItem: null

        function openPopup() {
            if (root.item && root.item.popup && !root.item.popup.opened)
                root.item.popup.open()
        }
    }
}
