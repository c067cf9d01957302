import QtQuick
import Quintel
import Korvanta.Style

// The way into a participant's context dialog from their video: a right click with a mouse, a
// double tap or a press-and-hold on touch, and the active corner (top right) that shows the
// menu button while hovered. Remembers who opened the dialog until it closes.
Item {
    id: root

    property QtObject user: null
    property Item contextDialogParent: root
    property bool enableActiveCorner: true
    property real minActiveCornerSize: 0
    readonly property bool activeCornerIsHovered: cornerHover.hovered
    readonly property QtObject instigator: internal.instigator
    readonly property bool isContextDialogOpen: internal.dialog !== null && internal.dialog.active === true
                                                && internal.dialog.parent === root.contextDialogParent
                                                && internal.instigator !== null

    function openDialog(pointInGlobalSpace, margin, instigator) {
        const dialog = internal.dialog
        if (!dialog || !root.contextDialogParent)
            return
        // The same opener again: the click outside closes the dialog instead.
        if (root.isContextDialogOpen && instigator === internal.instigator)
            return
        const point = root.contextDialogParent.mapFromGlobal(pointInGlobalSpace.x, pointInGlobalSpace.y)
        internal.instigator = instigator ? instigator : root
        dialog.openAtPoint(root.user, root.contextDialogParent, point, "default", true, margin)
    }

    function isOpenedDueToInstigator(item) {
        return root.isContextDialogOpen && item !== null && internal.instigator === item
    }

    QtObject {
        id: internal

        readonly property QtObject dialog: typeof app !== "undefined" && app && app.dialogUserContext
                                           ? app.dialogUserContext : null
        property QtObject instigator: null
    }

    Connections {
        target: internal.dialog
        ignoreUnknownSignals: true
        // The dialog is a single-instance loader: it closes by deactivating.
        function onActiveChanged() {
            if (!internal.dialog.active)
                internal.instigator = null
        }
    }

    MouseArea {
        objectName: "userVideoContextMenuMouse"
        anchors.fill: parent
        enabled: root.enabled && Platform.primaryInputDeviceMouse
        acceptedButtons: Qt.RightButton
        onClicked: function(mouse) {
            const global = mapToGlobal(mouse.x, mouse.y)
            root.openDialog(global, Qt.size(0, 0), this)
        }
    }

    TapHandler {
        objectName: "userVideoContextMenuTouch"
        enabled: root.enabled && Platform.primaryInputDeviceTouch
        longPressThreshold: Style.pressAndHoldInterval / 1000
        onDoubleTapped: function(eventPoint) {
            const global = root.mapToGlobal(eventPoint.position.x, eventPoint.position.y)
            root.openDialog(global, Qt.size(0, 0), root)
        }
        onLongPressed: {
            const global = root.mapToGlobal(point.position.x, point.position.y)
            root.openDialog(global, Qt.size(0, 0), root)
        }
    }

    Item {
        objectName: "userVideoContextMenuActiveCorner"
        anchors.top: parent.top
        anchors.right: parent.right
        width: Math.max(root.minActiveCornerSize, root.width * 0.2)
        height: width

        HoverHandler {
            id: cornerHover
            enabled: root.enabled && root.enableActiveCorner && !Platform.deviceMobile
        }
    }
}
