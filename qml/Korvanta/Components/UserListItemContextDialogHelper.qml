import QtQuick
import Quintel as Q

// The way into the user menu for an item that is not a list row: a right click with a mouse, or
// any click on a touch device, opens it at the click point; the toggle opens it at the target.
QtObject {
    id: root

    property QtObject user: null
    property Item target: null
    property Item rootItem: null
    property MouseArea mouseArea: null
    readonly property string category: "userlist"
    readonly property QtObject _main: typeof app !== "undefined" && app ? app : null
    readonly property QtObject dialog: _main && _main.dialogUserContext ? _main.dialogUserContext : null
    readonly property bool hasContextDialog: !!dialog && dialog.active === true && !!user && dialog.user === user
                                             && dialog.category === category

    function openFromMouseEvent(mouse) {
        if (!dialog || !user || !mouse)
            return
        if (Q.Platform.primaryInputDeviceMouse && mouse.button !== Qt.RightButton)
            return
        const item = rootItem ? rootItem : target
        dialog.openAtPoint(user, item, Qt.point(mouse.x, mouse.y), category)
    }

    function toggleUserContextDialog() {
        if (!dialog || !user)
            return
        if (hasContextDialog) {
            dialog.close()
            return
        }
        dialog.openAtItem(user, target, category)
    }

    readonly property Connections _clicks: Connections {
        target: root.mouseArea
        function onClicked(mouse) { root.openFromMouseEvent(mouse) }
    }

    // The target goes away while its menu is open: the menu closes with it.
    readonly property Connections _targetWatch: Connections {
        target: root.target
        function onVisibleChanged() {
            if (!root.target.visible && root.hasContextDialog)
                root.dialog.close()
        }
    }
}
