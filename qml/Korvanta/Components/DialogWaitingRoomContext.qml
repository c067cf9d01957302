import QtQuick
import Quintel.Controls as QC
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The waiting room's options: the admit list's order, and the ways to the welcome note and to
// the waiting people's groups.
SelectMenu {
    id: menu

    property Item button: null
    // The waiting people's proxy whose order the menu sets.
    property QtObject model: null
    readonly property int sortType: model ? model.sortType : UserSortProxyModel.SortStageAppearanceTime

    signal goToWaitingRoomCustomMessage()
    signal goToWaitingUserJoin()

    function setSortType(type) {
        if (model)
            model.sortType = type
    }

    objectName: "dialogWaitingRoomContext"
    preferredWidth: DesignTokens.sizeWidthContextMenuXLarge
    behavior.attached.target: button
    behavior.attached.horizontalPreference: QC.DialogStyleAttached.AlignmentPreference.LeftOrTop
    behavior.attached.verticalPreference: QC.DialogStyleAttached.AlignmentPreference.LeftOrTop
    behavior.attached.verticalMargin: (button ? button.height : 0) + DesignTokens.sizeSpacingXSmall
    behavior.attached.verticalStrategy: QC.DialogStyleAttached.PositioningStrategy.Strict

    ListCategory {
        width: parent ? parent.width : 0
        text: I18n.dTr("waitingroom", "tr_sorting")
    }

    ListItemSelectMenuRadioButton {
        objectName: "waitingRoomSortArrival"
        width: parent ? parent.width : 0
        text: I18n.dTr("waitingroom", "tr_sort_arrival_time")
        checked: menu.sortType === UserSortProxyModel.SortStageAppearanceTime
        highlightWhenChecked: false
        onClicked: menu.setSortType(UserSortProxyModel.SortStageAppearanceTime)
    }

    ListItemSelectMenuRadioButton {
        objectName: "waitingRoomSortName"
        width: parent ? parent.width : 0
        text: I18n.dTr("waitingroom", "tr_sort_alphabetical")
        checked: menu.sortType === UserSortProxyModel.SortName
        highlightWhenChecked: false
        onClicked: menu.setSortType(UserSortProxyModel.SortName)
    }

    ListDivider {
        width: parent ? parent.width : 0
    }

    ListItemEnterSubView {
        objectName: "waitingRoomEditWelcomeNote"
        width: parent ? parent.width : 0
        icon.source: Icons.iconEdit
        text: I18n.dTr("waitingroom", "tr_edit_welcome_text")
        onClicked: {
            menu.close()
            menu.goToWaitingRoomCustomMessage()
        }
    }

    ListDivider {
        width: parent ? parent.width : 0
    }

    ListItemEnterSubView {
        objectName: "waitingRoomJoinWaitingUsers"
        width: parent ? parent.width : 0
        icon.source: Icons.iconSupervisorAccount
        text: I18n.dTr("waitingroom", "tr_join_waiting_users")
        onClicked: {
            menu.close()
            menu.goToWaitingUserJoin()
        }
    }
}
