import QtQuick
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The first page of the log-in: join a meeting by invitation or sign in with an account.
ListSubView {
    id: root

    objectName: "joinOptionsView"

    signal goToGuestJoinInfo()
    signal goToLoginForm()

    showHeader: false

    Column {
        id: column
        width: parent ? parent.width : 0
        padding: DesignTokens.sizeSpacingSmall
        spacing: DesignTokens.sizeSpacingSmall

        ButtonAccent {
            id: joinButton
            objectName: "joinOptionsJoinMeeting"
            anchors.horizontalCenter: parent.horizontalCenter
            height: DesignTokens.sizeHeightButtonXxLarge
            preferredWidth: column.width - 2 * column.padding
            // Extreme landscape windows would stretch it across the screen.
            maximumWidth: DesignTokens.sizeWidthDialogMedium
            text: I18n.dTr("entry", "tr_join_with_inivitation")
            onClicked: root.goToGuestJoinInfo()
            Component.onCompleted: forceActiveFocus()
        }

        Button {
            objectName: "joinOptionsSignIn"
            anchors.horizontalCenter: parent.horizontalCenter
            height: DesignTokens.sizeHeightButtonXxLarge
            preferredWidth: joinButton.preferredWidth
            maximumWidth: joinButton.maximumWidth
            flat: true
            text: I18n.dTr("entry", "tr_sign_in_with_account")
            onClicked: root.goToLoginForm()
        }
    }
}
