import QtQuick
import QtQuick.Templates as T
import qtvexo
import Quintel
import Quintel.Controls as QuintelControls
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons

// Who is in a room, in a tooltip-coloured dialog to the left of its target. A locked or empty
// room, or a user who may not read names, gets one line instead of the list.
DialogLoader {
    id: root

    property QtObject flatPlatformUserProxyModel: null
    property QtObject room: null
    property Item target: parent
    property QtObject clientService: App.clientService
    readonly property int count: flatPlatformUserProxyModel && flatPlatformUserProxyModel.size !== undefined
                                 ? flatPlatformUserProxyModel.size : 0
    readonly property bool canReadUserNames: clientService && clientService.backendPermissions
                                             ? clientService.backendPermissions.canReadUserNames === true : false
    // The single line shown in place of the list, empty when the list is shown.
    readonly property string message: {
        if (room && room.joinable === false)
            return I18n.dTr("app", "tr_room_is_locked")
        if (count < 1)
            return I18n.dTr("app", "tr_no_users_online")
        if (!canReadUserNames)
            return I18n.dTr("app", "tr_x_users_online", "", count)
        return ""
    }

    objectName: "tooltipRoomParticipantList"

    sourceComponent: Dialog {
        id: dialog

        objectName: "tooltipRoomParticipantListDialog"
        preferredWidth: 232
        maximumWidth: 0.6 * overlayWidth
        autoFocusPanelWhenOpened: false
        refocusPreviousFocusItemOnClose: false
        closeOnBackKey: true
        colorOverlay: "transparent"
        popup.modal: Platform.deviceMobile
        popup.closePolicy: T.Popup.CloseOnPressOutside | T.Popup.CloseOnEscape
        panel.background.color: DesignTokens.colorBackgroundTooltipBase
        panel.borderColor: DesignTokens.colorBorderTooltipBase
        panel.borderWidth: DesignTokens.sizeBorderTooltipBase
        behavior.preferredStyleDesktop: QuintelControls.DialogBehavior.DialogStyle.Attached
        behavior.attached.target: root.target
        behavior.attached.horizontalPreference: QuintelControls.DialogStyleAttached.AlignmentPreference.LeftOrTop
        behavior.attached.horizontalStrategy: QuintelControls.DialogStyleAttached.PositioningStrategy.Strict
        behavior.attached.horizontalMargin: root.target ? root.target.width + DesignTokens.sizeSpacingXSmall : 0
        behavior.attached.verticalPreference: QuintelControls.DialogStyleAttached.AlignmentPreference.Center
        behavior.attached.verticalStrategy: QuintelControls.DialogStyleAttached.PositioningStrategy.Push

        Column {
            width: parent ? parent.width : 0
            padding: DesignTokens.sizeSpacingXSmall

            Text {
                objectName: "tooltipRoomParticipantListMessage"
                width: parent.width - 2 * parent.padding
                visible: root.message !== ""
                text: root.message
                size: DesignTokens.sizeFontSmall
                color: DesignTokens.colorFontTooltipBase
                wrapMode: Text.Wrap
            }

            Repeater {
                model: root.message === "" ? root.flatPlatformUserProxyModel : null

                delegate: Row {
                    id: entry

                    required property var model
                    readonly property QtObject pair: model.userWithRoom !== undefined ? model.userWithRoom : null
                    readonly property QtObject person: pair ? pair.user : null
                    readonly property QtObject userRoom: pair ? pair.userRoom : null

                    objectName: "tooltipRoomParticipantListEntry"
                    spacing: DesignTokens.sizeSpacingXxSmall
                    height: DesignTokens.sizeHeightTooltipMedium

                    Text {
                        objectName: "tooltipEntryName"
                        anchors.verticalCenter: parent.verticalCenter
                        text: entry.person ? entry.person.name : ""
                        size: DesignTokens.sizeFontSmall
                        color: DesignTokens.colorFontTooltipBase
                        maximumLineCount: 1
                    }

                    Text {
                        objectName: "tooltipEntryDetail"
                        anchors.verticalCenter: parent.verticalCenter
                        text: !entry.person ? "" : entry.person.isGuest ? I18n.dTr("app", "tr_guest") : entry.person.city
                        visible: text !== ""
                        opacity: 0.7
                        size: DesignTokens.sizeFontSmall
                        color: DesignTokens.colorFontTooltipBase
                        maximumLineCount: 1
                    }

                    Icon {
                        objectName: "tooltipEntryBreakIcon"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !!entry.userRoom && entry.userRoom.isOnBreak === true
                        source: Icons.iconCoffee
                        size: DesignTokens.sizeIconSmall
                        color: DesignTokens.colorFontTooltipBase
                    }

                    Icon {
                        objectName: "tooltipEntryWaitingIcon"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !!entry.person && entry.person.inWaitingRoom === true
                        source: Icons.iconWaitingRoom
                        size: DesignTokens.sizeIconSmall
                        color: DesignTokens.colorFontTooltipBase
                    }
                }
            }
        }
    }
}
