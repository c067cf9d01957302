import QtQuick
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The waiting room's switch: a click anywhere on the row turns it on or off; the round button
// opens the waiting room's options.
ListItemSingleLine {
    id: root

    property QtObject clientService: App.clientService
    readonly property bool waitingRoomEnabled: !!clientService && clientService.waitingRoomEnabled === true
    readonly property alias contextDialog: contextDialog

    signal goToWaitingRoomCustomMessage()
    signal goToWaitingUserJoin()

    function toggleWaitingRoom() {
        if (clientService)
            clientService.waitingRoomEnabled = !waitingRoomEnabled
    }

    objectName: "listItemWaitingUserAdmitControls"
    text: I18n.dTr("waitingroom", "tr_waiting_room_control")
    boldLabel: waitingRoomEnabled
    checkable: true
    checked: waitingRoomEnabled
    interactive: true
    hoverEnabled: true
    acceptedButtons: Qt.LeftButton
    preferredHeight: denseLayout ? DesignTokens.sizeHeightListItemXxxSmall : DesignTokens.sizeHeightListItemXSmall
    Accessible.role: Accessible.CheckBox
    Accessible.checked: waitingRoomEnabled

    onClicked: toggleWaitingRoom()

    Icon {
        parent: root.primary
        anchors.centerIn: parent
        source: Icons.iconWaitingRoom
        size: DesignTokens.sizeIconSmall
        color: DesignTokens.colorIconSecondary
    }

    Row {
        parent: root.secondary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        spacing: DesignTokens.sizeSpacingXxSmall

        ControlIndicatorSwitch {
            objectName: "waitingRoomSwitch"
            anchors.verticalCenter: parent.verticalCenter
            checked: root.waitingRoomEnabled
            enabled: root.enabled
            indicatorHeight: DesignTokens.sizeHeightSwitchSmall
            indicatorTopMargin: 0
            indicatorBottomMargin: 0
        }

        ButtonRoundMore {
            id: optionsButton
            objectName: "buttonWaitingRoomContextDialog"
            anchors.verticalCenter: parent.verticalCenter
            size: root.denseLayout ? DesignTokens.sizeHeightButtonSmall : DesignTokens.sizeHeightButtonMedium
            flat: !contextDialog.isOpen
            text: I18n.dTr("waitingroom", "tr_waiting_room_context_dialog")
            onClicked: contextDialog.toggle()
        }
    }

    DialogWaitingRoomContext {
        id: contextDialog
        button: optionsButton
        model: typeof app !== "undefined" && app ? app.waitingNonAdminProxyModel || null : null
        onGoToWaitingRoomCustomMessage: root.goToWaitingRoomCustomMessage()
        onGoToWaitingUserJoin: root.goToWaitingUserJoin()
    }
}
