import QtQuick
import Quintel
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The "more" button of the stage's sidebar menu: toggles the dialog that holds the buttons the
// row had no room for. Its badge adds up the notifications of the buttons in that dialog.
ButtonMenu {
    id: root

    property var dialog: null
    property int notificationCount: 0
    readonly property var mainWindow: typeof app !== "undefined" ? app : null
    readonly property bool dialogOpen: !!dialog && (dialog.isOpen === true || dialog.isAboutToShow === true)

    objectName: "buttonMenuSecondaryMenuDialog"
    text: I18n.dTr("control", "tr_sidebar_secondary_menu")
    accessibleName: text
    tooltipText: remoteChecked ? I18n.dTr("tooltip", "tr_close_secondary_menu") : I18n.dTr("tooltip", "tr_open_secondary_menu")
    icon.source: Icons.iconMoreHoriz
    // Switches off a little late, so that the button does not flicker when the dialog closes and
    // the button regains the hover.
    remoteChecked: dialogOpen || lateOff.running

    onDialogOpenChanged: {
        if (!dialogOpen)
            lateOff.restart()
    }
    onVisibleChanged: {
        if (!visible && dialog)
            dialog.close()
    }
    onClicked: {
        if (!dialog)
            return
        if (!dialogOpen && Platform.devicePhone && mainWindow && mainWindow.contentPanelManager)
            mainWindow.contentPanelManager.hideContent()
        dialog.toggle()
    }

    Timer {
        id: lateOff
        interval: 100
    }

    NotificationBadge {
        objectName: "buttonMenuSecondaryMenuDialogBadge"
        parent: root.button
        anchors.top: parent ? parent.top : undefined
        anchors.right: parent ? parent.right : undefined
        anchors.topMargin: DesignTokens.sizeSpacingXxSmall
        anchors.rightMargin: DesignTokens.sizeSpacingXxSmall
        displayCount: true
        count: root.notificationCount
    }
}
