import QtQuick
import QtQuick.Templates as T
import qtvexo
import Quintel as Q
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// Asks before the own user leaves the room; opened by the leave button, the back key and the
// window's close request, with the invitation to rate the meeting below its text. It closes by
// itself when the connection ends some other way.
Q.DialogLoader {
    id: root

    // Set by the window's close request: once the room is left, the window closes too.
    property bool closeMainWindowAfterRoomLeave: false
    property QtObject clientService: App.clientService
    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property bool connected: !!clientService && clientService.connected === true

    function leaveRoom() {
        const closeWindow = closeMainWindowAfterRoomLeave
        if (clientService)
            clientService.leaveRoom()
        // The window refuses to close while a room is still connected, so its close waits for
        // the disconnect that leaving starts.
        internal.closeWindowOnDisconnect = closeWindow
        if (closeWindow && !connected)
            internal.closeWindow()
        close()
    }

    objectName: "dialogLeaveRoom"
    onActiveChanged: {
        if (!active)
            closeMainWindowAfterRoomLeave = false
    }
    onConnectedChanged: {
        if (connected)
            return
        close()
        if (internal.closeWindowOnDisconnect)
            internal.closeWindow()
    }

    QtObject {
        id: internal

        property bool closeWindowOnDisconnect: false

        function closeWindow() {
            closeWindowOnDisconnect = false
            if (root.mainWindow && typeof root.mainWindow.close === "function")
                root.mainWindow.close()
        }
    }

    sourceComponent: DialogAlert {
        id: alert

        objectName: "dialogLeaveRoomAlert"
        preferredWidth: DesignTokens.sizeWidthDialogMedium
        title.text: I18n.dTr("dialog", "tr_leave_room_title")
        description.text: I18n.dTr("dialog", "tr_leave_room_description")
        dialogActions.primary: [
            Button {
                id: cancelButton
                objectName: "buttonLeaveRoomCancel"
                flat: true
                text: I18n.dTr("control", "tr_cancel")
                onClicked: root.close()
            },
            ButtonDanger {
                objectName: "buttonLeaveRoomConfirm"
                focus: true
                text: I18n.dTr("control", "tr_leave_room")
                icon.source: Icons.iconExitRoom
                display: alert.squeezedHorizontally ? T.AbstractButton.TextOnly : T.AbstractButton.TextBesideIcon
                maximumWidth: Math.max(0, alert.dialogActions.width - cancelButton.width
                                          - alert.dialogActions.primaryRow.spacing)
                onClicked: root.leaveRoom()
            }
        ]

        // A rating of the meeting counts as the decision to leave.
        ListItemSurveyDisruptor {
            width: parent ? parent.width : 0
            onClicked: root.leaveRoom()
        }
    }
}
