import QtQuick
import qtvexo
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.UIKit

// The leave-room button at the end of the stage's sidebar menu: opens the leave-room dialog,
// unless the command line forbids leaving.
ButtonMenu {
    id: root

    readonly property var mainWindow: typeof app !== "undefined" ? app : null
    readonly property var dialog: mainWindow ? mainWindow.dialogLeaveRoom : undefined

    objectName: "buttonMenuLeaveRoom"
    text: I18n.dTr("control", "tr_leave_room")
    accessibleName: text
    tooltipText: text
    icon.source: Icons.iconExitRoom
    checkable: false
    actionAvailable: !App.leaveRoomDisabled
    remoteChecked: !!dialog && (dialog.isOpen === true || dialog.active === true)
    shortcut: UserShortcuts.exitRoom

    onClicked: {
        if (dialog && typeof dialog.open === "function")
            dialog.open()
    }
}
