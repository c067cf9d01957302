import QtQuick
import qtvexo 1.0
import Korvanta.UIKit

// Below the admit list: a divider and the waiting room's switch with its options.
Column {
    id: root

    property bool denseLayout: false
    property QtObject clientService: App.clientService

    signal goToWaitingRoomCustomMessage()
    signal goToWaitingUserJoin()

    Divider {
        width: parent.width
    }

    ListItemWaitingUserAdmitControls {
        objectName: "listItemWaitingUserAdmitControls"
        width: parent.width
        denseLayout: root.denseLayout
        clientService: root.clientService
        onGoToWaitingRoomCustomMessage: root.goToWaitingRoomCustomMessage()
        onGoToWaitingUserJoin: root.goToWaitingUserJoin()
    }
}
