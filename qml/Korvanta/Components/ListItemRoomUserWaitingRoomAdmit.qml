import QtQuick
import QtQuick.Templates as T
import Quintel as Q
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// One waiting person in the moderators' admit list: a check box while the person can be admitted,
// a mark when someone is with them in their waiting group, and the Admit button.
ListItemRoomUserBase {
    id: root

    property bool userCanBeAdmitted: true
    property bool denseLayout: false
    property QtObject clientService: App.clientService
    readonly property bool highlighted: isHovered || checked || localContextDialogIsOpen
    readonly property bool inSupportSession: supportCount.userCount > 1

    signal wantsToggleChecked()

    // Mouse or key on the row: a person who is neither connected nor on break takes nothing; the
    // right button, or a key on a row that cannot be checked, reaches the user menu; anything else
    // asks for the check to flip.
    function handleInteraction(mouse) {
        if (userState !== UserState.Connected && userState !== UserState.OnBreak)
            return
        if (mouse && mouse.button === Qt.RightButton) {
            handleMouseEvent(mouse)
            return
        }
        if (!mouse && !checkable) {
            toggleUserContextDialog()
            return
        }
        wantsToggleChecked()
    }

    function admit() {
        if (!root.clientService || !root.user)
            return
        root.clientService.moveUsersToLobby([root.userId])
    }

    objectName: "listItemRoomUserWaitingRoomAdmit"
    contextDialogCategory: "waiting_room"
    preferredHeight: denseLayout ? DesignTokens.sizeHeightListItemXxSmall : DesignTokens.sizeHeightListItemXSmall
    leftPadding: DesignTokens.sizeSpacingSmall
    interactive: true
    alwaysShowIndicators: true
    alwaysShowSecondaryControls: Q.Platform.primaryInputDeviceTouch
    highlight: highlighted
    boldNameLabel: highlighted
    displayPrimaryPreferred: width > Q.ScreenBreakpoints.breakpointXS || checkable
    showPressedBackgroundColor: checkable
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: checkable
    Accessible.checked: checked

    hoverEnabled: true
    acceptedButtons: Qt.LeftButton | Qt.RightButton
    onClicked: function (mouse) { handleInteraction(mouse) }

    ControlIndicatorIcon {
        objectName: "waitingUserCheckIndicator"
        parent: root.primary
        anchors.centerIn: parent
        visible: root.checkable
        checked: root.checked
        enabled: root.enabled
    }

    WaitingUserSubroomUserCountHelper {
        id: supportCount
        subroomId: root.subroomId
    }

    Icon {
        objectName: "waitingUserSupportIndicator"
        parent: root.extraIndicators
        visible: root.inSupportSession
        source: Icons.iconSupervisorAccount
        size: DesignTokens.sizeIconSmall
        color: DesignTokens.colorFeedbackInfoBase
        T.ToolTip.text: I18n.dTr("waitingroom", "tr_this_person_is_in_support_session")
        T.ToolTip.visible: supportHover.hovered

        HoverHandler {
            id: supportHover
        }
    }

    ButtonAccent {
        objectName: "buttonAdmitWaitingUser"
        parent: root.secondaryControls
        visible: !Q.Platform.primaryInputDeviceTouch
        enabled: root.userCanBeAdmitted
        preferredWidth: DesignTokens.sizeWidthButtonMinWidthXSmall
        text: I18n.dTr("waitingroom", "tr_admit")
        onClicked: root.admit()
    }
}
